// One table per function library: expression texts and their value lists.
#include "parser/uFunctions.h"

#include <cmath>
#include <limits>
#include <string>

#include "parser/uDParser.h"
#include "support/FunctionLibraries.h"

namespace {

constexpr long double Inf = std::numeric_limits<long double>::infinity();
// Written with more digits than a double can hold, since results are checked to about 18 digits.
constexpr long double Pi = 3.1415926535897932385L;

struct TCase {
  const char* Text;
  // An empty list means the expression has no value, which is different from {0}.
  TVector Expected;
};

class LibraryTest : public FunctionLibrariesTest {
 protected:
  // The whole value list of Text, which must read without a message.
  static TVector Calc(const std::string& Text) {
    // Kept outside the inner block, so it outlives the parser that points to it.
    TParserMessages Messages;
    TVector Result;
    {
      TDParser Parser(Text);
      Parser.Messages = &Messages;
      // Set by hand because this path bypasses EvalNumber. A comma directly between digits would
      // join them, hence the semicolons between arguments in the tables.
      Parser.DecimalSeparator = ".";
      Parser.DigitSeparator = ",";
      Parser.NextToken();
      // Returns the complete list with no range limit or default, so an empty result stays
      // visible.
      Result = Evaluate(Parser.ReadExpression(nullptr).get());
    }
    EXPECT_EQ(Messages.AsText(), "") << Text;
    return Result;
  }

  static void Check(std::initializer_list<TCase> Cases) {
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(Case.Text);
      const TVector Actual = Calc(Case.Text);
      // A different length ends the whole table at this row, since the loop below indexes both
      // lists together.
      ASSERT_EQ(Actual.size(), Case.Expected.size());
      for (size_t i = 0; i < Actual.size(); ++i) {
        const long double E = Case.Expected[i];
        // Zero and infinity are compared exactly because the relative error would divide by zero
        // or subtract infinities. For other values the difference is formed in long double and
        // only the small quotient is narrowed, so 1e-18 is still meaningful.
        if (std::isinf(E) || E == 0)
          EXPECT_EQ(Actual[i], E);
        else
          EXPECT_NEAR(static_cast<double>((Actual[i] - E) / E), 0, 1e-18);
      }
    }
  }
};

TEST_F(LibraryTest, Arithmetic) {
  // The sign of mod follows the divisor: (-7) mod 3 is -7 + 9 = 2 and 7 mod (-3) is 7 - 9 = -2.
  // Without brackets the minus applies last, so "-7 mod 3" is -(7 mod 3) = -1. The valueless x
  // counts as 0 in inc and minus, but IfElse hands it through as an empty list. For fractions,
  // fact(n) equals gamma(n + 1), so fact(0.5) is half the square root of pi.
  Check({
      {"x", {}},
      {"inc(x)", {1}},
      {"inc(5)", {6}},
      {"dec(5)", {4}},
      {"IfElse(0; 1; 2)", {2}},
      {"IfElse(3; 1; 2)", {1}},
      {"IfElse(1; x; 2)", {}},
      {"Equal(1; 1)", {1}},
      {"Greater(1; 2)", {0}},
      {"Less(1; 2)", {1}},
      {"GreaterOrEqual(2; 2)", {1}},
      {"LessOrEqual(3; 2)", {0}},
      {"E", {2.7182818284590452354L}},
      {"C", {299792458}},
      {"neg(3)", {-3}},
      {"inv(4)", {0.25}},
      {"inv(0)", {Inf}},
      {"plus(1; 2)", {3}},
      {"minus(x; 2)", {-2}},
      {"7 mod 3", {1}},
      {"(-7) mod 3", {2}},
      {"7 mod (-3)", {-2}},
      {"-7 mod 3", {-1}},
      {"5.5 mod 2", {1.5}},
      {"1E12 mod 7", {1}},  // the quotient is beyond 32 bits
      {"1 mod 0", {Inf}},
      {"1/0", {Inf}},
      {"-1/0", {-Inf}},
      {"0/0", {0}},
      {"power(2; 10)", {1024}},
      {"power(2; -2)", {0.25}},
      {"power(0; 5)", {0}},
      {"power(0; 0)", {1}},
      {"power(4; 0.5)", {2}},
      {"power(-2; 3)", {-8}},
      {"log(2; 8)", {3}},
      {"ln(E)", {1}},
      {"sqr(3)", {9}},
      {"sqrt(16)", {4}},
      {"trunc(-2.7)", {-2}},
      {"floor(-2.5)", {-3}},
      {"floor(1E10 + 0.5)", {1e10}},
      {"ceil(2.1)", {3}},
      {"round(2.5)", {2}},
      {"round(3.5)", {4}},
      {"round(-2.5)", {-2}},
      {"frac(2.75)", {0.75}},
      {"frac(-2.75)", {-0.75}},
      {"abs(-3)", {3}},
      {"not(0)", {-1}},
      {"not(1)", {-2}},
      {"exp(0)", {1}},
      {"exp(1)", {2.7182818284590452354L}},
      {"fact(5)", {120}},
      {"fact(0)", {1}},
      {"fact(1)", {1}},
      {"fact(-3)", {1}},
      {"fact(20)", {2432902008176640000.0L}},
      {"fact(1754)", {1.979261890105010055381794e4930L}},
      {"fact(1755)", {Inf}},
      {"fact(0.5)", {0.8862269254527580136490837L}},
      {"5! ^ 2", {14400}},
      {"gamma(5)", {24}},
  });
}

