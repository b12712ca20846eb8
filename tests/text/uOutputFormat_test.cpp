/*
 * Checks the texts made from numbers, floating-point values, byte sizes, durations and dates,
 * mostly with tables of exact results. The formatting functions read the globals LocaleSettings,
 * Radix and UseThousandSeparator and the installed translator, so the fixture resets them around
 * each test, and a test that changes one affects its own later lines. In the tables style 0 is
 * plain, style 1 groups thousands and style 2 follows LocaleSettings.
 */
#include "text/uOutputFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "text/uTranslate.h"

namespace {

constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();

// Every test starts from the default locale and number globals, and leaves
// them as it found them.
class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SavedLocale = LocaleSettings;
    LocaleSettings = TLocaleSettings{};
    Radix = 10;
    UseThousandSeparator = true;
  }
  void TearDown() override {
    LocaleSettings = SavedLocale;
    Radix = 10;
    UseThousandSeparator = true;
    SetTranslator(nullptr);
  }
  // A locale with every item different from the defaults.
  static void UseGermanLikeLocale(int NegativeMode) {
    // This writes to the global settings, not to a copy. Items not named here keep their current
    // values, and TearDown brings the saved locale back.
    LocaleSettings.DecimalSeparator = ",";
    LocaleSettings.ThousandSeparator = ".";
    LocaleSettings.NegativeSign = "~";
    LocaleSettings.NegativeNumberMode = NegativeMode;
    LocaleSettings.LeadingZero = 1;
    LocaleSettings.TimeSeparator = ".";
    LocaleSettings.ListSeparator = ",";
  }
  TLocaleSettings SavedLocale;
};

struct TNumberCase {
  int Decimals;
  uint8_t Style;
  int64_t N;
  const char* Expected;
};

