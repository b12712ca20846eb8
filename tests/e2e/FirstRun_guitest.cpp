// Typekeeper as a new user meets it, in a Wine prefix of its own (ctest runs
// these tests as "end_to_end" with a fresh prefix): the sample definitions in
// the file-extension window, the popup menu opened with a real right click
// and Register All chosen with the keyboard, and the registry afterwards as the system's tools see it;
// and (in the build's own prefix) a start with a settings file that a hand
// edit has damaged, and an exit after the settings file was edited outside.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "app/uDefinitionList.h"
#include "app/uShortcuts.h"
#include "registry/uRegWriter.h"
#include "support/DesktopInput_win.h"
#include "support/ProgramRun_win.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"

namespace {

TEST(EndToEnd, ANewUserRegistersEverySampleTypeWithThePopupMenu) {
  ScratchDir dir;
  auto profile = NewUserProfileIn(dir.Path());
  // Every Windows has Paint, which the sample's pictures open; Wine has none,
  // and a definition whose program is missing is refused.
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  ASSERT_TRUE(CopyFileA((std::string(windows) + "\\notepad.exe").c_str(), dir.File("mspaint.exe").c_str(), FALSE));
  char path[32768] = {};
  GetEnvironmentVariableA("PATH", path, sizeof path);
  profile["PATH"] = dir.Path() + ";" + path;
  LoadDefinitionList(DistDir() + "Sample\\Typekeeper.csv");
  const int count = static_cast<int>(DefinitionList.size());
  ASSERT_GT(count, 10);
  const std::string all = " " + std::to_string(count) + " / " + std::to_string(count);

  {
    TProgramRun run;
    ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
    // The new user's start: the global options are asked for first, the
    // program goes into the Start Menu.
    ASSERT_TRUE(PassNewUserStart(run));
    EXPECT_TRUE(std::filesystem::exists(GetShellFolder("Start Menu", false) + "Programs\\Typekeeper\\Typekeeper.lnk"));
    HWND types = run.WaitForWindowStartingWith("Typekeeper ");
    ASSERT_NE(types, nullptr);
    EXPECT_NE(CaptionOf(types).find(" / " + std::to_string(count)), std::string::npos) << CaptionOf(types);
    HWND grid = FindWindowExA(types, nullptr, "TkDControl", nullptr);
    ASSERT_NE(grid, nullptr);

    // A click on the splash would only start its fade: the user waits for it.
    ASSERT_TRUE(WaitFor([&] { return !run.SplashShown(); }, 8000));
    // A right click on the first row opens the popup menu. "Register All" is
    // the third entry after the line: Down selects Register, Unregister, then
    // (skipping the line) Register All; Enter chooses it. A key the menu
    // loses to Wine's input timing chooses another entry, which changes
    // nothing here: the gesture is made again, at most twice more.
    for (int attempt = 0; attempt < 3 && !CaptionOf(types).ends_with(all); ++attempt) {
      SetForegroundWindow(types);
      RECT r;
      GetWindowRect(grid, &r);
      Click(r.left + 30, r.top + 30, true);
      HWND popup = nullptr;
      ASSERT_TRUE(WaitFor([&] { return (popup = FindWindowA("#32768", nullptr)) && IsWindowVisible(popup); }, 5000));
      Sleep(200);  // the menu's own loop takes the keys
      PressKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
      WaitFor([&] { return CaptionOf(types).ends_with(all); }, 10000);
    }
    EXPECT_TRUE(CaptionOf(types).ends_with(all)) << CaptionOf(types);
    SaveScreenshot("typekeeper-registered.png");

    PostMessageA(types, WM_CLOSE, 0, 0);
    HWND main = run.WaitForWindow("Typekeeper");
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0);
  }

  // The system's own tools see every sample type.
  for (const TCheckedDefinition& t : DefinitionList) {
    EXPECT_TRUE(IsDefinitionRegistered(t)) << t.Extension;
    std::string key = IsShellFolderType(t.Extension) ? t.Extension : "." + t.Extension;
    TCommandResult query = RunCommand("reg query \"HKCR\\" + key + "\"");
    EXPECT_EQ(query.ExitCode, 0u) << key << "\n" << query.Output;
  }

  // The second run counts every definition as registered.
  TProgramRun again;
  ASSERT_TRUE(again.Start(DistDir() + "Typekeeper.exe", "", profile));
  HWND types = again.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  EXPECT_TRUE(CaptionOf(types).ends_with(all)) << CaptionOf(types);
  PostMessageA(types, WM_CLOSE, 0, 0);
  HWND main = again.WaitForWindow("Typekeeper");
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(again.WaitForExit(), 0);
  DefinitionList.clear();
}

// A run of the program whose settings file the test writes, in a profile of
// its own.
class SettingsFile : public ::testing::Test {
 protected:
  SettingsFile() { std::filesystem::create_directories(Folder); }

  // Writes the settings file with Text and starts the program.
  bool Start(std::string_view Text) {
    Write(std::string(QuietSettings) + std::string(Text));
    return Run.Start(DistDir() + "Typekeeper.exe", "", Profile);
  }
  void Write(std::string_view Text) { std::ofstream(Ini, std::ios::binary | std::ios::trunc) << Text; }
  // Closes the file-extension window; the main window that shows then.
  HWND CloseTypesWindow(HWND Types) {
    PostMessageA(Types, WM_CLOSE, 0, 0);
    return Run.WaitForWindow("Typekeeper");
  }

