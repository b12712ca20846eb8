// The locale as the program reads it at start-up, under the test prefix's
// default user locale (English, United States).
#include <gtest/gtest.h>

#include "text/uOutputFormat.h"

namespace {

class LocaleStart : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = LocaleSettings;
    StartFormats();
  }
  void TearDown() override { LocaleSettings = Saved; }
  TLocaleSettings Saved;
};

TEST_F(LocaleStart, ReadsTheUserLocale) {
  const TLocaleSettings& L = LocaleSettings;
  EXPECT_EQ(L.DecimalSeparator, ".");
  EXPECT_EQ(L.ThousandSeparator, ",");
  EXPECT_EQ(L.ThousandGroup, 3);
  EXPECT_EQ(L.ThousandGroup2, 0);
  EXPECT_EQ(L.NegativeSign, "-");
  EXPECT_EQ(L.NegativeNumberMode, 1);
  EXPECT_EQ(L.LeadingZero, 1);
  EXPECT_EQ(L.ListSeparator, ",");
  EXPECT_EQ(L.TimeSeparator, ":");
  EXPECT_EQ(L.NativeDigits, "0123456789");
  EXPECT_EQ(L.FractionDigits, 2);
}

TEST_F(LocaleStart, LocaleStyleTexts) {
  EXPECT_EQ(NumberText(2, 2, -123456789), "-1,234,567.89");
  EXPECT_EQ(NumberText(2, 2, 5), "0.05");
  EXPECT_EQ(ByteSizeText(2, 1536), "1.5 KiB");
  EXPECT_EQ(DurationText(4, 0, false, 2, 90000000), "1 day, 1:00:00");
  const TDateTime T = EncodeDateTime({2024, 3, 5, 7, 8, 9, 0});
  EXPECT_EQ(DateText(2, T), "3/5/2024");
  EXPECT_EQ(TimeText(0, 2, T), "7:08:09 AM");
  EXPECT_EQ(DateTimeText(0, 2, T), "3/5/2024 7:08:09 AM");
  // Before 1601 the platform cannot format a date.
  EXPECT_EQ(DateText(2, EncodeDateTime({1500, 1, 1, 0, 0, 0, 0})), "unknown");
}

}  // namespace
