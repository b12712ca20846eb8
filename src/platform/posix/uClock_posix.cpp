#include <ctime>

#include "platform/uClock.h"

namespace {
int64_t Nanoseconds(clockid_t Clock) {
  timespec T{};
  clock_gettime(Clock, &T);
  return int64_t(T.tv_sec) * 1000000000 + T.tv_nsec;
}
}  // namespace

uint64_t TickCount() { return uint64_t(Nanoseconds(CLOCK_MONOTONIC) / 1000000); }
int64_t PerformanceFrequency() { return 1000000000; }
int64_t PerformanceCounter() { return Nanoseconds(CLOCK_MONOTONIC); }

TDateTimeParts LocalNowParts() {
  timespec T{};
  clock_gettime(CLOCK_REALTIME, &T);
  std::tm L{};
  localtime_r(&T.tv_sec, &L);
  TDateTimeParts P;
  P.Year = L.tm_year + 1900;
  P.Month = L.tm_mon + 1;
  P.Day = L.tm_mday;
  P.Hour = L.tm_hour;
  P.Minute = L.tm_min;
  P.Second = L.tm_sec > 59 ? 59 : L.tm_sec;  // a leap second stays within the minute
  P.Millisecond = static_cast<int>(T.tv_nsec / 1000000);
  return P;
}