  ScratchDir Dir;
  std::map<std::string, std::string> Profile = UserProfileIn(Dir.Path());
  std::string Folder = UserDataOf(Profile);
  std::string Ini = Folder + "Typekeeper.ini";
  TProgramRun Run;
};

TEST_F(SettingsFile, AMalformedValueIsReportedAndTheWindowsStillOpen) {
  ASSERT_TRUE(Start("[fTypekeeper.DViewTypekeeper]\r\nZoom=2*(\r\n"));
  HWND warning = Run.WaitForWindow("Warning");
  ASSERT_NE(warning, nullptr);
  const std::string said = MessageWindowText(warning);
  for (const char* part : {"'fTypekeeper.DViewTypekeeper'", "'Zoom'", "'2*('", "Expression expected"})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in " << said;
  PostMessageA(warning, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(warning); }));

  HWND types = Run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  EXPECT_NE(CaptionOf(types).find(" / "), std::string::npos) << CaptionOf(types);
  HWND main = CloseTypesWindow(types);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(Run.WaitForExit(), 0);

  // The value read instead is what the program saved.
  const std::string text = ScratchDir::Read(Ini);
  EXPECT_NE(text.find("[fTypekeeper.DViewTypekeeper]\r\nZoom=1\r\n"), std::string::npos) << text;
}

// Before any window of the program is up, "Close Program" ends the start and
// the program goes through its shutdown: the settings are saved.
TEST_F(SettingsFile, CloseProgramOnAMessageOfTheStartEndsItWithTheShutdown) {
  ASSERT_TRUE(Start("[fTypekeeper.DViewTypekeeper]\r\nZoom=2*(\r\n"));
  HWND warning = Run.WaitForWindow("Warning");
  ASSERT_NE(warning, nullptr);
  ASSERT_TRUE(PressMessageButton(warning, "&Close Program"));
  EXPECT_EQ(Run.WaitForExit(), 0);
  const std::string text = ScratchDir::Read(Ini);
  EXPECT_NE(text.find("[fTypekeeper.DViewTypekeeper]\r\nZoom=1\r\n"), std::string::npos) << text;
}

// Values of any size: the program starts, and a value quoted in a message is
// cut to a readable length.
TEST_F(SettingsFile, HugeValuesStillLetTheProgramStart) {
  // In a section nobody reads, a text setting, and number settings.
  const std::string huge(8 << 20, '7');
  ASSERT_TRUE(Start("[Huge]\r\nValue=" + huge + "\r\n[Options]\r\nLanguage=" + huge + "\r\nRegisterScope=" + huge +
                    "\r\n[fTypekeeper]\r\nWidth=" + huge + "\r\n[fTypekeeper.DViewTypekeeper]\r\nZoom=" + huge +
                    "(\r\n"));
  std::string said;
  HWND types = nullptr;
  for (int shown = 0; shown < 5 && !(types = Run.WaitForWindowStartingWith("Typekeeper ", 500)); ++shown) {
    HWND warning = Run.WaitForWindow("Warning");
    ASSERT_NE(warning, nullptr) << "after " << shown << " warnings";
    const std::string text = MessageWindowText(warning);
    EXPECT_LT(text.size(), 2000u) << text.substr(0, 500);
    said += text;
    ASSERT_TRUE(PressMessageButton(warning, "OK"));
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(warning); }));
  }
  EXPECT_NE(said.find("'Zoom'"), std::string::npos) << said.substr(0, 500);
  ASSERT_NE(types, nullptr);
  HWND main = CloseTypesWindow(types);
  ASSERT_NE(main, nullptr);
  PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(Run.WaitForExit(), 0);
  EXPECT_NE(ScratchDir::Read(Ini).find("Value=" + huge + "\r\n"), std::string::npos);
}

TEST_F(SettingsFile, TheExitAsksBeforeSavingOverAnOutsideEdit) {
  ASSERT_TRUE(Start("[fMain]\r\nLeft=10\r\n"));
  HWND types = Run.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);
  HWND main = CloseTypesWindow(types);
  ASSERT_NE(main, nullptr);
  // The activation that came with the main window has looked at the files;
  // the edit comes after it, so only the exit can ask about it.
  Sleep(1000);
  const std::string edit = "[Outside]\r\nKept=1\r\n";
  Write(edit);
  std::filesystem::last_write_time(Ini, std::filesystem::last_write_time(Ini) + std::chrono::hours(1));

  PostMessageA(main, WM_CLOSE, 0, 0);
  HWND question = Run.WaitForWindow("Confirmation");
  ASSERT_NE(question, nullptr);
  const std::string asked = MessageWindowText(question);
  EXPECT_NE(asked.find(" outside of the application"), std::string::npos) << asked;
  ASSERT_TRUE(PressMessageButton(question, "&Yes"));
  EXPECT_EQ(Run.WaitForExit(), 0);
  EXPECT_EQ(ScratchDir::Read(Ini), edit);
}

}  // namespace
