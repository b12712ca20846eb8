// Typekeeper.exe as a user starts it: a fresh user profile, the main window,
// a second start while it runs, and the end on a close request.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/ProgramRun_win.h"
#include "support/TempDir.h"

namespace {

std::string Exe() { return DistDir() + "Typekeeper.exe"; }

// Showing the main window opens the file-extension window modally; Escape
// closes it, and then the main window "Typekeeper" appears.
HWND PassTheFileTypesWindow(TProgramRun& Run) {
  HWND types = Run.WaitForWindow("");
  char caption[256] = {};
  if (types) GetWindowTextA(types, caption, sizeof caption);
  EXPECT_EQ(std::string(caption).rfind("Typekeeper ", 0), 0u) << caption;
  if (types) PostMessageA(types, WM_CLOSE, 0, 0);
  return Run.WaitForWindow("Typekeeper");
}

TEST(Typekeeper, FirstRunShowsTheMainWindowAndEndsWithCodeZeroOnClose) {
  TempDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), "", profile));
  HWND main = PassTheFileTypesWindow(run);
  ASSERT_NE(main, nullptr);
  EXPECT_NE(GetMenu(main), nullptr);
  // Single border, only the system menu among the caption buttons.
  LONG style = GetWindowLongA(main, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

  // The user's first run created the data folder and copied the sample definitions.
  std::string userData = profile["APPDATA"] + "\\Korvane\\Typekeeper\\";
  EXPECT_TRUE(std::filesystem::exists(userData + "Typekeeper.csv"));
  EXPECT_EQ(std::filesystem::file_size(userData + "Typekeeper.csv"),
            std::filesystem::file_size(DistDir() + "Sample\\Typekeeper.csv"));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

// One program file is one instance however its path is spelt on the command
// line: by bare name or with ".\" from its folder, or in full in any case.
TEST(Typekeeper, SecondInstanceEndsWithCodeOneAndTheFirstKeepsRunning) {
  TempDir dir;
  auto profile = UserProfileIn(dir.Path());
  const std::string folder = std::filesystem::absolute(DistDir()).string();
  const std::string full = folder + "Typekeeper.exe";
  std::string lower = full;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  TProgramRun first;
  ASSERT_TRUE(first.Start(Exe(), "", profile, "Typekeeper", folder));
  HWND main = PassTheFileTypesWindow(first);
  ASSERT_NE(main, nullptr);

  const struct {
    std::string Typed, Folder;
  } seconds[] = {{".\\Typekeeper.exe", folder}, {"\"" + full + "\"", dir.Path()}, {lower, dir.Path()}};
  for (const auto& s : seconds) {
    TProgramRun second;
    ASSERT_TRUE(second.Start(Exe(), "", profile, s.Typed, s.Folder)) << s.Typed;
    EXPECT_EQ(second.WaitForExit(), 1) << s.Typed;
  }
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(IsWindow(main));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitForExit(), 0);
}

// Two starts at the same moment: one hands over and ends, the other runs.
TEST(Typekeeper, TwoStartsAtOnceLeaveOneInstance) {
  TempDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun runs[2];
  for (TProgramRun& run : runs) ASSERT_TRUE(run.Start(Exe(), "", profile));
  for (int i = 0; i < 200 && runs[0].Running() && runs[1].Running(); ++i) Sleep(100);
  TProgramRun& ended = runs[0].Running() ? runs[1] : runs[0];
  TProgramRun& running = runs[0].Running() ? runs[0] : runs[1];
  EXPECT_EQ(ended.WaitForExit(1000), 1);
  ASSERT_TRUE(running.Running());

  HWND main = PassTheFileTypesWindow(running);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(running.WaitForExit(), 0);
}

}  // namespace
