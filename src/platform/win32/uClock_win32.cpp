/*
 * Reads the system's clocks and converts between SYSTEMTIME and the portable calendar parts.
 */
#include "platform/win32/uClock_win32.h"

#include <windows.h>

uint64_t TickCount() { return GetTickCount64(); }

int64_t PerformanceFrequency() {
  LARGE_INTEGER F;
  return QueryPerformanceFrequency(&F) ? F.QuadPart : 0;
}

int64_t PerformanceCounter() {
  LARGE_INTEGER C;
  return QueryPerformanceCounter(&C) ? C.QuadPart : 0;
}

TDateTimeParts SystemTimeToParts(const SYSTEMTIME& S) {
  // The braces fill the result by position, so this order has to match the field order of
  // TDateTimeParts.
  return {S.wYear, S.wMonth, S.wDay, S.wHour, S.wMinute, S.wSecond, S.wMilliseconds};
}

void PartsToSystemTime(const TDateTimeParts& P, SYSTEMTIME& S) {
  // Clearing first leaves wDayOfWeek at 0, as nothing below sets it.
  S = {};
  S.wYear = static_cast<WORD>(P.Year);
  S.wMonth = static_cast<WORD>(P.Month);
  S.wDay = static_cast<WORD>(P.Day);
  S.wHour = static_cast<WORD>(P.Hour);
  S.wMinute = static_cast<WORD>(P.Minute);
  S.wSecond = static_cast<WORD>(P.Second);
  S.wMilliseconds = static_cast<WORD>(P.Millisecond);
}

TDateTimeParts LocalNowParts() {
  SYSTEMTIME S;
  GetLocalTime(&S);
  return SystemTimeToParts(S);
}
