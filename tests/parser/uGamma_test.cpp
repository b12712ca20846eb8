/*
 * Checks Gamma against reference values and then the floating-point flags it leaves behind.
 * Accuracy is measured as a relative error, since the results run from about 1e-4757 to 1e+4930.
 * Faults show only in the sticky flags of the floating-point environment, so the second test
 * clears them before each measurement.
 */
#include "parser/uGamma.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Reference values to 25 digits; the arguments are exact in every format.
TEST(Gamma, MatchesKnownValuesToExtendedPrecision) {
  const struct {
    long double X;
    long double Expected;
  } Cases[] = {
      {0.5L, 1.772453850905516027298167L},  // sqrt(pi)
      {1.5L, 0.8862269254527580136490837L},
      {2.5L, 1.329340388179137020473626L},
      {0.125L, 7.53394159879761190469923L},
      {7.62939453125e-6L, 131071.4227918809440471963L},
      {10.25L, 639232.5987795767942837584L},
      {33.375L, 9.729047952456713843929935e+35L},
      {170.5L, 5.56209241455999961070581e+305L},
      {1000.5L, 1.272301195695055464182244e+2566L},
      {1754.75L, 3.058247671228084082196776e+4929L},
      {-0.5L, -3.544907701811032054596335L},  // -2 sqrt(pi)
      {-1.5L, 2.363271801207354703064223L},
      {-10.25L, -6.7808180432946731304891e-7L},
      {-100.5L, -3.3536908198076786422081e-159L},
      {-1700.5L, -2.54066169095372440349031e-4757L},
      // Gamma(n) = (n - 1)!
      {1, 1},
      {2, 1},
      {5, 24},
      {21, 2432902008176640000.0L},
      {31, 2.652528598121910586363085e+32L},
      {171, 7.257415615307998967396728e+306L},
      {1001, 4.023872600770937735437024e+2567L},
      {1755, 1.979261890105010055381794e+4930L},
  };
  for (const auto& Case : Cases) {
    const long double G = Gamma(Case.X);
    // Relative to the expected value; 1e-18 is roughly nine times the spacing of extended long
    // doubles near 1, so a double-precision step in the calculation would fail.
    EXPECT_LT(std::fabs((G - Case.Expected) / Case.Expected), 1e-18L)
        << "Gamma(" << static_cast<double>(Case.X) << ") = " << static_cast<double>(G);
  }
}

TEST(Gamma, PolesAndOverflowRaiseTheirFlags) {
  const struct {
    long double X;
    int Flag;
  } Cases[] = {{0, FE_DIVBYZERO}, {-3, FE_DIVBYZERO}, {-1e30L, FE_DIVBYZERO}, {1756, FE_OVERFLOW},
               {1e6L, FE_OVERFLOW}, {1e-4940L, FE_OVERFLOW}, {-std::numeric_limits<long double>::infinity(), FE_INVALID}};
  for (const auto& Case : Cases) {
    // Flags stay set until cleared, so a leftover from the case before could make this one pass.
    std::feclearexcept(FE_ALL_EXCEPT);
    Gamma(Case.X);
    EXPECT_TRUE(std::fetestexcept(Case.Flag)) << static_cast<double>(Case.X);
  }
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Gamma(-2000.5L), 0);  // underflows quietly
  // Still finite, while 1756 overflows; the two pin down the upper end.
  EXPECT_GT(Gamma(1755.5L), 1e4931L);
  // Covers both calls above. Underflow is left out of the mask because it is allowed.
  EXPECT_FALSE(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO));
}

}  // namespace
