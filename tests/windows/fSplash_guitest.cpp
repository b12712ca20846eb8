// The splash window: its fitting and fade values, the times it stays and
// fades on a real layered window, what starts the fade early, and the start
// of Typekeeper.exe with and without "-Minimized".
#include "windows/fSplash.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

#include "app/uCommon.h"
#include "bitmap/uDBitmap.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"

namespace {

TEST(SplashFit, FitsTheLogoToHalfTheWorkArea) {
  struct Case {
    int W, H, MaxW, MaxH, FitW, FitH;
    bool Resize;
  };
  const std::vector<Case> cases = {
      {100, 80, 640, 512, 400, 320, true},     // doubled twice
      {2000, 1500, 640, 512, 500, 375, true},  // halved twice
      {640, 100, 640, 512, 640, 100, true},    // doubled for its height, halved back: resampled all the same
      {400, 300, 640, 512, 400, 300, false},   // fits as it is
      {512, 384, 400, 300, 256, 192, true},    // the default picture on an 800 x 600 work area
      {0, 50, 640, 512, 0, 50, false},         // no picture
  };
  for (const Case& c : cases) {
    const TSplashFit fit = FitSplashPicture(c.W, c.H, c.MaxW, c.MaxH);
    EXPECT_EQ(fit.W, c.FitW) << c.W << " x " << c.H;
    EXPECT_EQ(fit.H, c.FitH) << c.W << " x " << c.H;
    EXPECT_EQ(fit.Resize, c.Resize) << c.W << " x " << c.H;
  }
  for (auto [t, alpha] : {std::pair{0u, 240}, {1u, 240}, {750u, 120}, {1499u, 0}, {1500u, 0}, {4000000000u, 0}})
    EXPECT_EQ(SplashFadeAlpha(t), alpha) << t;
}

TEST(SplashParameters, MinimizedOnTheCommandLineSuppressesTheSplash) {
  for (const char* line :
       {"Typekeeper.exe -Minimized", "\"C:\\Program Files\\Typekeeper.exe\" /minimized", "x.exe -Log -MINIMIZED"})
    EXPECT_TRUE(StartsMinimized(line)) << line;
  for (const char* line : {"Typekeeper.exe", "Typekeeper.exe Minimized", "\"C:\\-Minimized\\Typekeeper.exe\"",
                           "x.exe -Minimize", "x.exe -Minimizedx"})
    EXPECT_FALSE(StartsMinimized(line)) << line;
}

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }
  void TearDown() override { FreeSplash(); }
  static int Alpha(HWND Wnd) {
    BYTE alpha = 0;
    DWORD flags = 0;
    GetLayeredWindowAttributes(Wnd, nullptr, &alpha, &flags);
    return (flags & LWA_ALPHA) ? alpha : -1;
  }
  static uint8_t FadeState() { return SplashWindow() ? SplashWindow()->FadeState : 255; }
};

TEST_F(SplashTest, StaysTwoSecondsOnTopPartlyTransparentThenFadesOverOneAndAHalf) {
  ShowSplashPicture("");
  TfSplash* splash = SplashWindow();
  ASSERT_NE(splash, nullptr);
  const HWND wnd = splash->Handle();
  EXPECT_TRUE(IsWindowVisible(wnd));
  const LONG ex = GetWindowLongA(wnd, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_FALSE(GetWindowLongA(wnd, GWL_STYLE) & WS_CAPTION);
  EXPECT_EQ(Alpha(wnd), 240);
  // The default picture, halved while larger than half the work area.
  RECT work{}, client{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetClientRect(wnd, &client);
  int w = 512, h = 384;
  while (w > (work.right - work.left) / 2 || h > (work.bottom - work.top) / 2) w /= 2, h /= 2;
  EXPECT_EQ(client.right, w);
  EXPECT_EQ(client.bottom, h);

  const uint32_t shown = splash->StateTick;
  uint32_t fadeStart = 0, lastSeen = 0;
  std::vector<int> alphas;
  // The last look before the window went is the end of the fade: hiding a
  // window without a window manager takes Wine a while of its own.
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (!SplashWindow()) return true;
        lastSeen = GetTickCount();
        if (splash->FadeState == 1) {
          if (!fadeStart) fadeStart = splash->StateTick;
          if (alphas.empty() || alphas.back() != splash->Alpha()) alphas.push_back(splash->Alpha());
        }
        return false;
      },
      std::chrono::seconds(8)));
  EXPECT_FALSE(IsWindowVisible(wnd));
  EXPECT_GE(fadeStart - shown, 2000u);
  EXPECT_LT(fadeStart - shown, 2300u);
  EXPECT_GE(lastSeen - fadeStart, 1450u);
  EXPECT_LT(lastSeen - fadeStart, 1700u);
  // Falling, step by step, from near 240 towards 0.
  ASSERT_GE(alphas.size(), 10u);
  EXPECT_GE(alphas.front(), 200);
  EXPECT_LE(alphas.back(), 40);
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
}

