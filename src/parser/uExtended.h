#pragma once
// Extended-precision arithmetic shared by the evaluator and its function
// libraries: the floating-point faults that reach the caller of a reader as
// exceptions, and the conversions of values taken as integers.
#include <cstdint>
#include <stdexcept>

// Root of the floating-point faults of an evaluation.
class EMathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Square root or logarithm of a negative number, infinity minus infinity,
// an integer conversion out of range ...
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
// Logarithm of 0, a pole of a function.
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
// A result beyond the extended range.
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};

// Clears the invalid, division-by-zero and overflow flags of the calling
// thread; RaiseFloatFaults throws the exception of a flag raised since.
void ClearFloatFaults();
void RaiseFloatFaults();

// R computed from the arguments: a NaN is an invalid operation, and an
// infinity from finite arguments an overflow. Guards library calls that
// report a fault only through their result.
long double CheckedResult(long double R, long double Arg, long double Arg2 = 0);

// X rounded half to even, or truncated toward 0, as a signed 64-bit integer;
// EInvalidOp when that does not fit (or X is not a number).
int64_t RoundInt64(long double X);
int64_t TruncInt64(long double X);

// Base raised to a whole exponent by squaring; the reciprocal for a negative
// exponent.
long double IntPower(long double Base, int64_t Exponent);
