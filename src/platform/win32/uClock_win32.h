#pragma once
// Calendar fields to and from the system's SYSTEMTIME, for the Win32 backends.
#include "platform/uClock.h"

struct _SYSTEMTIME;

TDateTimeParts SystemTimeToParts(const _SYSTEMTIME& Time);
void PartsToSystemTime(const TDateTimeParts& Parts, _SYSTEMTIME& Time);
