/*
 * Plays runs of the program against a scratch ini file to check the run count, run time and file
 * counters kept between runs. A run is StartStatistics, a load with RWStatistics and a store at
 * its end, in that order. The statistics live in globals shared by the tests, so a test first sets
 * or loads those it depends on.
 */
#include "config/uStart.h"

#include <gtest/gtest.h>

#include "config/uDIniFile.h"
#include "files/uFile.h"
#include "files/uProjectInfo.h"
#include "platform/uClock.h"
#include "support/ScratchDir.h"

namespace {

// One run of the program as far as the statistics see it: the start, the
// load at registration and the store at unregistration.
class SimulatedRun {
 public:
  explicit SimulatedRun(const std::string& IniName) : Ini(IniName) {
    StartStatistics();
    RWStatistics(&Ini, false);
  }
  // The store runs while Ini still exists, as members are destroyed after this body.
  ~SimulatedRun() {
    RWStatistics(&Ini, true);
  }
  TDIniFile Ini;
};

TEST(RunStatistics, CountRunsAndAddUpTheirTime) {
  ScratchDir Dir;
  const std::string Name = Dir.File("t.ini");
  RunCount = 0;
  RunTimeBase = 0;
  int64_t FirstTime = 0;
  {
    SimulatedRun First(Name);
    EXPECT_EQ(RunCount, 1);
    EXPECT_TRUE(FirstRun());
    // As if the run had lasted five seconds.
    StartTick = static_cast<uint32_t>(TickCount()) - 5000;
  }
  {
    TDIniFile Ini(Name);
    EXPECT_EQ(Ini.ReadString("Statistics", "Version", ""), GetProjectInfo(piProductVersion));
    EXPECT_EQ(Ini.ReadNum("Statistics", "RunCount", 0), 1);
    FirstTime = Ini.ReadNum64("Statistics", "RunTime", 0);
    EXPECT_GE(FirstTime, 5000);
    EXPECT_LT(FirstTime, 60000);
  }
  {
    SimulatedRun Second(Name);
    EXPECT_EQ(RunCount, 2);
    EXPECT_FALSE(FirstRun());
    EXPECT_EQ(RunTimeBase, FirstTime);
    StartTick = static_cast<uint32_t>(TickCount()) - 3000;
    // A timed save, then a reload of the file during the run: nothing is
    // counted twice.
    RWStatistics(&Second.Ini, true);
    // The file now holds the time of this run so far, at least FirstTime + 3000. Taking that as
    // the new base would add the same 3000 again at the last store, so RunTimeBase must stay
    // FirstTime.
    RWStatistics(&Second.Ini, false);
    EXPECT_EQ(RunCount, 2);
    EXPECT_EQ(RunTimeBase, FirstTime);
  }
  TDIniFile Ini(Name);
  EXPECT_EQ(Ini.ReadNum("Statistics", "RunCount", 0), 2);
  const int64_t Total = Ini.ReadNum64("Statistics", "RunTime", 0);
  EXPECT_GE(Total, FirstTime + 3000);
  EXPECT_LT(Total, FirstTime + 60000);
}

TEST(RunStatistics, FileCountersAccumulateOverRuns) {
  ScratchDir Dir;
  // 4000000000 is beyond a signed 32-bit number but fits an unsigned one; the 10000000000 bytes
  // need 64 bits.
  const std::string Name = Dir.Write("t.ini",
                                     "[Statistics]\nReadCount=4000000000\nReadBytes=10000000000\n"
                                     "WriteCount=7\nWriteBytes=700\n");
  {
    SimulatedRun R(Name);
    EXPECT_EQ(ReadCount.load(), 4000000000u);
    EXPECT_EQ(ReadBytes.load(), 10000000000);
    EXPECT_EQ(WriteCount.load(), 7u);
    EXPECT_EQ(WriteBytes.load(), 700);
    WriteCount += 1;
    WriteBytes += 100;
  }
  TDIniFile Ini(Name);
  EXPECT_EQ(Ini.ReadString("Statistics", "ReadCount", ""), "4000000000");
  EXPECT_GE(Ini.ReadNum("Statistics", "WriteCount", 0), 8);
  EXPECT_GE(Ini.ReadNum64("Statistics", "WriteBytes", 0), 800);
}

TEST(RunStatistics, WithoutConfigurationNothingIsCounted) {
  StartStatistics();
  RunCount = 0;
  RWStatistics(nullptr, false);
  RWStatistics(nullptr, true);
  EXPECT_EQ(RunCount, 0);
  // FirstRun holds for a count of 0 as well as for 1.
  EXPECT_TRUE(FirstRun());
}

}  // namespace
