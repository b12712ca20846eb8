/*
 * Starts a program as a separate process and lets a test watch it from outside: its windows, its
 * output and its exit code. Start comes first, since the process handle and id it stores are what
 * the other methods work with. Windows are found by enumerating the top-level ones and comparing
 * process ids, and captured output is drained from a pipe while WaitForExit polls. The free
 * functions prepare a user profile to pass to Start as environment, and read or answer the windows
 * that come up.
 */
#include "support/ProgramRun_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

// Builds the block CreateProcess takes: "A=1", zero, "B=2", zero, and one more zero as the end.
// The map's order also gives the sorting by name without case that Windows expects. An override
// named "Path" replaces the value of a parent's "PATH", and the parent's spelling stays.
std::string BuildEnvironmentBlock(const std::map<std::string, std::string>& Overrides) {
  // Keep the parent's variables except those replaced; names compare without case.
  std::map<std::string, std::string, bool (*)(const std::string&, const std::string&)> vars(
      [](const std::string& a, const std::string& b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
  char* block = GetEnvironmentStringsA();
  for (const char* p = block; *p; p += std::strlen(p) + 1) {
    std::string entry(p);
    size_t eq = entry.find('=', 1);  // entries like "=C:=C:\" start with '='
    if (eq == std::string::npos) continue;
    vars[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  FreeEnvironmentStringsA(block);
  for (const auto& [name, value] : Overrides) vars[name] = value;
  std::string result;
  for (const auto& [name, value] : vars) result += name + "=" + value + '\0';
  result += '\0';
  return result;
}

struct FindData {
  DWORD ProcessId;
  const std::string* Caption;
  bool Prefix;
  HWND Found;
};

}  // namespace

TProgramRun::~TProgramRun() {
  if (FProcess) {
    if (Running()) {
      // Termination is only requested here and completes later, hence the wait before the handle
      // is let go.
      TerminateProcess(FProcess, 255);
      WaitForSingleObject(FProcess, 5000);
    }
    CloseHandle(FProcess);
  }
  if (FOutputPipe) CloseHandle(FOutputPipe);
}

bool TProgramRun::Start(const std::string& Exe, const std::string& Arguments,
                        const std::map<std::string, std::string>& Environment, const std::string& Typed,
                        const std::string& Folder) {
  // Typed takes the place of the quoted path as the program sees it in its command line; the file
  // that is run is Exe either way.
  std::string commandLine = (Typed.empty() ? "\"" + Exe + "\"" : Typed) + (Arguments.empty() ? "" : " " + Arguments);
  std::string env = BuildEnvironmentBlock(Environment);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcess takes the command line as a non-const pointer, so it gets a writable copy with
  // its own ending zero.
  std::vector<char> cmd(commandLine.begin(), commandLine.end());
  cmd.push_back('\0');
  HANDLE write = nullptr;
  if (FCapture) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read = nullptr;
    if (!CreatePipe(&read, &write, &sa, 0)) return false;
    // The security attributes make both ends inheritable; the child is to get the write end alone.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    FOutputPipe = read;
    FOutput.clear();
    si.dwFlags |= STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = write;
  }
  const bool started = CreateProcessA(Exe.c_str(), cmd.data(), nullptr, nullptr, FCapture, 0, env.data(),
                                      Folder.empty() ? nullptr : Folder.c_str(), &si, &pi);
  // The child holds its own copy; the pipe ends when the child does.
  if (write) CloseHandle(write);
  // On failure the read end stays in FOutputPipe, and the destructor closes it.
  if (!started) return false;
  CloseHandle(pi.hThread);
  FProcess = pi.hProcess;
  FProcessId = pi.dwProcessId;
  return true;
}

HWND TProgramRun::WaitForWindow(const std::string& Caption, int TimeoutMs) const {
  return FindWindowOf(Caption, false, TimeoutMs);
}

HWND TProgramRun::WaitForWindowStartingWith(const std::string& Prefix, int TimeoutMs) const {
  return FindWindowOf(Prefix, true, TimeoutMs);
}

HWND TProgramRun::MainWindowBehindTypes() const {
  // The trailing space keeps this from matching the main window, whose caption is exactly
  // "Typekeeper". Closing the first window comes before waiting for the second.
  HWND types = WaitForWindowStartingWith("Typekeeper ");
  if (!types) return nullptr;
  PostMessageA(types, WM_CLOSE, 0, 0);
  HWND main = WaitForWindow("Typekeeper");
  if (!main) return nullptr;
  SetForegroundWindow(main);
  // Up to 100 waits of 50 ms, about 5 seconds. Keys sent by SendInput go to the foreground window,
  // so a main window that did not get there counts as a failure.
  for (int wait = 0; wait < 100 && GetForegroundWindow() != main; ++wait) Sleep(50);
  return GetForegroundWindow() == main ? main : nullptr;
}

// Looks at least once, even with a TimeoutMs of 0, then about every 100 ms until a window matches,
// the program ends or the time is up. The callback captures nothing, so what it looks for and what
// it finds travel through the LPARAM.
HWND TProgramRun::FindWindowOf(const std::string& Caption, bool Prefix, int TimeoutMs) const {
  DWORD start = GetTickCount();
  for (;;) {
    FindData data{FProcessId, &Caption, Prefix, nullptr};
    EnumWindows(
        [](HWND Wnd, LPARAM Param) CALLBACK -> BOOL {
          auto* d = reinterpret_cast<FindData*>(Param);
          DWORD pid = 0;
          GetWindowThreadProcessId(Wnd, &pid);
          if (pid != d->ProcessId || !IsWindowVisible(Wnd)) return TRUE;
          // Nameless tool windows (the splash, tips) are not where a user
          // works; a named one (Global Options) is asked for by its name.
          if (d->Caption->empty() && (GetWindowLongA(Wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) return TRUE;
          char text[256] = {};
          GetWindowTextA(Wnd, text, sizeof text);
          // An empty caption accepts any window that got this far; otherwise the text must be
          // equal, or begin with the prefix.
          const bool match =
              d->Prefix ? std::string_view(text).starts_with(*d->Caption) : d->Caption->empty() || *d->Caption == text;
          if (!match) return TRUE;
          d->Found = Wnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&data));
    if (data.Found) return data.Found;
    if (!Running() || static_cast<int>(GetTickCount() - start) > TimeoutMs) return nullptr;
    Sleep(100);
  }
}

void TProgramRun::ReadOutput() {
  DWORD available = 0;
  // ReadFile on an empty pipe would block until the child writes, so the peek comes first and no
  // more than the available bytes are asked for. Without a capture pipe the loop does not run.
  while (FOutputPipe && PeekNamedPipe(FOutputPipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char buffer[4096];
    DWORD read = 0;
    if (!ReadFile(FOutputPipe, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0) break;
    FOutput.append(buffer, read);
  }
}

// Gives -1 when nothing was started or the time ran out, and leaves the program running in the
// latter case. While waiting it collects output and notes in FWindowSeen whether a visible window
// of the process turned up.
int TProgramRun::WaitForExit(int TimeoutMs) {
  if (!FProcess) return -1;
  const DWORD start = GetTickCount();
  for (;;) {
    // Short steps: a window that flashes up is still seen, and a full pipe
    // never blocks the program.
    const DWORD waited = WaitForSingleObject(FProcess, 20);
    // Read after the wait and before its result is used, so what the program wrote just before it
    // ended is collected too.
    ReadOutput();
    EnumWindows(
        [](HWND Wnd, LPARAM Param) CALLBACK -> BOOL {
          auto* run = reinterpret_cast<TProgramRun*>(Param);
          DWORD pid = 0;
          GetWindowThreadProcessId(Wnd, &pid);
          if (pid == run->FProcessId && IsWindowVisible(Wnd)) run->FWindowSeen = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    if (waited == WAIT_OBJECT_0) break;
    if (static_cast<int>(GetTickCount() - start) > TimeoutMs) return -1;
  }
  ReadOutput();
  DWORD code = 0;
  GetExitCodeProcess(FProcess, &code);
  return static_cast<int>(code);
}

bool TProgramRun::SplashShown() const {
  struct Find {
    unsigned long Pid;
    bool Found;
  } find{FProcessId, false};
  EnumWindows(
      [](HWND Wnd, LPARAM Param) CALLBACK -> BOOL {
        auto* f = reinterpret_cast<Find*>(Param);
        DWORD pid = 0;
        GetWindowThreadProcessId(Wnd, &pid);
        const LONG ex = GetWindowLongA(Wnd, GWL_EXSTYLE);
        // The splash is known by its styles, layered and tool window together, not by a caption.
        // Found is set anew for each window, but the enumeration stops at the first true, so a
        // later window cannot undo it.
        f->Found = pid == f->Pid && IsWindowVisible(Wnd) && (ex & WS_EX_LAYERED) && (ex & WS_EX_TOOLWINDOW);
        return !f->Found;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.Found;
}

// A process handle is signalled once the process has ended, so a zero wait that times out means it
// still runs.
bool TProgramRun::Running() const { return FProcess && WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT; }

std::string MessageWindowText(HWND Window) {
  HWND memo = FindWindowExA(Window, nullptr, "RichEdit20W", nullptr);
  if (!memo) return {};
  // GetWindowText gives another process's control only its creation text:
  // the control itself answers WM_GETTEXT.
  DWORD_PTR length = 0;
  SendMessageTimeoutA(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  // One more than the length, since WM_GETTEXT counts the ending zero in the buffer size but not
  // in its answer; the resize below drops it.
  std::string text(length + 1, '\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutA(memo, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &got);
  text.resize(got);
  std::string lines;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both a lone CR and a CR LF pair come out as one line feed: "a\rb\r\nc" becomes "a\nb\nc".
    if (text[i] != '\r')
      lines += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n')
      lines += '\n';
  }
  return lines;
}

bool PressMessageButton(HWND Window, const std::string& Caption) {
  HWND button = FindWindowExA(Window, nullptr, "Button", Caption.c_str());
  if (!button) return false;
  // Posted, so the call returns without waiting for what the button does. True means that the
  // button was found.
  PostMessageA(button, BM_CLICK, 0, 0);
  return true;
}

std::string DistDir() { return std::filesystem::path(TK_DIST_DIR).make_preferred().string() + "\\"; }

const char QuietSettings[] =
    "[Global Options]\r\nShowSplashScreenWhenApplicationStarts=0\r\nAutomaticallyCheckForUpdate=0\r\n";

// Folder must end with a backslash, as the names are simply appended. No settings file is written,
// so the program starts as for a new user.
std::map<std::string, std::string> NewUserProfileIn(const std::string& Folder) {
  std::filesystem::create_directories(Folder + "AppData");
  std::filesystem::create_directories(Folder + "Temp");
  return {{"APPDATA", Folder + "AppData"}, {"TEMP", Folder + "Temp"}, {"TMP", Folder + "Temp"}};
}

std::string UserDataOf(std::map<std::string, std::string>& Profile) {
  // Indexing a map can insert, which is why Profile is not const.
  return Profile["APPDATA"] + "\\Korvane\\Typekeeper\\";
}

std::map<std::string, std::string> UserProfileIn(const std::string& Folder) {
  auto profile = NewUserProfileIn(Folder);
  const std::string userData = UserDataOf(profile);
  std::filesystem::create_directories(userData);
  // Binary mode keeps the CR LF pairs as they are. The temporary stream closes at the end of the
  // statement, so the file is complete before the program can be started.
  std::ofstream(userData + "Typekeeper.ini", std::ios::binary) << QuietSettings;
  return profile;
}

bool PassNewUserStart(TProgramRun& Run) {
  // The Global Options come first, before any other window of the program:
  // the user is asked before anything is done on the network. OK takes the
  // options as they are shown.
  for (int wait = 0; wait < 300; ++wait) {
    // The timeout of 0 keeps each look short, so that the check for other windows below gets its
    // turn.
    if (HWND options = Run.WaitForWindow("Global Options", 0)) {
      // Enter: the form gives IDOK to its default button, OK.
      PostMessageA(options, WM_COMMAND, IDOK, 0);
      // The message is only posted, so success is judged by the window going away, within about 5
      // seconds.
      for (int gone = 0; gone < 100 && IsWindow(options); ++gone) Sleep(50);
      return !IsWindow(options);
    }
    // An empty caption stands for any visible window of the program except tool windows, so the
    // splash does not count as coming first.
    if (HWND other = Run.WaitForWindow("", 0)) {
      char caption[256] = {};
      GetWindowTextA(other, caption, sizeof caption);
      ADD_FAILURE() << "\"" << caption << "\" came before the Global Options";
      return false;
    }
    if (!Run.Running()) return false;
    Sleep(100);
  }
  return false;
}
