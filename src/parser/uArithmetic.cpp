/*
 * Supplies the arithmetic functions of the formula parser. They take and return vectors, yet many
 * read just the first value of an argument and give a single value back; Sqr and Sqrt work through
 * the whole vector, and the basic operations leave that to the vector helpers. They are private to
 * this unit and reached through the table that AddArithmeticFunctions fills. Logarithms and square
 * roots raise exceptions where the standard library would return an infinity or NaN.
 */
#include "parser/uArithmetic.h"

#include <cmath>
#include <limits>

#include "parser/uGamma.h"
#include "parser/uNamespace.h"

namespace {

// Above this factorial the extended range is exceeded.
constexpr long double MaxFactorial = 1754;

TVector Scalar(long double X) { return SingleValue(X); }
long double FV(const TVector& A) { return FirstValue(A); }

// The faults of a logarithm, which the library functions report through
// their result alone.
long double LogArgument(long double X) {
  // std::log would answer 0 with minus infinity and a negative number with NaN. A NaN argument
  // passes both tests and goes on into the result.
  if (X == 0) throw EZeroDivide();
  if (X < 0) throw EInvalidOp();
  return X;
}
long double Ln(long double X) { return std::log(LogArgument(X)); }

// Fractions go to Gamma, as x! = Gamma(x + 1): 3.5 gives Gamma(4.5). Whole numbers are multiplied
// up, 5 as 2 * 3 * 4 * 5 = 120. The limit also keeps the loop short and catches plus infinity,
// which equals its own trunc.
long double Factorial(long double V) {
  if (V != std::trunc(V)) return Gamma(V + 1);
  if (V > MaxFactorial) return std::numeric_limits<long double>::infinity();
  long double Product = 1;
  for (int i = 2; i <= V; ++i) Product *= i;
  return Product;  // 1 for 0, 1 and negative whole numbers
}

TVector X() { return {}; }  // the variable X, which nothing in this program assigns
// Both branches are worked out before the call; the chosen one comes back as a whole vector, not
// just its first value.
TVector IfElse(const TVector& Condition, const TVector& Then, const TVector& Else) {
  return FV(Condition) != 0 ? Then : Else;
}
// The comparisons give 1 or 0, which IfElse can take as its condition. Equal is exact, without a
// tolerance.
TVector Equal(const TVector& A, const TVector& B) { return Scalar(FV(A) == FV(B)); }
TVector Greater(const TVector& A, const TVector& B) { return Scalar(FV(A) > FV(B)); }
TVector Less(const TVector& A, const TVector& B) { return Scalar(FV(A) < FV(B)); }
TVector GreaterOrEqual(const TVector& A, const TVector& B) { return Scalar(FV(A) >= FV(B)); }
TVector LessOrEqual(const TVector& A, const TVector& B) { return Scalar(FV(A) <= FV(B)); }
TVector EulerNumber() { return Scalar(2.7182818284590452354L); }
TVector SpeedOfLight() { return Scalar(299792458); }
TVector Neg(const TVector& A) { return VectorNeg(A); }
TVector Inv(const TVector& A) { return DivBySum(SingleValue(1), A); }
TVector Plus(const TVector& A, const TVector& B) { return VectorAdd(A, B); }
TVector Minus(const TVector& A, const TVector& B) { return VectorSub(A, B); }
TVector Mul(const TVector& A, const TVector& B) { return MulBySum(A, B); }
TVector Div(const TVector& A, const TVector& B) { return DivBySum(A, B); }
TVector Mod(const TVector& A, const TVector& B) { return ModBySum(A, B); }
TVector PowerOf(const TVector& A, const TVector& B) { return Scalar(Power(FV(A), FV(B))); }
// The quotient of two logarithms in base 2: Log(2, 8) is 3 / 1 = 3. LogArgument throws when either
// argument is 0 or negative.
TVector Log(const TVector& Base, const TVector& X) {
  return Scalar(std::log2(LogArgument(FV(X))) / std::log2(LogArgument(FV(Base))));
}
TVector LnOf(const TVector& A) { return Scalar(Ln(FV(A))); }
TVector Sqr(const TVector& A) {
  TVector R = A;
  for (long double& V : R) V *= V;
  return R;
}
// One negative value makes the whole call fail; no partial result is returned.
TVector Sqrt(const TVector& A) {
  TVector R = A;
  for (long double& V : R) {
    if (V < 0) throw EInvalidOp();
    V = std::sqrt(V);
  }
  return R;
}
// Trunc, Round and Not go through a 64-bit integer, while Floor, Ceil and Frac stay in floating
// point.
TVector Trunc(const TVector& A) { return Scalar(static_cast<long double>(TruncInt64(FV(A)))); }
// Whole values beyond the 32-bit range stay exact instead of wrapping.
TVector Floor(const TVector& A) { return Scalar(std::floor(FV(A))); }
TVector Round(const TVector& A) { return Scalar(static_cast<long double>(RoundInt64(FV(A)))); }
TVector Ceil(const TVector& A) { return Scalar(std::ceil(FV(A))); }
TVector Frac(const TVector& A) { return Scalar(FV(A) - std::trunc(FV(A))); }
TVector Abs(const TVector& A) { return Scalar(std::fabs(FV(A))); }
// Bitwise, not logical: 5 gives -6, 0 gives -1 and 1 gives -2, so IfElse takes Not of 1 as true.
TVector Not(const TVector& A) { return Scalar(static_cast<long double>(~RoundInt64(FV(A)))); }
TVector Inc(const TVector& A) { return VectorAdd(A, SingleValue(1)); }
TVector Dec(const TVector& A) { return VectorAdd(A, SingleValue(-1)); }
TVector Exp(const TVector& A) { return Scalar(CheckedResult(std::exp(FV(A)), FV(A))); }
TVector Fact(const TVector& A) { return Scalar(Factorial(FV(A))); }
TVector GammaOf(const TVector& A) { return Scalar(Gamma(FV(A))); }

}  // namespace

