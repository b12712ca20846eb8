#pragma once
// Value lists: every evaluation result is an ordered list of extended
// numbers, possibly empty. The list arithmetic of the function libraries.
#include <vector>

using TVector = std::vector<long double>;

// Element 0, or 0 for an empty list.
long double FirstValue(const TVector& A);
// The list holding only X.
TVector SingleValue(long double X);

// Every element negated.
TVector VectorNeg(TVector A);
// Element-wise sum as long as the longer list; a missing element counts as 0.
TVector VectorAdd(const TVector& A, const TVector& B);
// VectorAdd(A, VectorNeg(B)).
TVector VectorSub(const TVector& A, const TVector& B);
// The sum of all elements, 0 for an empty list.
long double VectorSum(const TVector& A);
// Every element of A times the sum of B.
TVector MulBySum(const TVector& A, const TVector& B);
// Every element of A divided by the sum of B. A zero sum gives +inf, -inf or
// 0 by the sign of the element, never a fault.
TVector DivBySum(const TVector& A, const TVector& B);
// Every element of A modulo the sum of B, with the sign of the sum; a zero
// sum as in DivBySum.
TVector ModBySum(const TVector& A, const TVector& B);