TEST_F(LibraryTest, Logic) {
  // Operands act as 64-bit integers: shifting the all-ones pattern of -1 right by 60 leaves four
  // bits, 15. A count of 257 becomes 1, so the result is 2, while 64 shifts everything out. The
  // negated forms flip every bit: xnor(5; 1) is not 4, which is -5.
  Check({
      {"false", {0}},
      {"true", {1}},
      {"1 shl 4", {16}},
      {"shl(1; 64)", {0}},
      {"shl(1; 257)", {2}},  // the count modulo 256
      {"shl(2.5; 0)", {2}},  // rounded half to even once folded
      {"shl(2.5)", {2.5}},  // a single argument is returned unchanged
      {"shl()", {}},
      {"(-1) shr 60", {15}},  // logical shift
      {"6 and 3", {2}},
      {"or(4; 1; 2)", {7}},
      {"5 xor 1", {4}},
      {"xnor(5; 1)", {-5}},
      {"0 nor 0", {-1}},
      {"nor(5; 2)", {-8}},
  });
}

TEST_F(LibraryTest, Trigonometric) {
  Check({
      {"PI", {Pi}},
      {"Sin(0)", {0}},
      {"Sin(PI/2)", {1}},
      {"Cos(0)", {1}},
      {"Tan(PI/4)", {1}},
      {"ArcSin(1)", {Pi / 2}},
      {"ArcCos(0)", {Pi / 2}},
      {"Sinh(0)", {0}},
      {"Cosh(0)", {1}},
      {"Tanh(0)", {0}},
      {"ArcSinh(0)", {0}},
      {"ArcCosh(1)", {0}},
      {"ArcTanh(0.5)", {0.5493061443340548456976226L}},
  });
  // These go through EvalNumber, because Check has no way to expect an exception.
  TParserMessages Messages;
  EXPECT_THROW(EvalNumber("ArcSin(2)", false, &Messages, -Inf, 0, Inf), EInvalidOp);
  EXPECT_THROW(EvalNumber("ArcTanh(1)", false, &Messages, -Inf, 0, Inf), EZeroDivide);
  EXPECT_THROW(EvalNumber("Cosh(20000)", false, &Messages, -Inf, 0, Inf), EOverflow);
  // The division gives infinity without a fault; the exception comes from taking its sine.
  EXPECT_THROW(EvalNumber("Sin(1/0)", false, &Messages, -Inf, 0, Inf), EInvalidOp);
}