TEST_F(SplashTest, AClickStartsTheFadeAtOnce) {
  ShowSplashPicture("");
  const HWND wnd = SplashWindow()->Handle();
  const uint32_t shown = GetTickCount();
  PostInput(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(FadeState(), 1);
  uint32_t lastSeen = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        if (!SplashWindow()) return true;
        lastSeen = GetTickCount();
        return false;
      },
      std::chrono::seconds(6)));
  EXPECT_GE(lastSeen - shown, 1450u);
  EXPECT_LT(lastSeen - shown, 1700u);
}

TEST_F(SplashTest, AMoveOfSixteenPixelsOrACloseRequestStartsTheFadeInsteadOfClosing) {
  ShowSplashPicture("");
  const HWND wnd = SplashWindow()->Handle();
  PostInput(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
  PostInput(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(110, 112));  // under 16 pixels away
  EXPECT_EQ(FadeState(), 0);
  PostInput(wnd, WM_MOUSEMOVE, 0, MAKELPARAM(116, 100));  // 16 pixels
  EXPECT_EQ(FadeState(), 1);
  FreeSplash();

  ShowSplashPicture("");
  PostInput(SplashWindow()->Handle(), WM_CLOSE, 0, 0);  // Alt+F4
  ASSERT_NE(SplashWindow(), nullptr);
  EXPECT_EQ(FadeState(), 1);
  EXPECT_TRUE(IsWindowVisible(SplashWindow()->Handle()));
}

TEST_F(SplashTest, HidingWaitsForTwoSecondsUnlessImmediate) {
  ShowSplashPicture("");
  HideSplash(false);
  EXPECT_EQ(FadeState(), 0) << "the fade began before two seconds";
  HideSplash(true);
  const HWND wnd = SplashWindow() ? SplashWindow()->Handle() : nullptr;
  EXPECT_EQ(SplashWindow(), nullptr);
  if (wnd) {
    EXPECT_FALSE(IsWindowVisible(wnd));
  }
}

TEST_F(SplashTest, ShowsTheLogoOfTheGraphicsFolderAndNothingWhenSuppressed) {
  ScratchDir graphics;
  TDBitmap logo;
  logo.SetSize(300, 200, RGB(200, 40, 40));
  ASSERT_TRUE(logo.SaveToFile(graphics.File("Logo.png")));
  ShowSplash(graphics.Path(), false, true);
  EXPECT_EQ(SplashWindow(), nullptr);
  ShowSplash(graphics.Path(), false);
  ASSERT_NE(SplashWindow(), nullptr);
  RECT client{};
  GetClientRect(SplashWindow()->Handle(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  // The logo's red shows inside the frame and the title.
  const uint32_t pixel = SplashWindow()->BackBitmap()->Pixel(20, 100);
  EXPECT_GT((pixel >> 16) & 0xFF, 150u) << std::hex << pixel;
}

// The user's settings and the command line decide; an older settings file's
// key says no splash, and is gone after the run.
TEST(SplashAtStart, ShownWhenTypekeeperStartsAndNotWithMinimizedOrSwitchedOff) {
  const struct {
    const char* Arguments;
    const char* Settings;
    bool Splash;
  } cases[] = {
      {"", "[Global Options]\r\nAutomaticallyCheckForUpdate=0\r\n", true},
      {"-Minimized", "[Global Options]\r\nAutomaticallyCheckForUpdate=0\r\n", false},
      {"", "[Options]\r\nViewSplashScreen=0\r\nAutomaticallyCheckForUpdate=0\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Arguments) + " " + c.Settings);
    ScratchDir dir;
    auto profile = UserProfileIn(dir.Path());
    const std::string ini = UserDataOf(profile) + "Typekeeper.ini";
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << c.Settings;
    TProgramRun run;
    ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", c.Arguments, profile));
    const bool minimized = *c.Arguments != '\0';
    // Until the file-extension window that showing the main window opens is
    // up, and a second beyond.
    bool seen = false;
    HWND first = nullptr;
    for (int i = 0; i < 300 && !(first = run.WaitForWindowStartingWith("Typekeeper ", 0)); ++i) {
      seen = seen || run.SplashShown();
      Sleep(20);
    }
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 50; ++i, Sleep(20)) seen = seen || run.SplashShown();
    EXPECT_EQ(seen, c.Splash);
    // The main window shows when the file-extension window closes.
    PostMessageA(first, WM_CLOSE, 0, 0);
    HWND main = run.WaitForWindow("Typekeeper");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(IsIconic(main) != 0, minimized);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0);
    EXPECT_EQ(ScratchDir::Read(ini).find("ViewSplashScreen"), std::string::npos);
  }
}

}  // namespace
