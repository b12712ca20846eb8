#include "config/uStart.h"

#include "config/uDIniFile.h"
#include "files/uFile.h"
#include "files/uProjectInfo.h"
#include "platform/uClock.h"

uint32_t StartTick = 0;
int32_t RunCount = 0;
int64_t RunTimeBase = 0;

namespace {

const char* const Section = "Statistics";
// "Version" of the run that wrote the file last; read but not used.
std::string StatisticsVersion;
int64_t RunTime = 0;
// This run has been counted: a later load (a reload of a file changed
// outside) must not count it again or add its time twice.
bool RunCounted = false;

void RWCounter(TDIniFile& Ini, const char* Key, std::atomic<uint32_t>& Counter, bool Save) {
  uint32_t Value = Counter;
  Ini.RWNumU(Section, Key, Value, Save);
  if (!Save) Counter = Value;
}

void RWCounter(TDIniFile& Ini, const char* Key, std::atomic<int64_t>& Counter, bool Save) {
  int64_t Value = Counter;
  Ini.RWNum64(Section, Key, Value, Save);
  if (!Save) Counter = Value;
}

}  // namespace

void StartStatistics() {
  StartTick = static_cast<uint32_t>(TickCount());
  RunCounted = false;
}

bool FirstRun() { return RunCount < 2; }

int64_t TotalRunTime() {
  // The tick count is taken as 32 bits, so the difference wraps with it.
  const uint32_t Elapsed = static_cast<uint32_t>(TickCount()) - StartTick;
  return RunTimeBase + Elapsed;
}

void RWStatistics(TDIniFile* Ini, bool Save) {
  if (Save) RunTime = TotalRunTime();
  if (!Ini) return;
  if (Save) StatisticsVersion = GetProjectInfo(piProductVersion);
  else StatisticsVersion.clear();
  Ini->RWString(Section, "Version", StatisticsVersion, Save);
  if (Save || !RunCounted) {
    Ini->RWNum(Section, "RunCount", RunCount, Save);
    Ini->RWNum64(Section, "RunTime", RunTime, Save);
  }
  RWCounter(*Ini, "ReadCount", ReadCount, Save);
  RWCounter(*Ini, "ReadBytes", ReadBytes, Save);
  RWCounter(*Ini, "WriteCount", WriteCount, Save);
  RWCounter(*Ini, "WriteBytes", WriteBytes, Save);
  if (!Save && !RunCounted) {
    ++RunCount;
    RunTimeBase = RunTime;
    RunCounted = true;
  }
}
