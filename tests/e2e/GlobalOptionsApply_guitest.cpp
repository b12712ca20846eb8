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
    if (!seen) seen = lstrcmpiA(cls, "Static") == 0 && CaptionOf(child) == Label;
    else if (lstrcmpiA(cls, Kind) == 0) return child;
  }
  return nullptr;
}

// The colour the screen shows at a point of Window's client area, which
// must not be covered by another window there.
COLORREF ScreenColour(HWND Window, int X, int Y) {
  POINT p{X, Y};
  ClientToScreen(Window, &p);
  EXPECT_EQ(WindowFromPoint(p), Window) << "something covers the point";
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, p.x, p.y);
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
  HWND types = run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  PostMessageA(types, WM_CLOSE, 0, 0);
  HWND main = run.WaitForWindow("Typekeeper");
  ASSERT_NE(main, nullptr);
  SetForegroundWindow(main);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == main; }, 5000));
  const COLORREF before = ScreenColour(main, 4, 4);
  EXPECT_FALSE(Reddish(before));

  // Alt+O opens Options, G chooses Global Options.
  PressChord({VK_MENU, 'O'});
  Sleep(300);
  PressKeys({'G'});
  HWND options = run.WaitForWindow("Global Options", 5000);
  ASSERT_NE(options, nullptr);
  HWND colour = ControlAfterLabel(options, "Window Background Color", "Edit");
  ASSERT_NE(colour, nullptr);
  ClickCentre(colour);
  PressChord({VK_CONTROL, 'A'});
  TypeText("clRed");
  HWND apply = FindWindowExA(options, nullptr, "Button", "&Apply");
  ASSERT_NE(apply, nullptr);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(apply) != FALSE; }, 5000));
  // Where the screen shows the options window's own background: below the
  // template box, left of the first label.
  RECT client;
  GetClientRect(options, &client);
  const COLORREF optionsBefore = ScreenColour(options, 3, client.bottom - 3);
  EXPECT_FALSE(Reddish(optionsBefore));
  ClickCentre(apply);

  EXPECT_TRUE(WaitFor([&] { return Reddish(ScreenColour(options, 3, client.bottom - 3)); }, 5000))
      << std::hex << ScreenColour(options, 3, client.bottom - 3);
  EXPECT_TRUE(WaitFor([&] { return Reddish(ScreenColour(main, 4, 4)); }, 5000)) << std::hex << ScreenColour(main, 4, 4);
  SaveScreenshot("global-options-applied.png");

  PressKeys({VK_ESCAPE});
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(options) || !IsWindowVisible(options); }, 5000));
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
