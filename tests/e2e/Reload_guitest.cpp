// The definitions file edited outside the running program: when the user
// comes back to it, the program asks whether to reload the file; Yes shows
// the new definitions in the file-extension window, No keeps the old ones,
// and either answer closes the question.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/DesktopInput_win.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

// Definitions of Count types, each opened by Notepad.
std::string Definitions(int Count) {
  std::string text;
  for (int i = 1; i <= Count; ++i)
    text +=
        "tkreload" + std::to_string(i) + ",Reload type " + std::to_string(i) + ",,Open,\"notepad.exe \"\"%1\"\"\"\n";
  return text;
}

// Handles the test's own messages for a while.
void Pump(int Milliseconds) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(Milliseconds);
  MSG msg;
  while (GetTickCount() < end) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(20);
  }
}

TEST(EndToEnd, AnOutsideEditOfTheDefinitionsIsReloadedOnYesAndKeptOnNo) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  const std::string file = UserDataOf(profile) + "Typekeeper.csv";
  auto edit = [&](int Count) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << Definitions(Count);
    // A time of its own, whatever the file system's resolution.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::hours(Count));
  };
  edit(2);

  TProgramRun run;
  ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
  HWND types = run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  EXPECT_TRUE(CaptionOf(types).ends_with(" / 2")) << CaptionOf(types);

  // The user works in another program and comes back: the program becomes
  // active and looks at its files.
  HWND elsewhere = CreateWindowExA(0, "STATIC", "Elsewhere", WS_POPUP | WS_VISIBLE, 0, 0, 80, 40, nullptr, nullptr,
                                   nullptr, nullptr);
  ASSERT_NE(elsewhere, nullptr);
  auto comeBackTo = [&](HWND Window) {
    SetForegroundWindow(elsewhere);
    Pump(500);
    SetForegroundWindow(Window);
  };
  // The answer closes the question; false when no question came.
  auto answer = [&](const char* Button) {
    HWND question = run.WaitForWindow("Confirmation");
    if (!question) return false;
    const std::string asked = MessageWindowText(question);
    EXPECT_NE(asked.find("has been modified"), std::string::npos) << asked;
    EXPECT_TRUE(PressMessageButton(question, Button));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(question) || !IsWindowVisible(question); }, 5000)) << Button;
    return true;
  };

  edit(3);
  comeBackTo(types);
  ASSERT_TRUE(answer("&Yes"));
  HWND reloaded = nullptr;
  EXPECT_TRUE(WaitFor(
      [&] {
        reloaded = run.WaitForWindowStartingWith("Typekeeper ", 500);
        return reloaded && CaptionOf(reloaded).ends_with(" / 3");
      },
      10000))
      << (reloaded ? CaptionOf(reloaded) : "no window");
  ASSERT_NE(reloaded, nullptr);

  edit(4);
  comeBackTo(reloaded);
  ASSERT_TRUE(answer("&No"));
  Sleep(500);
  Sleep(500);
  EXPECT_TRUE(IsWindowVisible(reloaded));
  EXPECT_TRUE(CaptionOf(reloaded).ends_with(" / 3")) << CaptionOf(reloaded);
  DestroyWindow(elsewhere);

  PostMessageA(reloaded, WM_CLOSE, 0, 0);
  HWND main = run.WaitForWindow("Typekeeper");
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0);
}

}  // namespace
