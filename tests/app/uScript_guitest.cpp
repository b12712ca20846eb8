// Scripted runs of Typekeeper.exe: -Register, -Unregister and -Status in
// either scope, their console lines and exit codes, and never a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/uDefinitionList.h"
#include "app/uTypekeeper.h"
#include "config/uDIniFile.h"
#include "kit/uDView.h"
#include "platform/win32/uWideText_win32.h"
#include "registry/uElevation.h"
#include "registry/uRegLock.h"
#include "registry/uRegWriter.h"
#include "support/ProgramRun_win.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication_win.h"
#include "toolkit/uMenu.h"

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

std::string LogOf(std::map<std::string, std::string>& Profile) {
  std::ifstream file(UserDataOf(Profile) + "Log\\Typekeeper.log", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Another run changing the registry: holds the lock on a thread of its own
// from construction until Release, until HoldMs have passed, or until Kill
// ends the thread while it holds the lock, as when that run is killed.
class TOtherRun {
 public:
  explicit TOtherRun(DWORD HoldMs = INFINITE) : FHoldMs(HoldMs) {
    FHeld = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FRelease = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FThread = CreateThread(nullptr, 0, &Hold, this, 0, nullptr);
    WaitForSingleObject(FHeld, 10000);
  }
  ~TOtherRun() {
    Release();
    CloseHandle(FThread);
    CloseHandle(FHeld);
    CloseHandle(FRelease);
  }
  TOtherRun(const TOtherRun&) = delete;
  TOtherRun& operator=(const TOtherRun&) = delete;
  bool Held() const { return FHolds; }
  void Release() {
    SetEvent(FRelease);
    WaitForSingleObject(FThread, 10000);
  }
  void Kill() {
    TerminateThread(FThread, 1);
    WaitForSingleObject(FThread, 10000);
  }

 private:
  static DWORD WINAPI Hold(void* Self) {
    auto* run = static_cast<TOtherRun*>(Self);
    TRegChangeLock lock(0);
    run->FHolds = lock.Held();
    SetEvent(run->FHeld);
    WaitForSingleObject(run->FRelease, run->FHoldMs);
    return 0;
  }
  DWORD FHoldMs;
  HANDLE FHeld, FRelease, FThread;
  bool FHolds = false;
};

// A scripted run of the program under Profile, which must open no window:
// its exit code and what it printed.
struct TScriptedRun {
  int Code;
  std::string Output;
};
TScriptedRun RunScripted(const std::map<std::string, std::string>& Profile, const std::string& Arguments) {
  TProgramRun run;
  run.CaptureOutput();
  if (!run.Start(Exe(), Arguments, Profile)) {
    ADD_FAILURE() << "not started: " << Arguments;
    return {-1, ""};
  }
  const int code = run.WaitForExit();
  EXPECT_FALSE(run.WindowSeen()) << Arguments;
  return {code, run.Output()};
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
    const TScriptedRun run = RunScripted(profile, c.Arguments);
    EXPECT_EQ(run.Code, c.Code) << c.Arguments << "\n" << run.Output;
    for (const std::string& line : c.Lines)
      EXPECT_NE(run.Output.find(line), std::string::npos) << c.Arguments << ": " << line << "\n" << run.Output;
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

// Two runs changing the registry at once would take each other's keys for
// foreign ones: a scripted -Register or -Unregister waits for the other run
// and, when it does not end in time, changes nothing and ends with code 4.
// -Status only reads and does not wait. A run killed while holding the lock
// does not block the next. The configuration shortens the wait for the test.
TEST(Scripting, ARunThatChangesTheRegistryWaitsForAnotherRunAndGivesUpAfterTheWait) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::ofstream(UserDataOf(profile) + "Typekeeper.csv", std::ios::binary) << Definitions;
  using Clock = std::chrono::steady_clock;
  {
    TOtherRun other(5000);  // the run starts well within it, and waits
    ASSERT_TRUE(other.Held());
    TProgramRun run;
    run.CaptureOutput();
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(run.Start(Exe(), "-Register=tksa -Scope=User", profile));
    EXPECT_EQ(run.WaitForExit(), 0) << run.Output();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(3000)) << "it did not wait";
    EXPECT_NE(run.Output().find("Another Typekeeper run is changing the registry; waiting up to 60 s"),
              std::string::npos)
        << run.Output();
    EXPECT_TRUE(UserKeyExists(".tksa"));
  }
  std::ofstream(UserDataOf(profile) + "Typekeeper.ini", std::ios::binary)
      << QuietSettings << "[Options]\r\nScriptLockWaitSeconds=1\r\n";
  {
    TOtherRun other;
    ASSERT_TRUE(other.Held());
    TProgramRun run;
    run.CaptureOutput();
    ASSERT_TRUE(run.Start(Exe(), "-Unregister=tksa -Scope=User", profile));
    EXPECT_EQ(run.WaitForExit(), 4) << run.Output();
    EXPECT_FALSE(run.WindowSeen());
    EXPECT_NE(run.Output().find("Another Typekeeper run is still changing the registry; nothing was done."),
              std::string::npos)
        << run.Output();
    EXPECT_TRUE(UserKeyExists(".tksa"));

    TProgramRun status;
    status.CaptureOutput();
    ASSERT_TRUE(status.Start(Exe(), "-Status=tksa -Scope=User", profile));
    EXPECT_EQ(status.WaitForExit(), 0) << status.Output();
    EXPECT_EQ(status.Output().find("waiting"), std::string::npos) << status.Output();

    other.Kill();
    TProgramRun next;
    next.CaptureOutput();
    ASSERT_TRUE(next.Start(Exe(), "-Unregister=tksa -Scope=User", profile));
    EXPECT_EQ(next.WaitForExit(), 0) << next.Output();
    EXPECT_FALSE(UserKeyExists(".tksa"));
  }
  EXPECT_NE(LogOf(profile).find("A run that was changing the registry ended without finishing."), std::string::npos)
      << LogOf(profile);
}

// Whatever the command line, a run that names -Register, -Unregister or
// -Status is a scripted run and opens no window; a list that names nothing
// (an empty one, only separators, blanks or quotes) or what cannot be an
// extension ends with code 3 and changes nothing: "-Register=" is not
// "-Register", which means every definition.
TEST(Scripting, AnEmptyOrMalformedListEndsWithCodeThreeWithoutAWindowOrAChange) {
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::ofstream(UserDataOf(profile) + "Typekeeper.csv", std::ios::binary) << Definitions;
  {
    TProgramRun run;
    run.CaptureOutput();
    ASSERT_TRUE(run.Start(Exe(), "-Register=tksa -Scope=User", profile));
    ASSERT_EQ(run.WaitForExit(), 0);
  }
  const struct {
    const char* Arguments;
    int Code;
    const char* Line;
  } cases[] = {
      {"-Register=a\"b", 3, "-Register=a\"b: \"a\"b\" cannot be an extension; nothing was done."},
      {"-Register=\"x y -Scope=User", 3, "\"x y -Scope=User\" cannot be an extension"},
      {"-Register= -Scope=User", 3, "-Register=: the list names no definition"},
      {"-Unregister=;;; -Scope=User", 3, "-Unregister=;;;: the list names no definition"},
      {"-Unregister=\" \" -Scope=User", 3, "the list names no definition"},
      {"-Status=", 3, "the list names no definition"},
      // Empty places between names, as a script joins them, are passed over.
      {"-Status=tksb;;tksa -Scope=User", 2, "tksb: not registered"},
      {"-Unregister=tk* -Scope=User", 3, "\"tk*\" cannot be an extension"},
      {"/REGISTER=. -Scope=User", 3, "\".\" cannot be an extension"},
      {"-Status=tksa; -Scope=User", 0, "tksa: registered"},
      // Blanks and quotes around the names are no part of them.
      {"-Status=\" tksa ; \"tksb\" \" -Scope=User", 2, "tksb: not registered"},
  };
  for (const auto& c : cases) {
    const TScriptedRun run = RunScripted(profile, c.Arguments);
    EXPECT_EQ(run.Code, c.Code) << c.Arguments << "\n" << run.Output;
    EXPECT_NE(run.Output.find(c.Line), std::string::npos) << c.Arguments << "\n" << run.Output;
    EXPECT_TRUE(UserKeyExists(".tksa")) << c.Arguments;
    EXPECT_FALSE(UserKeyExists(".tksb")) << c.Arguments;
  }
  TProgramRun run;
  run.CaptureOutput();
  ASSERT_TRUE(run.Start(Exe(), "-Unregister -Scope=User", profile));
  EXPECT_EQ(run.WaitForExit(), 0);
}

// On a console the run's lines show the letters the program has, whatever the
// console's code page: an OEM one took the ANSI byte of an "a" with umlaut for
// another letter.
TEST(Scripting, TheConsoleShowsTheLettersOfTheLines) {
  DWORD mode = 0;
  if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    GTEST_SKIP() << "the test's output is a console: a console of its own would cut it off";
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  std::ofstream(UserDataOf(profile) + "Typekeeper.csv", std::ios::binary) << Definitions;
  // A console of the test's own, handed to the run as its output; the test's
  // own handles come back afterwards.
  struct TOwnConsole {
    HANDLE Saved[3] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)};
    bool Made = (FreeConsole(), AllocConsole() != FALSE);
    ~TOwnConsole() {
      FreeConsole();
      SetStdHandle(STD_INPUT_HANDLE, Saved[0]);
      SetStdHandle(STD_OUTPUT_HANDLE, Saved[1]);
      SetStdHandle(STD_ERROR_HANDLE, Saved[2]);
    }
  } console;
  ASSERT_TRUE(console.Made);
  const HANDLE screen = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));

  TProgramRun run;
  ASSERT_TRUE(run.Start(Exe(), Narrow(L"-Status=\u00e4"), profile));
  EXPECT_EQ(run.WaitForExit(), 3);
  std::wstring shown(static_cast<size_t>(info.dwSize.X) * static_cast<size_t>(info.dwSize.Y), L' ');
  DWORD read = 0;
  ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, shown.data(), static_cast<DWORD>(shown.size()), COORD{0, 0}, &read));
  shown.resize(read);
  shown.erase(shown.find_last_not_of(L' ') + 1);
  EXPECT_NE(shown.find(L"\u00e4: not in the definitions file"), std::wstring::npos) << Narrow(shown);
}

