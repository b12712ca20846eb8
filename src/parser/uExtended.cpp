#include "parser/uExtended.h"

#include <cfenv>
#include <cmath>

namespace {
constexpr int FaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
// 2^63: the first value beyond the signed 64-bit range, exact in extended.
constexpr long double TwoPow63 = 9223372036854775808.0L;

int64_t ToInt64(long double X) {
  if (!(X >= -TwoPow63 && X < TwoPow63)) throw EInvalidOp();
  return static_cast<int64_t>(X);
}
}  // namespace

void ClearFloatFaults() { std::feclearexcept(FaultFlags); }

void RaiseFloatFaults() {
  const int Raised = std::fetestexcept(FaultFlags);
  if (Raised & FE_INVALID) throw EInvalidOp();
  if (Raised & FE_DIVBYZERO) throw EZeroDivide();
  if (Raised & FE_OVERFLOW) throw EOverflow();
}

long double CheckedResult(long double R, long double Arg, long double Arg2) {
  if (std::isnan(R) && !std::isnan(Arg) && !std::isnan(Arg2)) throw EInvalidOp();
  if (std::isinf(R) && std::isfinite(Arg) && std::isfinite(Arg2)) throw EOverflow();
  return R;
}

int64_t RoundInt64(long double X) { return ToInt64(std::nearbyint(X)); }

int64_t TruncInt64(long double X) { return ToInt64(std::trunc(X)); }

long double IntPower(long double Base, int64_t Exponent) {
  uint64_t N = Exponent < 0 ? 0 - static_cast<uint64_t>(Exponent) : static_cast<uint64_t>(Exponent);
  bool Reciprocal = Exponent < 0;
  if (Reciprocal && Base != 0 && std::isfinite(Base) &&
      std::log2(std::fabs(Base)) * static_cast<long double>(N) > 16383) {
    // The positive power would overflow although its reciprocal merely
    // underflows: raise the reciprocal instead.
    Base = 1 / Base;
    Reciprocal = false;
  }
  long double Result = 1;
  while (N) {
    if (N & 1) Result *= Base;
    N >>= 1;
    // No square after the last bit: it could overflow although the result does not.
    if (N) Base *= Base;
  }
  return Reciprocal ? 1 / Result : Result;
}
