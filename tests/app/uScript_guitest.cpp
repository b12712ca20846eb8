// Scripted runs of Typekeeper.exe: -Register, -Unregister and -Status in
// either scope, their console lines and exit codes, and never a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"

namespace {

std::string Exe() { return DistDir() + "Typekeeper.exe"; }

// "tksa" on two rows, "tksb", and "tksbad" whose program does not exist.
const char Definitions[] =
    "tksa,Script A,,Open,notepad.exe \"%1\"\r\n"
    "tksa,Script A,,Print,notepad.exe /p \"%1\"\r\n"
    "tksb,Script B,,Open,notepad.exe \"%1\"\r\n"
    "tksbad,Script Bad,,Open,C:\\nothere\\missing.exe \"%1\"\r\n";

bool UserKeyExists(const std::string& Key) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + Key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

// One profile, one run after the other: each case starts from the registry
// the cases before it left.
TEST(Scripting, RegisterUnregisterAndStatusInBothScopes) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::ofstream(UserDataOf(profile) + "Typekeeper.csv", std::ios::binary) << Definitions;
  const struct {
    const char* Arguments;
    int Code;
    std::vector<std::string> Lines;  // each on the console
    bool UserKey;                    // .tksa in the current user's classes afterwards
  } cases[] = {
      {"-Status=tksa", 2, {"tksa: not registered"}, false},
      {"-Register=.TKSA;tksb -Scope=User",
       0,
       {"tksa: registered for the current user", "tksb: registered for the current user"},
       true},
      {"-Status=tksa;tksb -Scope=All", 2, {"tksa: not registered", "tksb: not registered"}, true},
      {"-Status=tksa -Scope=User", 0, {"tksa: registered (current user)"}, true},
      {"-Register=tksa;tksbad -Scope=All", 2, {"tksbad: refused: ", "tksa: registered for all users"}, true},
      {"-Status=TKSA", 0, {"tksa: registered (current user and all users)"}, true},
      {"-Unregister -Scope=All", 0, {"tksa: unregistered for all users", "tksbad: unregistered for all users"}, true},
      // 3 wins over 2: the name not in the file is said, the others still done.
      {"/unregister=tksa;nosuch -Scope=User",
       3,
       {"nosuch: not in the definitions file", "tksa: unregistered for the current user"},
       false},
      {"-Unregister=tksb -Scope=User", 0, {"tksb: unregistered for the current user"}, false},
      {"-Status -Help", 0, {"Unregister", "Scope"}, false},
  };
  for (const auto& c : cases) {
    TProgramRun run;
    run.CaptureOutput();
    ASSERT_TRUE(run.Start(Exe(), c.Arguments, profile)) << c.Arguments;
    EXPECT_EQ(run.WaitForExit(), c.Code) << c.Arguments << "\n" << run.Output();
    EXPECT_FALSE(run.WindowSeen()) << c.Arguments;
    for (const std::string& line : c.Lines)
      EXPECT_NE(run.Output().find(line), std::string::npos) << c.Arguments << ": " << line << "\n" << run.Output();
    EXPECT_EQ(UserKeyExists(".tksa"), c.UserKey) << c.Arguments;
  }
  std::ifstream file(UserDataOf(profile) + "Log\\Typekeeper.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("tksb: registered for the current user"), std::string::npos) << log;
}

// A scripted start while the window runs ends with code 4 and hands nothing
// over: the running instance never reads its command line.
TEST(Scripting, AnotherInstanceRunningEndsWithCodeFour) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  TProgramRun first;
  ASSERT_TRUE(first.Start(Exe(), "", profile));
  HWND types = first.WaitForWindowStartingWith("Typekeeper ");
  ASSERT_NE(types, nullptr);

  TProgramRun scripted;
  scripted.CaptureOutput();
  ASSERT_TRUE(scripted.Start(Exe(), "-Status=tksa", profile));
  EXPECT_EQ(scripted.WaitForExit(), 4);
  EXPECT_FALSE(scripted.WindowSeen());
  EXPECT_NE(scripted.Output().find("Another instance"), std::string::npos) << scripted.Output();

  PostMessageA(types, WM_CLOSE, 0, 0);
  HWND main = first.WaitForWindow("Typekeeper");
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(first.WaitForExit(), 0);
  std::ifstream file(UserDataOf(profile) + "Log\\Typekeeper.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(log.find("-Status"), std::string::npos) << log;
}