TEST_F(FormatTest, NumberTextInPlainAndGroupedStyles) {
  // N counts units of the last decimal place, so 12345 with 2 decimals is 123.45. Negative
  // Decimals mean at most that many places, with trailing zeros dropped: -2 turns 12340 into
  // 123.4. Grouping touches the whole part only. The two extreme 64-bit values are answered with
  // the range message, while their neighbours are still written as numbers.
  const TNumberCase Cases[] = {
      {2, 0, 12345, "123.45"},
      {-2, 0, 12300, "123"},
      {-2, 0, 12340, "123.4"},
      {-2, 0, 12345, "123.45"},
      {0, 1, 1234567, "1,234,567"},
      {0, 1, 123, "123"},
      {0, 1, 123456, "123,456"},
      {0, 1, -1234567, "-1,234,567"},
      {2, 1, 123456789, "1,234,567.89"},
      {3, 1, -1234567, "-1,234.567"},
      {2, 0, 5, "0.05"},
      {2, 0, -5, "-0.05"},
      {4, 0, 0, "0.0000"},
      {-3, 0, 0, "0"},
      {-3, 0, 1000, "1"},
      {0, 0, -1, "-1"},
      {0, 0, Min64, "Out of 64-bit range"},
      {0, 0, Max64, "Out of 64-bit range"},
      {2, 1, Max64, "Out of 64-bit range"},
      {0, 0, Min64 + 1, "-9223372036854775807"},
      {0, 1, Max64 - 1, "9,223,372,036,854,775,806"},
      {0, 1, Min64 + 1, "-9,223,372,036,854,775,807"},
      {18, 0, Max64 - 1, "9.223372036854775806"},
      {20, 0, 1, "0.00000000000000000001"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(NumberText(C.Decimals, C.Style, C.N), C.Expected)
        << "decimals " << C.Decimals << ", style " << int(C.Style) << ", n " << C.N;
}

TEST_F(FormatTest, NumberTextFollowsRadixAndThousandSeparatorSwitch) {
  Radix = 16;
  EXPECT_EQ(NumberText(0, 0, 255), "FF");
  EXPECT_EQ(NumberText(0, 0, -0x1F), "-1F");
  EXPECT_EQ(NumberText(0, 1, 0x1234567), "1,234,567");
  // Decimals count digits of the current radix: 0x1FF with two of them is 1 and FF.
  EXPECT_EQ(NumberText(2, 0, 0x1FF), "1.FF");
  Radix = 8;
  EXPECT_EQ(NumberText(0, 0, 8), "10");
  Radix = 10;
  // The switch removes the separators in style 1 and in the locale style alike.
  UseThousandSeparator = false;
  EXPECT_EQ(NumberText(0, 1, 1234567), "1234567");
  EXPECT_EQ(NumberText(2, 2, 1234567), "12345.67");
}

TEST_F(FormatTest, NumberTextInLocaleStyleWithEveryNegativeMode) {
  // Indexed by NegativeNumberMode 0 to 4: parentheses, sign in front, sign and blank in front,
  // sign behind, blank and sign behind.
  const char* Expected[] = {"(12.345,67)", "~12.345,67", "~ 12.345,67", "12.345,67~", "12.345,67 ~"};
  for (int Mode = 0; Mode <= 4; ++Mode) {
    UseGermanLikeLocale(Mode);
    EXPECT_EQ(NumberText(2, 2, -1234567), Expected[Mode]) << "mode " << Mode;
    EXPECT_EQ(NumberText(2, 2, 1234567), "12.345,67") << "mode " << Mode;
  }
  // An unknown mode behaves like the usual "-x".
  UseGermanLikeLocale(7);
  EXPECT_EQ(NumberText(0, 2, -5), "~5");
}

TEST_F(FormatTest, NumberTextLeadingZeroGroupsAndDigitsOfLocale) {
  // Default "leading zero" item: no "0" in front of the separator.
  EXPECT_EQ(NumberText(2, 2, 5), ".05");
  // No fraction is left after the zeros are dropped, so the single "0" stays even though leading
  // zeros are off.
  EXPECT_EQ(NumberText(-2, 2, 0), "0");
  LocaleSettings.LeadingZero = 1;
  EXPECT_EQ(NumberText(2, 2, 5), "0.05");
  LocaleSettings.LeadingZero = 0;
  EXPECT_EQ(NumberText(2, 2, -5), "-.05");

  // The first size is for the group next to the decimal separator, the second for the groups
  // further left: 789, then 56, 34 and 12.
  LocaleSettings.ThousandGroup = 3;
  LocaleSettings.ThousandGroup2 = 2;
  EXPECT_EQ(NumberText(0, 2, 123456789), "12,34,56,789");
  LocaleSettings.ThousandGroup = 0;
  EXPECT_EQ(NumberText(0, 2, 123456789), "123456789");
  // With a second size of 0 the first one repeats: 6789, 2345, 1.
  LocaleSettings.ThousandGroup = 4;
  LocaleSettings.ThousandGroup2 = 0;
  EXPECT_EQ(NumberText(0, 2, 123456789), "1,2345,6789");

  LocaleSettings.ThousandGroup = 3;
  // Each digit picks the character at its position: 1029.3 becomes B, A, C, J and D, with the
  // separators untouched. Style 1 on the last line keeps the ordinary digits.
  LocaleSettings.NativeDigits = "ABCDEFGHIJ";
  EXPECT_EQ(NumberText(1, 2, 10293), "B,ACJ.D");
  EXPECT_EQ(NumberText(1, 1, 10293), "1,029.3");
}

TEST_F(FormatTest, NumToStrIsPlainForPlainStyle) {
  // In plain style without decimals NumToStr also writes the two extreme values that NumberText
  // refuses; with style 1 the range message is back.
  EXPECT_EQ(NumToStr(Max64, 0, 0), "9223372036854775807");
  EXPECT_EQ(NumToStr(Min64, 0, 0), "-9223372036854775808");
  EXPECT_EQ(NumToStr(Max64, 0, 1), "Out of 64-bit range");
  EXPECT_EQ(NumToStr(int64_t(12345), 2, 0), "123.45");
  // For a 32-bit number the second argument is the style, not the decimals as in the 64-bit calls
  // above.
  EXPECT_EQ(NumToStr(int32_t(-1234), 1), "-1,234");
  EXPECT_EQ(NumToStr(std::numeric_limits<int32_t>::min(), 0), "-2147483648");
  Radix = 16;
  EXPECT_EQ(NumToStr(int32_t(255), 0), "FF");
}

TEST_F(FormatTest, MaskedNumberText) {
  // Digits fill the zeros of the mask from the right and surplus leading digits are lost: 12345 in
  // "0000" gives 2345. A minus sign comes in addition to the mask's width, and other characters
  // such as the hyphen are copied.
  struct {
    const char* Mask;
    int64_t N;
    const char* Expected;
  } const Cases[] = {
      {"00", 5, "05"},
      {"0000", 12345, "2345"},
      {"000", 0, "000"},
      {"00000000", 20240305, "20240305"},
      {"00", -5, "-05"},
      {"", 5, ""},
      {"0000", Max64, "Out of 64-bit range"},
      {"0000", Min64, "Out of 64-bit range"},
      {"00-00", 1234, "12-34"},
  };
  for (const auto& C : Cases) EXPECT_EQ(MaskedNumberText(C.Mask, C.N), C.Expected) << C.Mask << " " << C.N;
  Radix = 16;
  EXPECT_EQ(MaskedNumberText("0000", 255), "00FF");
}

TEST_F(FormatTest, FloatTextWritesCleanDecimals) {
  // No exponent is ever expected here, whatever the size of the value, and negative zero loses its
  // sign. Style 1 does not group floating-point numbers.
  struct {
    uint8_t Style;
    double X;
    const char* Expected;
  } const Cases[] = {
      {0, 2, "2"},
      {0, 100, "100"},
      {0, 1.5, "1.5"},
      {0, -1.5, "-1.5"},
      {0, 0.1, "0.1"},
      {0, 1.2, "1.2"},
      {0, 123.456, "123.456"},
      {0, 0, "0"},
      {0, -0.0, "0"},
      {0, 1e-10, "0.0000000001"},
      {0, 1e20, "100000000000000000000"},
      {0, 1234567.25, "1234567.25"},
      {1, 1234567.25, "1234567.25"},
      {0, std::nan(""), "NaN"},
      {0, -HUGE_VAL, "-INF"},
  };
  for (const auto& C : Cases) EXPECT_EQ(FloatText(C.Style, C.X), C.Expected) << C.X;
  UseGermanLikeLocale(3);
  // The locale style uses the locale's decimal separator and negative mode but, unlike NumberText,
  // no thousand separators.
  EXPECT_EQ(FloatText(2, -1234567.25), "1234567,25~");
  LocaleSettings.LeadingZero = 0;
  EXPECT_EQ(FloatText(2, 0.5), ",5");
}

TEST_F(FormatTest, FloatTextOfDoublesReadsBackExactly) {
  // The fixed seed makes each run test the same values, so a failure can be repeated.
  std::mt19937_64 Random(20240305);
  // The hand-picked values sit at the edges: the smallest subnormal, the largest finite double,
  // and 2^53 + 1, which no double can hold and which is rounded to a neighbour.
  std::vector<double> Values = {1.0 / 3, 2.0 / 3, std::numbers::pi, 1e-5, 0.3, 1e15 + 0.5, 9007199254740993.0,
                                123456789.123456789, 5e-324, std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::min(), 9.2233720368547758e18};
  for (int I = 0; I < 2000; ++I) {
    double X;
    const uint64_t Bits = Random();
    std::memcpy(&X, &Bits, sizeof X);
    // Random bits can also form NaN or an infinity, whose texts are not digits and would fail the
    // character check below.
    if (std::isfinite(X)) Values.push_back(X);
  }
  for (double X : Values) {
    const std::string S = FloatText(0, X);
    ASSERT_EQ(S.find_first_not_of("-0123456789."), std::string::npos) << S;
    EXPECT_EQ(std::strtod(S.c_str(), nullptr), X) << S;
  }
}

TEST_F(FormatTest, FloatTextOfExtendedValues) {
  EXPECT_EQ(FloatText(0, 2.0L), "2");
  EXPECT_EQ(FloatText(0, 1.5L), "1.5");
  EXPECT_EQ(FloatText(0, -0.1L), "-0.1");
  EXPECT_EQ(FloatText(0, 0.001L), "0.001");
  EXPECT_EQ(FloatText(0, 1.0L / 3), "0.33333333333333333");
  EXPECT_EQ(FloatText(1, 1234567.5L), "1234567.5");
  // A long double this small comes out as zero and drops its sign, whereas the double 1e-10 above
  // is written in full.
  EXPECT_EQ(FloatText(0, -1e-30L), "0");
  // Beyond the 64-bit range the whole digits are written.
  const std::string Big = FloatText(0, 1e30L);
  EXPECT_EQ(Big.size(), 31u);
  EXPECT_EQ(std::strtold(Big.c_str(), nullptr), 1e30L);
  EXPECT_EQ(FloatText(0, -9.3e18L), "-9300000000000000000");
  Radix = 16;
  // The fraction follows the radix too: one half is 8 sixteenths.
  EXPECT_EQ(FloatText(0, 255.5L), "FF.8");
  EXPECT_EQ(FloatText(0, 255.5), "FF.8");
}

TEST_F(FormatTest, ByteSizeTextAtUnitEdges) {
  // Sizes show at most three significant digits once a unit is used: two decimals below 10, one
  // below 100, none above, with trailing zeros dropped. 102348 / 1024 is 99.949, hence 99.9. The
  // unit is chosen before rounding, so 1048575 bytes read 1024 KiB and not 1 MiB. Both 64-bit
  // extremes are accepted here.
  struct {
    int64_t N;
    const char* Expected;
  } const Cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {-1, "-1 byte"},
      {300, "300 bytes"},
      {1023, "1023 bytes"},
      {-1023, "-1023 bytes"},
      {1024, "1 KiB"},
      {1536, "1.5 KiB"},
      {10240, "10 KiB"},
      {10239, "10 KiB"},     // 9.999 rounds up to 10
      {10234, "9.99 KiB"},
      {10245, "10 KiB"},     // 10.005 with one decimal at most
      {102400, "100 KiB"},
      {102348, "99.9 KiB"},
      {131072, "128 KiB"},
      {1048575, "1024 KiB"},
      {1048576, "1 MiB"},
      {int64_t(1) << 30, "1 GiB"},
      {(int64_t(1) << 40) * 3 / 2, "1.5 TiB"},
      {int64_t(1) << 50, "1 PiB"},
      {int64_t(1) << 60, "1 EiB"},
      {(int64_t(1) << 60) + (int64_t(1) << 59), "1.5 EiB"},
      {Max64, "8 EiB"},
      {Min64, "-8 EiB"},
      {-1536, "-1.5 KiB"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ByteSizeText(0, C.N), C.Expected) << C.N;
  // Half up: 1.005 KiB is 1029.12 bytes; 1.125 KiB is exactly 1152 bytes.
  EXPECT_EQ(ByteSizeText(0, 1152), "1.13 KiB");
  // 1029 / 1024 is about 1.0049, which rounds to 1.00 and loses its zeros.
  EXPECT_EQ(ByteSizeText(0, 1029), "1 KiB");
  EXPECT_EQ(ByteSizeText(1, 1000), "1,000 bytes");
  UseGermanLikeLocale(1);
  EXPECT_EQ(ByteSizeText(2, 1536), "1,5 KiB");
  EXPECT_EQ(ByteSizeText(2, -1000), "-1.000 bytes");
  Radix = 16;
  // Sizes stay decimal whatever the radix.
  EXPECT_EQ(ByteSizeText(0, 1536), "1.5 KiB");
}

struct TDurationCase {
  int Mode;
  int Decimals;
  bool Pad;
  int64_t Ms;
  const char* Expected;
};

// The type has to be 64-bit: a year of 365 days is 31,536,000,000 ms, far beyond 32 bits.
constexpr int64_t Second = 1000, Minute = 60 * Second, Hour = 60 * Minute, Day = 24 * Hour;

TEST_F(FormatTest, DurationTextInEveryMode) {
  // Fractions are cut, not rounded: 14999 ms is 0:14, and 1239 ms with two decimals is 0:01.23.
  // Negative Decimals drop trailing zeros, but padding keeps them as long as the fraction is not
  // zero, so 1200 ms gives .20 and 1000 ms gives none. Four decimals are out of range and count as
  // none. Padding fills with blanks to a fixed width, as in "  0:59" beside " 10:00".
  const TDurationCase Cases[] = {
      // mode 0: whole seconds below a minute, otherwise mode 1
      {0, 0, false, 59 * Second, "59"},
      {0, 0, false, 0, "0"},
      {0, 3, false, 1500, "1.500"},
      {0, -3, false, 1500, "1.5"},
      {0, -3, false, 2000, "2"},
      {0, 0, false, Minute, "1:00"},
      {0, 0, false, Hour, "1:00:00"},
      // mode 1: hours only when nonzero
      {1, 0, false, 14999, "0:14"},
      {1, 0, false, 59 * Second, "0:59"},
      {1, 0, true, 59 * Second, "  0:59"},
      {1, 0, false, 10 * Minute, "10:00"},
      {1, 0, true, 10 * Minute, " 10:00"},
      {1, 0, false, Hour, "1:00:00"},
      {1, 0, true, Hour, " 1:00:00"},
      {1, 0, false, 12 * Hour + 5 * Second, "12:00:05"},
      {1, 0, false, 123 * Hour, "123:00:00"},
      {1, 1, false, 1234, "0:01.2"},
      {1, 2, false, 1239, "0:01.23"},
      {1, -2, false, 1200, "0:01.2"},
      {1, -2, true, 1200, "  0:01.20"},
      {1, -2, true, 1000, "  0:01"},
      {1, -1, false, 1050, "0:01"},
      {1, 4, false, 1234, "0:01"},
      {1, 0, false, -61 * Second, "-1:01"},
      // mode 2: hours always
      {2, 0, false, 59 * Second, "0:00:59"},
      {2, 0, true, 59 * Second, " 0:00:59"},
      {2, 0, false, 25 * Hour, "25:00:00"},
      // mode 3: at least two hour digits
      {3, 3, false, Hour + 2 * Minute + 3 * Second + 4, "01:02:03.004"},
      {3, 0, false, 0, "00:00:00"},
      {3, 0, false, 100 * Hour, "100:00:00"},
      // mode 4: years, weeks and days first
      {4, 0, false, Day + Hour, "1 day; 1:00:00"},
      {4, 0, false, 2 * Day, "2 days; 0:00:00"},
      {4, 0, false, 23 * Hour, "23:00:00"},
      {4, 0, false, 8 * Day + 3 * Second, "1 week; 1 day; 0:00:03"},
      {4, 0, false, 14 * Day, "2 weeks; 0:00:00"},
      {4, 0, false, 365 * Day, "1 year; 0:00:00"},
      {4, 0, false, 2 * 365 * Day + 3 * 7 * Day + 2 * Day + 5 * Hour, "2 years; 3 weeks; 2 days; 5:00:00"},
      {4, -3, false, 1500, "0:00:01.5"},
      {4, 0, true, Hour, " 1:00:00"},
      // the 64-bit extremes
      {2, 0, false, Max64, "2562047788015:12:55"},
      {2, 3, false, Min64, "-2562047788015:12:55.808"},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(DurationText(C.Mode, C.Decimals, C.Pad, 0, C.Ms), C.Expected)
        << "mode " << C.Mode << ", decimals " << C.Decimals << ", pad " << C.Pad << ", ms " << C.Ms;
}

TEST_F(FormatTest, DurationTextUsesLocaleSeparatorsAndTranslatedWords) {
  UseGermanLikeLocale(1);
  // The fourth argument is the style: 2 takes the list, time and decimal separators from the
  // locale, while 0 on the next line keeps the fixed ones.
  EXPECT_EQ(DurationText(4, 3, false, 2, Day + Hour + 5), "1 day, 1.00.00,005");
  EXPECT_EQ(DurationText(4, 0, false, 0, Day), "1 day; 0:00:00");
  // The translator is handed the singular or the plural as a whole word, so a translation needs
  // both forms. 730 days are two years because a year counts as 365 days.
  SetTranslator([](std::string_view Word) { return "<" + std::string(Word) + ">"; });
  EXPECT_EQ(DurationText(4, 0, false, 0, 8 * Day), "1 <week>; 1 <day>; 0:00:00");
  EXPECT_EQ(DurationText(4, 0, false, 0, 730 * Day), "2 <years>; 0:00:00");
}

TEST_F(FormatTest, DateAndTimeTexts) {
  const TDateTime T = EncodeDateTime({2024, 3, 5, 7, 8, 9, 500});
  EXPECT_EQ(DateText(0, T), "2024-03-05");
  EXPECT_EQ(TimeText(0, 0, T), "07:08:09");
  // As with numbers, -3 means up to three decimals: .500 is shortened to .5.
  EXPECT_EQ(TimeText(-3, 0, T), "07:08:09.5");
  EXPECT_EQ(TimeText(3, 1, T), "07:08:09.500");
  EXPECT_EQ(DateTimeText(-3, 0, T), "2024-03-05 07:08:09.5");
  EXPECT_EQ(DateTimeText(0, 1, T), "2024-03-05 07:08:09");
  // Zero stands for no date: its date text is empty and so is the combined one, but as a time
  // alone it is midnight.
  EXPECT_EQ(DateText(0, 0), "");
  EXPECT_EQ(DateTimeText(0, 0, 0), "");
  EXPECT_EQ(TimeText(0, 0, 0), "00:00:00");
  // Half a millisecond before midnight rounds into the next day, date and time alike.
  const TDateTime LastMoment = EncodeDateTime({2024, 12, 31, 0, 0, 0, 0}) + (86400000 - 0.4) / 86400000;
  // The moment lies 0.4 ms before midnight. Cutting would show 23:59:59.999, and rounding the time
  // without the date would leave 31 December beside 00:00:00.
  EXPECT_EQ(DateTimeText(3, 0, LastMoment), "2025-01-01 00:00:00.000");
  // For the locale style these lines check only that a text comes back, not how it reads.
  EXPECT_FALSE(DateText(2, T).empty());
  EXPECT_FALSE(TimeText(0, 2, T).empty());
  EXPECT_NE(DateTimeText(0, 2, T), "unknown");
}

}  // namespace
