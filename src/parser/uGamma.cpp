// Gamma by Stirling's series, evaluated so that nothing but the final
// rounding and one exponential of a small argument costs precision:
//
//   Gamma(s) = sqrt(2 pi / e) * (s / e)^k * exp(g * (ln s - 1) + S(s)),
//   s - 1/2 = k + g with k whole and |g| <= 1/2, for s >= 20,
//
// where S is the series of Bernoulli numbers. (s / e)^k is raised by
// squaring in double-extended arithmetic (a pair of extended numbers) with
// its binary exponent kept apart, so it neither loses bits nor overflows
// before the result does. Smaller arguments are shifted up by the
// recurrence Gamma(x) = Gamma(x + n) / (x (x + 1) ... (x + n - 1)), negative
// ones reflected: Gamma(x) = pi / (sin(pi x) Gamma(1 - x)).
#include "parser/uGamma.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace {

// A value Hi + Lo with |Lo| at most half an ulp of Hi.
struct TDouble {
  long double Hi;
  long double Lo;
};
// M * 2^E.
struct TScaled {
  TDouble M;
  int64_t E;
};

constexpr TDouble EulerE{2.718281828459045235428168L, -6.788063664127784116990047e-20L};
constexpr TDouble SqrtTwoPiByE{1.520346901066280805633196L, -2.125612463198869962961977e-20L};
constexpr long double EulerGamma = 0.5772156649015328606065120901L;
constexpr TDouble Pi{3.141592653589793238512809L, -5.016557612668332023451758e-20L};

// Stirling's series from here on needs 9 terms for full precision.
constexpr long double StirlingFrom = 20;
// Beyond this the result overflows, or (reflected) underflows to 0.
constexpr long double OverflowFrom = 1800;

TDouble QuickTwoSum(long double A, long double B) {
  const long double S = A + B;
  return {S, B - (S - A)};
}

TDouble TwoSum(long double A, long double B) {
  const long double S = A + B;
  const long double V = S - A;
  return {S, (A - (S - V)) + (B - V)};
}

// Splits A into two halves of 32 significant bits each.
void Split(long double A, long double& Hi, long double& Lo) {
  constexpr long double Splitter = 4294967297.0L;  // 2^32 + 1
  const long double T = Splitter * A;
  Hi = T - (T - A);
  Lo = A - Hi;
}

TDouble TwoProduct(long double A, long double B) {
  const long double P = A * B;
  long double AH, AL, BH, BL;
  Split(A, AH, AL);
  Split(B, BH, BL);
  return {P, ((AH * BH - P) + AH * BL + AL * BH) + AL * BL};
}

TDouble Add(TDouble X, long double Y) {
  const TDouble S = TwoSum(X.Hi, Y);
  return QuickTwoSum(S.Hi, S.Lo + X.Lo);
}

TDouble Mul(TDouble X, TDouble Y) {
  TDouble P = TwoProduct(X.Hi, Y.Hi);
  P.Lo += X.Hi * Y.Lo + X.Lo * Y.Hi;
  return QuickTwoSum(P.Hi, P.Lo);
}

TDouble Div(TDouble X, TDouble Y) {
  const long double Q1 = X.Hi / Y.Hi;
  const TDouble P = Mul(Y, {Q1, 0});
  const TDouble D = TwoSum(X.Hi, -P.Hi);
  const long double Q2 = (D.Hi + (D.Lo + X.Lo - P.Lo)) / Y.Hi;
  return QuickTwoSum(Q1, Q2);
}

// Brings M.Hi into [0.5, 1).
TScaled Normalized(TDouble M, int64_t E) {
  int Shift = 0;
  const long double Hi = std::frexp(M.Hi, &Shift);
  return {{Hi, std::ldexp(M.Lo, -Shift)}, E + Shift};
}

TScaled Mul(const TScaled& X, const TScaled& Y) { return Normalized(Mul(X.M, Y.M), X.E + Y.E); }

TScaled Power(TDouble Base, uint64_t N) {
  TScaled Result{{1, 0}, 0};
  TScaled Square = Normalized(Base, 0);
  while (N) {
    if (N & 1) Result = Mul(Result, Square);
    N >>= 1;
    if (N) Square = Mul(Square, Square);
  }
  return Result;
}

