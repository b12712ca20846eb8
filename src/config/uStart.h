#pragma once
// Run statistics: how often and how long the program has run, and how much
// the buffered file has read and written, accumulated over runs in the
// configuration file's section "Statistics".
#include <cstdint>
#include <string>

class TDIniFile;

// Tick count (milliseconds, 32-bit, wraps) when the program started.
extern uint32_t StartTick;
// "RunCount": runs so far, this one included once loaded.
extern int32_t RunCount;
// "RunTime" as read at start-up, in milliseconds.
extern int64_t RunTimeBase;

// The unit start: remembers StartTick.
void StartStatistics();
// True when this is one of the user's first runs ("RunCount" below 2).
bool FirstRun();
// Loads (Save false; this counts the run) or stores the statistics in Ini's
// section "Statistics". Ini may be null.
void RWStatistics(TDIniFile* Ini, bool Save);
// All runs' time in milliseconds, this run's time so far included.
int64_t TotalRunTime();