TEST_F(LibraryTest, Statistics) {
  // Variances divide by the full count: for 1, 2, 3 the mean is 2 and (1 + 0 + 1) / 3 is 2/3.
  // Skew(1; 2; 9) has deviations -3, -2 and 5 from the mean 4, so the mean cube is 90 / 3 = 30,
  // divided by (38/3)^1.5. A single value has no Variance0 but a Skew of 0. Random(1) can stand in
  // this table because 0 is its only outcome.
  Check({
      {"Count(1; 2; 3)", {3}},
      {"Count()", {0}},
      {"Sum(1; 2; 3)", {6}},
      {"Sum()", {}},
      {"Avg(1; 2; 3)", {2}},
      {"Avg()", {}},
      {"Min(3; 1; 2)", {1}},
      {"Max(3; 1; 2)", {3}},
      {"0 + Max(x; 1)", {1}},
      {"AvgG(2; 8)", {4}},
      {"AvgH(1; 4; 4)", {2}},
      {"dx(1; 2; 3)", {2.0L / 3}},
      {"Variance0(1; 2; 3)", {2.0L / 3}},
      {"Variance0(5)", {}},
      {"ex(1; 2; 3)", {std::sqrt(2.0L / 3)}},
      {"VarianceCoef(1; 2; 3)", {std::sqrt(2.0L / 3) / 2}},
      {"VarianceCoef(5)", {}},
      {"Skew(1; 2; 3)", {0}},
      {"Skew(1; 2; 9)", {0.6654688661238351862694163L}},
      {"Skew(4)", {0}},
      {"Random(1)", {0}},
  });
  // Random results have no fixed value, so many draws are checked against their limits: below 1
  // without an argument, and a whole number from 0 to 5 for Random(6).
  for (int i = 0; i < 100; ++i) {
    const long double R = FirstValue(Calc("Random()"));
    ASSERT_TRUE(R >= 0 && R < 1) << static_cast<double>(R);
    const long double Die = FirstValue(Calc("Random(6)"));
    ASSERT_TRUE(Die >= 0 && Die <= 5 && Die == std::trunc(Die)) << static_cast<double>(Die);
  }
}

TEST_F(LibraryTest, Physics) {
  // The value falls with the square of the distance, so twice 6378000 gives a quarter. Distance 0
  // yields no value instead of infinity.
  Check({
      {"Gravity", {9.80665L}},
      {"Gravity(6378000)", {9.80665L}},
      {"Gravity(2 * 6378000)", {9.80665L / 4}},
      {"Gravity(0)", {}},
  });
}

TEST_F(LibraryTest, Chess) {
  // Elo turns a score share into a rating difference, symmetric around 0.5 and ending at 765;
  // ArcElo goes back and adds up its arguments, so 100 and 93 act as 193. EloC(2000; 1800; 1) is
  // 1800 + 765 = 2565, and the Elo result 2282.5 is the mean of that and 2000. In the last row 20
  // * (1 - 0.85) gives 3.
  Check({
      {"Elo()", {}},
      {"Elo(0.5)", {0}},
      {"Elo(1)", {765}},
      {"Elo(0)", {-765}},
      {"Elo(0.25)", {-193}},
      {"Elo(0.75)", {193}},
      {"Elo(2000; 1800; 1)", {2282.5}},
      {"ArcElo(0)", {0.5}},
      {"ArcElo()", {0.5}},
      {"ArcElo(193)", {0.75}},
      {"ArcElo(100; 93)", {0.75}},
      {"ArcElo(5000)", {1}},
      {"EloPerfo(2000; 1800; 1; 1800; 0)", {1800}},
      {"EloPerfo(2000; 1800)", {}},
      {"EloPerfo(2000; 0; 1; 0; 0)", {}},
      {"EloC(2000; 1800; 1)", {2565}},  // the count decides, not the name
      {"EloDif(10; 2000; 2000; 1; 2000; 0)", {0}},
      {"EloC(20; 2000; 1500; 1)", {3}},  // 1500 counts as 1700: expected 0.85
  });
}

}  // namespace
