// A user looks for one type in the file-extension window: Ctrl+F, a word
// typed into the find window, Enter; the list keeps only the rows found and
// has them selected, so that Ctrl+C copies just those.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "support/DesktopInput_win.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_TEXT))
    if (const char* p = static_cast<const char*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  CloseClipboard();
  return text;
}

std::string Upper(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

TEST(EndToEnd, CtrlFFiltersTheListAndSelectsTheRowsFound) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun run;
  ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
  HWND types = run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  HWND grid = FindWindowExA(types, nullptr, "TkDControl", nullptr);
  ASSERT_NE(grid, nullptr);

  // Straight from the window's opening: the keys are the grid's.
  SetForegroundWindow(types);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == types; }, 5000));
  Sleep(300);
  PressChord({VK_CONTROL, 'F'});
  HWND find = run.WaitForWindow("Find Text", 5000);
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == find; }, 5000));
  TypeText("markdown");
  Sleep(300);
  SaveScreenshot("find-markdown.png");
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(find); }, 5000));

  // The grid has the focus back with the rows found selected.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == types; }, 5000));
  PressChord({VK_CONTROL, 'C'});
  std::string copied;
  ASSERT_TRUE(WaitFor([&] { return !(copied = ClipboardText()).empty(); }, 5000));
  std::istringstream lines(copied);
  int count = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line == "\r") continue;
    ++count;
    EXPECT_NE(Upper(line).find("MARKDOWN"), std::string::npos) << line;
  }
  EXPECT_EQ(count, 1) << copied;
  SaveScreenshot("find-markdown-found.png");

  PostMessageA(types, WM_CLOSE, 0, 0);
  HWND main = run.WaitForWindow("Typekeeper");
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