// The special cases come before the logarithm, which cannot take a base of 0 or below. By the
// first test 0 to the power 0 is 1. Whole exponents go to IntPower, so a negative base is allowed
// with them, while one with an exponent such as 0.5 ends in EInvalidOp. 2 to the power 0.5 becomes
// exp(0.5 * ln 2), about 1.414.
long double Power(long double Base, long double Exponent) {
  if (Exponent == 0) return 1;
  if (Base == 0 && Exponent > 0) return 0;
  // The bound keeps the cast within range and shuts out infinity, which equals its own trunc.
  if (Exponent == std::trunc(Exponent) && std::fabs(Exponent) <= 2147483647)
    return IntPower(Base, static_cast<int64_t>(Exponent));
  return CheckedResult(std::exp(Exponent * Ln(Base)), Base, Exponent);
}

// The number after the name is the count of arguments and has to match the function's parameters,
// whose order is also the order in a formula: power and log both take the base first.
void AddArithmeticFunctions() {
  AddFunction("Variable", "x", 0, X, "Variable X.");
  AddFunction("Conditional Tests", "IfElse", 3, IfElse, ArticleLink("Conditional_(computer_programming)"));
  AddFunction("Arithmetic", "Equal", 2, Equal, ArticleLink("Equality_(mathematics)"));
  AddFunction("Arithmetic", "Greater", 2, Greater, ArticleLink("Inequality_(mathematics)"));
  AddFunction("Arithmetic", "Less", 2, Less, ArticleLink("Inequality_(mathematics)"));
  AddFunction("Arithmetic", "GreaterOrEqual", 2, GreaterOrEqual, ArticleLink("Inequality_(mathematics)"));
  AddFunction("Arithmetic", "LessOrEqual", 2, LessOrEqual, ArticleLink("Inequality_(mathematics)"));
  AddFunction("Arithmetic", "E", 0, EulerNumber, ArticleLink("E_(mathematical_constant)"));
  AddFunction("Physics", "C", 0, SpeedOfLight, ArticleLink("Speed_of_light"));
  AddFunction("Arithmetic", "neg", 1, Neg, ArticleLink("Additive_inverse"));
  AddFunction("Arithmetic", "inv", 1, Inv, ArticleLink("Multiplicative_inverse"));
  AddFunction("Arithmetic", "plus", 2, Plus, ArticleLink("Addition"));
  AddFunction("Arithmetic", "minus", 2, Minus, ArticleLink("Subtraction"));
  AddFunction("Arithmetic", "mul", 2, Mul, ArticleLink("Multiplication"));
  AddFunction("Arithmetic", "div", 2, Div, "(Dividend;Divisor) " + ArticleLink("Division_(mathematics)"));
  AddFunction("Arithmetic", "mod", 2, Mod, "(Dividend;Divisor) " + ArticleLink("Modulo_operation"));
  AddFunction("Arithmetic", "power", 2, PowerOf, "(Base;Exponent) " + ArticleLink("Exponentiation"));
  AddFunction("Arithmetic", "log", 2, Log, "(Base;Exponent) " + ArticleLink("Logarithm"));
  AddFunction("Arithmetic", "ln", 1, LnOf, ArticleLink("Natural_logarithm"));
  AddFunction("Arithmetic", "sqr", 1, Sqr, ArticleLink("Square_(algebra)"));
  AddFunction("Arithmetic", "sqrt", 1, Sqrt, ArticleLink("Square_root"));
  AddFunction("Arithmetic", "trunc", 1, Trunc, ArticleLink("Truncation"));
  AddFunction("Arithmetic", "floor", 1, Floor, ArticleLink("Floor_and_ceiling_functions"));
  AddFunction("Arithmetic", "round", 1, Round, ArticleLink("Rounding"));
  AddFunction("Arithmetic", "ceil", 1, Ceil, ArticleLink("Floor_and_ceiling_functions"));
  AddFunction("Arithmetic", "frac", 1, Frac, ArticleLink("Fractional_part"));
  AddFunction("Arithmetic", "abs", 1, Abs, ArticleLink("Absolute_value"));
  AddFunction("Arithmetic", "not", 1, Not, ArticleLink("Bitwise_operation#NOT"));
  AddFunction("Arithmetic", "inc", 1, Inc, ArticleLink("Increment_and_decrement_operators"));
  AddFunction("Arithmetic", "dec", 1, Dec, ArticleLink("Increment_and_decrement_operators"));
  AddFunction("Arithmetic", "exp", 1, Exp, ArticleLink("Exponential_function"));
  AddFunction("Arithmetic", "fact", 1, Fact, ArticleLink("Factorial"));
  AddFunction("Arithmetic", "gamma", 1, GammaOf, ArticleLink("Gamma_function"));
}
