#pragma once
// Calendar fields from the C library's broken-down time, for the POSIX backends.
#include <ctime>

#include "platform/uClock.h"

// A leap second (tm_sec 60) stays within its minute.
TDateTimeParts TmToParts(const std::tm& Time, int Millisecond);
