/*
 * Holds the run statistics and the start tick.
 */
#include "shell/uStart.h"

#include "platform/uClock.h"

uint32_t StartTick = 0;
int32_t RunCount = 0;
int64_t RunTimeBase = 0;

void StartStatistics() { StartTick = static_cast<uint32_t>(TickCount()); }

// A count still at 0 passes as well as 1.
bool FirstRun() { return RunCount < 2; }
