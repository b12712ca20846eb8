#pragma once
// Starts a Windows program as a child process with an environment of its own
// (APPDATA and TEMP pointing into a test folder, so every run is a user of its
// own), finds its windows and waits for it to end.
#include <map>
#include <string>

#include "toolkit/uWinTypes.h"

class TProgramRun {
 public:
  TProgramRun() = default;
  ~TProgramRun();  // ends a program that is still running
  TProgramRun(const TProgramRun&) = delete;
  TProgramRun& operator=(const TProgramRun&) = delete;

  // The next Start gives the program a pipe as its standard output and error,
  // read while WaitForExit waits.
  void CaptureOutput() { FCapture = true; }
  // What the program wrote there, up to its end.
  const std::string& Output() const { return FOutput; }
  // Starts Exe with Arguments; Environment entries replace or add variables.
  // The command line names the program as Typed (as a user or a shell typed
  // it: "Typekeeper", ".\Typekeeper.exe"; the quoted Exe when empty), and
  // the program starts in Folder (the parent's current folder when empty).
  bool Start(const std::string& Exe, const std::string& Arguments,
             const std::map<std::string, std::string>& Environment, const std::string& Typed = {},
             const std::string& Folder = {});
  // The first visible top-level window of the process (tool windows such as
  // the splash aside) with that caption
  // (any caption when empty), waiting up to TimeoutMs; null when none came.
  HWND WaitForWindow(const std::string& Caption, int TimeoutMs = 20000) const;
  // The same for a caption that starts with Prefix.
  HWND WaitForWindowStartingWith(const std::string& Prefix, int TimeoutMs = 20000) const;
  // The main window of a start that opened the file-extension window: that
  // window closed, the main window waited for and brought to the foreground;
  // null when either did not come.
  HWND MainWindowBehindTypes() const;
  // Waits for the end of the process; its exit code, or -1 on time-out.
  // Meanwhile it looks for visible top-level windows of the process.
  int WaitForExit(int TimeoutMs = 20000);
  // WaitForExit saw a visible top-level window of the process (any kind).
  bool WindowSeen() const { return FWindowSeen; }
  bool Running() const;
  // A splash window (a visible layered tool window) of the process is up.
  bool SplashShown() const;
  unsigned long ProcessId() const { return FProcessId; }

 private:
  HWND FindWindowOf(const std::string& Caption, bool Prefix, int TimeoutMs) const;
  void ReadOutput();
  void* FProcess = nullptr;
  void* FOutputPipe = nullptr;  // the read end
  bool FCapture = false;
  std::string FOutput;
  bool FWindowSeen = false;
  unsigned long FProcessId = 0;
};

// The program's message window (found by its caption, the level name): the
// message text as shown, lines ending in "\n"; and a press of its button
// with that caption ("OK", "&Yes"), as a click would. False when the window
// has no such button.
std::string MessageWindowText(HWND Window);
bool PressMessageButton(HWND Window, const std::string& Caption);

// The folder of the built program and its files (Typekeeper.exe, Sample\ ...).
std::string DistDir();
// A profile of its own for a run: APPDATA and TEMP below Folder. The user
// has run the program before with the splash and the automatic update check
// switched off (QuietSettings in the configuration file), so a run opens
// straight into the file-extension window.
std::map<std::string, std::string> UserProfileIn(const std::string& Folder);
// The same for a user who never ran the program: no user data folder yet.
std::map<std::string, std::string> NewUserProfileIn(const std::string& Folder);
// The user data folder of a profile, with a final backslash.
std::string UserDataOf(std::map<std::string, std::string>& Profile);
// The global options that keep a start quiet, as configuration text.
extern const char QuietSettings[];
// A new user's start: the Global Options window is the program's first
// window (nothing else, no message of the update check, comes before it)
// and is answered with OK, as a new user would. False when another window
// came first or the Global Options did not come.
bool PassNewUserStart(TProgramRun& Run);
