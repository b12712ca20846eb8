// Run statistics as two runs of Typekeeper.exe by one user leave them.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "config/uDIniFile.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

struct TStatistics {
  int32_t RunCount = -1;
  int64_t RunTime = -1;
};

// Starts the program in the profile, lets it run a moment and closes it.
TStatistics RunOnce(const std::map<std::string, std::string>& Profile) {
  TProgramRun Run;
  EXPECT_TRUE(Run.Start(DistDir() + "Typekeeper.exe", "", Profile));
  // Showing the main window opens the file-extension window modally first.
  HWND First = Run.WaitForWindowStartingWith("Typekeeper ");
  EXPECT_NE(First, nullptr);
  if (First) PostMessageA(First, WM_CLOSE, 0, 0);
  HWND Main = Run.WaitForWindow("Typekeeper");
  EXPECT_NE(Main, nullptr);
  Sleep(300);
  PostMessageA(Main, WM_CLOSE, 0, 0);
  EXPECT_EQ(Run.WaitForExit(), 0);
  TDIniFile Ini(Profile.at("APPDATA") + "\\Korvane\\Typekeeper\\Typekeeper.ini");
  return {Ini.ReadNum("Statistics", "RunCount", -1), Ini.ReadNum64("Statistics", "RunTime", -1)};
}

TEST(RunStatistics, TwoRunsOfOneUserAreCountedAndTheirTimesAddUp) {
  ScratchDir Dir;
  const auto Profile = UserProfileIn(Dir.Path());
  const TStatistics First = RunOnce(Profile);
  EXPECT_EQ(First.RunCount, 1);
  EXPECT_GE(First.RunTime, 300);
  const TStatistics Second = RunOnce(Profile);
  EXPECT_EQ(Second.RunCount, 2);
  EXPECT_GE(Second.RunTime, First.RunTime + 300);
}

}  // namespace
