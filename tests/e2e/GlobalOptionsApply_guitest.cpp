// A user gives the windows another colour: Options > Global Options from the
// main window's menu by its access keys, a colour typed into the window
// colour's box, Apply clicked; the main window and Global Options itself
// show the new colour at once, without being opened again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/DesktopInput_win.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

// The first child of Parent after the static label captioned Label, of class Kind.
HWND ControlAfterLabel(HWND Parent, const char* Label, const char* Kind) {
  bool seen = false;
  for (HWND child = GetWindow(GetWindow(Parent, GW_CHILD), GW_HWNDFIRST); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (!seen)
      seen = lstrcmpiA(cls, "Static") == 0 && CaptionOf(child) == Label;
    else if (lstrcmpiA(cls, Kind) == 0)
      return child;
  }
  return nullptr;
}

// A point of Window's client area (client coordinates) where the window
// itself shows, not a control or another window.
POINT OwnPoint(HWND Window) {
  RECT r;
  GetClientRect(Window, &r);
  for (int y = 2; y < r.bottom; y += 3)
    for (int x = 2; x < r.right; x += 3) {
      POINT p{x, y};
      ClientToScreen(Window, &p);
      if (WindowFromPoint(p) == Window) return {x, y};
    }
  ADD_FAILURE() << "the window is covered everywhere";
  return {0, 0};
}

// The colour the screen shows at that point.
COLORREF ScreenColour(HWND Window, POINT At) {
  ClientToScreen(Window, &At);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, At.x, At.y);
  ReleaseDC(nullptr, screen);
  return c;
}

bool Reddish(COLORREF C) { return GetRValue(C) > GetGValue(C) + 60 && GetRValue(C) > GetBValue(C) + 60; }

void ClickCentre(HWND Control) {
  RECT r;
  GetWindowRect(Control, &r);
  Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

TEST(EndToEnd, ApplyOfAWindowColourRepaintsTheOpenWindows) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun run;
  ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
  HWND main = run.MainWindowBehindTypes();
  ASSERT_NE(main, nullptr);

  // Alt+O opens Options, G chooses Global Options.
  PressChord({VK_MENU, 'O'});
  Sleep(300);
  PressKeys({'G'});
  HWND options = run.WaitForWindow("Global Options", 5000);
  ASSERT_NE(options, nullptr);
  // The main window out from under the options window, which came up centred over it.
  SetWindowPos(main, nullptr, GetSystemMetrics(SM_CXSCREEN) - 240, GetSystemMetrics(SM_CYSCREEN) - 160, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Sleep(300);
  const POINT mainPoint = OwnPoint(main);
  EXPECT_FALSE(Reddish(ScreenColour(main, mainPoint)));
  HWND colour = ControlAfterLabel(options, "Window Background Color", "Edit");
  ASSERT_NE(colour, nullptr);
  ClickCentre(colour);
  PressChord({VK_CONTROL, 'A'});
  TypeText("clRed");
  HWND apply = FindWindowExA(options, nullptr, "Button", "&Apply");
  ASSERT_NE(apply, nullptr);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(apply) != FALSE; }, 5000));
  const POINT optionsPoint = OwnPoint(options);
  const COLORREF optionsBefore = ScreenColour(options, optionsPoint);
  EXPECT_FALSE(Reddish(optionsBefore));
  SaveScreenshot("global-options-before-apply.png");
  ClickCentre(apply);

  EXPECT_TRUE(WaitFor([&] { return Reddish(ScreenColour(options, optionsPoint)); }, 5000))
      << std::hex << ScreenColour(options, optionsPoint);
  EXPECT_TRUE(WaitFor([&] { return Reddish(ScreenColour(main, mainPoint)); }, 5000))
      << std::hex << ScreenColour(main, mainPoint);
  SaveScreenshot("global-options-applied.png");

  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(options) || !IsWindowVisible(options); }, 5000));
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
