#pragma once
// Clocks and local time: the millisecond tick count, the high-resolution
// counter, and the calendar date-time value used throughout the program.
#include <cstdint>

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// A date-time split into its calendar fields (local time, 24-hour clock).
struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
  bool operator==(const TDateTimeParts&) const = default;
};

// Milliseconds since the system started; never wraps.
uint64_t TickCount();
// Ticks per second of the high-resolution counter, 0 when the system has none.
int64_t PerformanceFrequency();
// The high-resolution counter (meaningful only when the frequency is nonzero).
int64_t PerformanceCounter();

// The current local date and time with milliseconds.
TDateTimeParts LocalNowParts();
TDateTime Now();

// Calendar conversions. EncodeDateTime returns 0 for fields out of range
// (month 1-12, day valid in the month, year 1-9999, hour 0-23, minute and
// second 0-59, millisecond 0-999).
bool IsValidDateTime(const TDateTimeParts& Parts);
TDateTime EncodeDateTime(const TDateTimeParts& Parts);
// Rounds to the nearest millisecond; values before 0001-01-01 or after
// 9999-12-31 23:59:59.999 are clamped to those limits.
TDateTimeParts DecodeDateTime(TDateTime Value);
