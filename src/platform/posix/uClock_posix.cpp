/*
 * Reads the monotonic clock for tick counts and the performance counter, so setting the system
 * time does not move them, and the real-time clock for local calendar fields.
 */
#include "platform/posix/uClock_posix.h"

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

TDateTimeParts TmToParts(const std::tm& L, int Millisecond) {
  // tm counts years from 1900 and months from 0.
  return {L.tm_year + 1900, L.tm_mon + 1, L.tm_mday, L.tm_hour, L.tm_min, L.tm_sec > 59 ? 59 : L.tm_sec, Millisecond};
}

TDateTimeParts LocalNowParts() {
  timespec T{};
  clock_gettime(CLOCK_REALTIME, &T);
  std::tm L{};
  localtime_r(&T.tv_sec, &L);
  return TmToParts(L, static_cast<int>(T.tv_nsec / 1000000));
}
