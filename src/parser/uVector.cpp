/*
 * Arithmetic on lists of extended numbers. Addition and subtraction pair elements by position,
 * while multiplication, division and remainder reduce the right operand to its sum and apply that
 * to each element of the left. An empty right operand thus acts as 0.
 */
#include "parser/uVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
long double SignedInfinity(long double X) {
  constexpr long double Inf = std::numeric_limits<long double>::infinity();
  // Stands in for a division by 0 without raising its flag, so RaiseFloatFaults does not throw; 0
  // over 0 gives 0.
  return X > 0 ? Inf : X < 0 ? -Inf : 0;
}
}  // namespace

long double FirstValue(const TVector& A) { return A.empty() ? 0 : A[0]; }

TVector SingleValue(long double X) { return TVector{X}; }

TVector VectorNeg(TVector A) {
  for (long double& X : A) X = -X;
  return A;
}

TVector VectorAdd(const TVector& A, const TVector& B) {
  const TVector& Longer = A.size() >= B.size() ? A : B;
  const TVector& Shorter = A.size() >= B.size() ? B : A;
  TVector R = Longer;
  // The surplus of the longer list stays as copied: (1, 2) + (10) = (11, 2).
  for (size_t i = 0; i < Shorter.size(); ++i) R[i] = A[i] + B[i];
  return R;
}

// Negating B first also turns its surplus negative: (5) - (1, 2) = (4, -2).
TVector VectorSub(const TVector& A, const TVector& B) { return VectorAdd(A, VectorNeg(B)); }

long double VectorSum(const TVector& A) {
  long double S = 0;
  for (long double X : A) S += X;
  return S;
}

TVector MulBySum(const TVector& A, const TVector& B) {
  const long double S = VectorSum(B);
  TVector R = A;
  for (long double& X : R) X *= S;
  return R;
}

TVector DivBySum(const TVector& A, const TVector& B) {
  const long double S = VectorSum(B);
  TVector R = A;
  for (long double& X : R) X = S != 0 ? X / S : SignedInfinity(X);
  return R;
}

// Flooring gives the remainder the sign of the divisor: -7 by 3 is -7 + 9 = 2.
TVector ModBySum(const TVector& A, const TVector& B) {
  const long double S = VectorSum(B);
  TVector R = A;
  // The quotient is floored in extended precision: a 32-bit quotient would
  // wrap for large dividends and give a meaningless remainder.
  for (long double& X : R) X = S != 0 ? X - std::floor(X / S) * S : SignedInfinity(X);
  return R;
}