// The window's batches and its undo wait for another run changing the
// registry, under the wait cursor; when it does not end in time the user is
// told and nothing is changed.
TEST(Scripting, TheWindowWaitsForAnotherRunAndChangesNothingWhenItDoesNotEnd) {
  TestApplication();
  ScratchDir dir;
  SetRegRecordFolder(dir.Path());
  SetElevationQuery([] { return false; });
  std::ofstream(dir.File("t.ini"), std::ios::binary) << "[Options]\r\nWindowLockWaitSeconds=1\r\n";
  TDIniFile ini(dir.File("t.ini"));
  MainIni = &ini;
  ClearDefinitions();
  TCheckedDefinition type;
  type.Extension = "tkwlock";
  type.Description = "Lock test";
  type.Icon = "shell32.dll,1";
  type.Actions = {{"Open", "notepad.exe \"%1\""}};
  DefinitionList.push_back(type);
  auto registered = [&] { return IsDefinitionRegistered(type); };
  ScriptedPresenter messages;
  const std::string told = "Another Typekeeper run is changing the registry. Try again when it has finished.";

  static std::function<void(TfTypekeeper&)> step;
  step = [&](TfTypekeeper& w) {
    {
      TOtherRun other;
      w.RegisterAll1->Click();
      ASSERT_EQ(messages.Shown.size(), 1u);
      EXPECT_EQ(messages.Shown[0], told);
      EXPECT_FALSE(registered());
    }
    {
      TOtherRun other(500);  // ends within the wait
      w.RegisterAll1->Click();
      EXPECT_EQ(messages.Shown.size(), 1u);
      EXPECT_TRUE(registered());
    }
    {
      TOtherRun other;
      w.UndoLastChange1->Click();
      ASSERT_EQ(messages.Shown.size(), 2u);
      EXPECT_EQ(messages.Shown[1], told);
      EXPECT_TRUE(registered());
    }
    w.UndoLastChange1->Click();
    EXPECT_FALSE(registered());
    EXPECT_EQ(messages.Shown.size(), 2u);
  };
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
    KillTimer(nullptr, Id);
    if (!fTypekeeper) return;
    step(*fTypekeeper);
    PostMessageA(fTypekeeper->DViewTypekeeper->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  });
  ShowTypekeeper();
  step = nullptr;
  for (TRegScope scope : {rsUser, rsAll}) UnregisterDefinition(type, scope);
  ClearDefinitions();
  MainIni = nullptr;
  SetElevationQuery({});
  SetRegRecordFolder("");
}
