/*
 * Checks the conversion between calendar fields and a day number in both directions, then that the
 * system clocks give plausible readings. A TDateTime counts days from 30 December 1899, with the
 * time of day as the fraction. Invalid fields encode to 0, and values outside the years 1 to 9999
 * decode to the nearest end.
 */
#include "platform/uClock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Clock, EncodeAndDecodeKnownDates) {
  struct {
    TDateTimeParts Parts;
    TDateTime Value;
  } const Cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2},
      {{2000, 2, 29, 12, 0, 0, 0}, 36585.5},
      {{2024, 3, 5, 6, 0, 0, 0}, 45356.25},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // before the epoch the time still counts up
      {{1, 1, 1, 0, 0, 0, 0}, -693593},
      {{9999, 12, 31, 0, 0, 0, 0}, 2958465},
  };
  for (const auto& C : Cases) {
    // Exact comparison works because the fractions used, such as 0.5 and 0.25, have no rounding
    // error in binary.
    EXPECT_EQ(EncodeDateTime(C.Parts), C.Value) << C.Value;
    EXPECT_EQ(DecodeDateTime(C.Value), C.Parts) << C.Value;
  }
}

TEST(Clock, EveryDayAndMillisecondRoundTrips) {
  // Steps of 997 days sample the whole range from year 1 to 9999 in about 3700 rounds, landing on
  // changing months and days.
  for (int64_t Day = -693593; Day < 2958466; Day += 997) {
    const TDateTimeParts P = DecodeDateTime(double(Day));
    ASSERT_TRUE(IsValidDateTime(P)) << Day;
    ASSERT_EQ(EncodeDateTime(P), double(Day)) << Day;
  }
  for (int Ms : {0, 1, 499, 500, 999, 43199999, 86399999}) {
    // Splits the milliseconds of a day: 43199999 becomes 11:59:59.999. Most milliseconds are not
    // exact as a fraction of a day, so decoding has to round; cutting off could lose one.
    TDateTimeParts P{2024, 2, 29, Ms / 3600000, Ms / 60000 % 60, Ms / 1000 % 60, Ms % 1000};
    EXPECT_EQ(DecodeDateTime(EncodeDateTime(P)), P) << Ms;
  }
}

TEST(Clock, InvalidFieldsAndOutOfRangeValues) {
  const TDateTimeParts Invalid[] = {
      {2023, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0}, {2024, 13, 1, 0, 0, 0, 0},
      {2024, 4, 31, 0, 0, 0, 0}, {2024, 1, 1, 24, 0, 0, 0}, {2024, 1, 1, 0, 60, 0, 0},
      {2024, 1, 1, 0, 0, 0, 1000}, {0, 1, 1, 0, 0, 0, 0},    {10000, 1, 1, 0, 0, 0, 0},
  };
  for (const auto& P : Invalid) {
    EXPECT_FALSE(IsValidDateTime(P)) << P.Year << "-" << P.Month << "-" << P.Day;
    // 0 is also the valid date 1899-12-30, so only IsValidDateTime tells the two apart.
    EXPECT_EQ(EncodeDateTime(P), 0);
  }
  EXPECT_EQ(DecodeDateTime(1e12), (TDateTimeParts{9999, 12, 31, 23, 59, 59, 999}));
  EXPECT_EQ(DecodeDateTime(-1e12), (TDateTimeParts{1, 1, 1, 0, 0, 0, 0}));
  // NaN decodes to default-constructed fields and not to either end of the range.
  EXPECT_EQ(DecodeDateTime(std::nan("")), TDateTimeParts{});
}

TEST(Clock, SystemClocks) {
  const uint64_t T1 = TickCount();
  const int64_t C1 = PerformanceCounter();
  const TDateTimeParts Local = LocalNowParts();
  const TDateTime N = Now();
  EXPECT_TRUE(IsValidDateTime(Local));
  // Two readings a moment apart: within a minute of each other.
  EXPECT_LT(std::fabs(N - EncodeDateTime(Local)), 60.0 / 86400);
  EXPECT_GT(N, EncodeDateTime({2020, 1, 1, 0, 0, 0, 0}));
  // Not strictly greater, since both readings can fall into the same tick.
  EXPECT_GE(TickCount(), T1);
  EXPECT_GE(PerformanceFrequency(), 1000);
  EXPECT_GE(PerformanceCounter(), C1);
}

}  // namespace
