// Typekeeper.exe as a user starts it: a fresh user profile, the main window,
// a second start while it runs, and the end on a close request.
#include <windows.h>

#include <gtest/gtest.h>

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

TEST(Typekeeper, SecondInstanceEndsWithCodeOneAndTheFirstKeepsRunning) {
  TempDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun first;
  ASSERT_TRUE(first.Start(Exe(), "", profile));
  HWND main = PassTheFileTypesWindow(first);
  ASSERT_NE(main, nullptr);

  TProgramRun second;
  ASSERT_TRUE(second.Start(Exe(), "", profile));
  EXPECT_EQ(second.WaitForExit(), 1);
  EXPECT_TRUE(first.Running());
  EXPECT_TRUE(IsWindow(main));

  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitForExit(), 0);
}

}  // namespace