// S(s) = sum of B(2j) / (2j (2j - 1) s^(2j - 1)), j = 1..9.
long double StirlingSeries(long double S) {
  static constexpr long double C[] = {
      1.0L / 12,          -1.0L / 360,         1.0L / 1260,
      -1.0L / 1680,       1.0L / 1188,         -691.0L / 360360,
      1.0L / 156,         -3617.0L / 122400,   43867.0L / 244188,
  };
  const long double W = 1 / S;
  const long double W2 = W * W;
  long double Sum = 0;
  for (int j = static_cast<int>(std::size(C)) - 1; j >= 0; --j) Sum = Sum * W2 + C[j];
  return Sum * W;
}

// Gamma(S.Hi + S.Lo) for S.Hi >= StirlingFrom.
TScaled GammaStirling(TDouble S) {
  const long double X = S.Hi;
  const long double Y = X - 0.5L;
  const long double K = std::nearbyint(Y);
  const long double G = Y - K;
  // X / e in double-extended.
  TDouble Q;
  Q.Hi = X / EulerE.Hi;
  const TDouble P = TwoProduct(Q.Hi, EulerE.Hi);
  Q.Lo = (((X - P.Hi) - P.Lo) - Q.Hi * EulerE.Lo) / EulerE.Hi;
  Q = QuickTwoSum(Q.Hi, Q.Lo);

  const long double LnX = std::log(X);
  TScaled R = Power(Q, static_cast<uint64_t>(K));
  R.M = Mul(R.M, SqrtTwoPiByE);
  R.M = Mul(R.M, {std::exp(G * (LnX - 1) + StirlingSeries(X)), 0});
  // The low part of the argument: Gamma(x + d) = Gamma(x) (1 + psi(x) d).
  if (S.Lo != 0) {
    const long double Psi = LnX - 1 / (2 * X) - 1 / (12 * X * X);
    R.M = Mul(R.M, QuickTwoSum(1, Psi * S.Lo));
  }
  return Normalized(R.M, R.E);
}

// Gamma(A.Hi + A.Lo) for 0.5 <= A.Hi <= OverflowFrom.
TScaled GammaScaled(TDouble A) {
  if (A.Hi >= StirlingFrom) return GammaStirling(A);
  const int N = static_cast<int>(std::ceil(StirlingFrom - A.Hi));
  TDouble Product{1, 0};
  for (int i = 0; i < N; ++i) Product = Mul(Product, Add(A, static_cast<long double>(i)));
  const TScaled Shifted = GammaStirling(Add(A, static_cast<long double>(N)));
  return Normalized(Div(Shifted.M, Product), Shifted.E);
}

long double Scale(TDouble M, int64_t E) {
  const int64_t Limit = 1 << 20;  // beyond every exponent of the format
  const int Shift = static_cast<int>(E < -Limit ? -Limit : E > Limit ? Limit : E);
  return std::ldexp(M.Hi + M.Lo, Shift);
}

long double Raise(int Flag, long double Result) {
  std::feraiseexcept(Flag);
  return Result;
}

}  // namespace

long double Gamma(long double X) {
  constexpr long double Inf = std::numeric_limits<long double>::infinity();
  if (std::isnan(X)) return X;
  if (X == Inf) return Inf;
  if (X == -Inf) return Raise(FE_INVALID, std::numeric_limits<long double>::quiet_NaN());
  if (X <= 0 && X == std::trunc(X)) return Raise(FE_DIVBYZERO, Inf);
  if (X > OverflowFrom) return Raise(FE_OVERFLOW, Inf);
  // Gamma(x) = 1/x - gamma + O(x); 1/x overflows by itself below 1e-4932.
  if (std::fabs(X) < 1e-20L) return 1 / X - EulerGamma;
  if (X >= 0.5L) {
    const TScaled G = GammaScaled({X, 0});
    const long double R = Scale(G.M, G.E);
    return std::isinf(R) ? Raise(FE_OVERFLOW, R) : R;
  }
  // sin(pi x) from the distance to the nearest whole number, which is exact.
  const long double Whole = std::nearbyint(X);
  const long double Rest = X - Whole;
  const TDouble PiRest = Mul(Pi, {Rest, 0});
  long double SinPi = std::sin(PiRest.Hi) + std::cos(PiRest.Hi) * PiRest.Lo;
  if (std::fmod(Whole, 2) != 0) SinPi = -SinPi;
  const TDouble OneMinusX = TwoSum(1, -X);
  if (OneMinusX.Hi > OverflowFrom) return std::copysign(0.0L, SinPi);
  const TScaled G = GammaScaled(OneMinusX);
  const TDouble Q = Div(Pi, Mul(G.M, {SinPi, 0}));
  const long double R = Scale(Q, -G.E);
  return std::isinf(R) ? Raise(FE_OVERFLOW, R) : R;
}
