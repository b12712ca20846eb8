#include <windows.h>

#include "platform/uClock.h"

uint64_t TickCount() { return GetTickCount64(); }

int64_t PerformanceFrequency() {
  LARGE_INTEGER F;
  return QueryPerformanceFrequency(&F) ? F.QuadPart : 0;
}

int64_t PerformanceCounter() {
  LARGE_INTEGER C;
  return QueryPerformanceCounter(&C) ? C.QuadPart : 0;
}

TDateTimeParts LocalNowParts() {
  SYSTEMTIME S;
  GetLocalTime(&S);
  TDateTimeParts P;
  P.Year = S.wYear;
  P.Month = S.wMonth;
  P.Day = S.wDay;
  P.Hour = S.wHour;
  P.Minute = S.wMinute;
  P.Second = S.wSecond;
  P.Millisecond = S.wMilliseconds;
  return P;
}
