/*
 * Hands files, folders and addresses to the Windows shell without holding up the caller. ShellOpen
 * and ShellEdit log the request and start a TShellExecute thread, whose loop calls the shell until
 * it succeeds or the user gives up. A failing result goes through ShellResultToErrorCode, so that
 * the question and the log get a system error code. ShellEdit also lets the thread fall back on
 * the text editor, whose command line is built with QuoteArgument.
 */
#include "app/uAPI.h"

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include "app/uFolders.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "platform/uEnvironment.h"
#include "platform/win32/uWideText_win32.h"
#include "toolkit/uThread.h"

namespace {

// Starts the system's text editor on FileName: 0, or the system's error code.
uint32_t StartTextEditor(const std::string& FileName) {
  // The system may write into the command line it is given.
  std::wstring commandLine = Wide(TextEditorCommandLine(FileName));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // With no application name given, the system takes the program from the first word of the
  // command line, so a path with spaces has to be quoted there.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return GetLastError();
  // Nothing waits for the editor. Closing the two handles leaves it running, and keeping them
  // would leak both for every start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

bool IsMissingAssociation(intptr_t Result) { return Result == SE_ERR_NOASSOC || Result == SE_ERR_ASSOCINCOMPLETE; }

// Owns copies of its strings, because ShellOpen and ShellEdit return while the thread may still be
// using them.
class TShellExecute : public TNewThread {
 public:
  TShellExecute(std::string FileName, std::string Parameters, bool EditorFallback)
      : FFileName(std::move(FileName)), FParameters(std::move(Parameters)), FEditorFallback(EditorFallback) {}

 protected:
  void Execute() override {
    for (;;) {
      const std::string expanded = ExpandEnvVars(FFileName);
      const std::wstring file = Wide("\"" + expanded + "\"");
      const std::wstring parameters = Wide(FParameters);
      auto result = reinterpret_cast<intptr_t>(ShellExecuteW(
          nullptr, L"open", file.c_str(), parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL));
      // ShellExecuteW reports success as a value above 32; it is not a real instance handle.
      if (result > 32) return;
      auto code = static_cast<uint32_t>(ShellResultToErrorCode(result));
      if (FEditorFallback && IsMissingAssociation(result)) {
        MainLogAdd("No program is associated with " + expanded + ": " + TextEditorCommandLine(expanded), mlDebug);
        // The editor's own error replaces the shell's, so a failed fallback is reported with the
        // reason the editor did not start.
        code = StartTextEditor(expanded);
        if (code == 0) return;
      }
      // Only the main thread asks; once the program is ending nobody can
      // answer, and the failure is only logged.
      bool retry = false;
      if (!Synchronize([&] { retry = IOErrorRetry(FFileName, code); }))
        MainLogAdd(ErrorCodeToStr(code) + ": " + FFileName, mlError);
      if (!retry) return;
    }
  }

 private:
  std::string FFileName;
  std::string FParameters;
  bool FEditorFallback;
};

}  // namespace

unsigned long ShellResultToErrorCode(intptr_t Result) {
  switch (Result) {
    // 0 has to be translated, since as a system error code it would mean success.
    case 0: return ERROR_OUTOFMEMORY;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    // These values are the same in both numberings: 2 stays 2, file not found, while SE_ERR_SHARE,
    // 26, had to become 32 above.
    default: return static_cast<unsigned long>(Result);  // file or path not found, access denied, bad format ...
  }
}

void ShellOpen(const std::string& FileName, const std::string& Parameters) {
  MainLogAdd("ShellExecute " + FileName + " " + Parameters, mlDebug);
  (new TShellExecute(FileName, Parameters, false))->Start();
}

void ShellEdit(const std::string& FileName) {
  MainLogAdd("ShellExecute " + FileName + " ", mlDebug);
  (new TShellExecute(FileName, {}, true))->Start();
}

std::string QuoteArgument(const std::string& Argument) {
  std::string quoted = "\"";
  // Backslashes are counted and held back until the next character shows whether they need
  // doubling. In a\"b the one before the quote becomes three, two for itself and one to escape the
  // quote; in a\b it stays single.
  size_t backslashes = 0;
  for (char c : Argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double only before a quote.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string TextEditorCommandLine(const std::string& FileName) {
  wchar_t folder[MAX_PATH] = {};
  // The result is 0 on failure and the needed size when the buffer is too small, so a length
  // counts just when it lies between 0 and MAX_PATH.
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  std::string editor = (n > 0 && n < MAX_PATH ? Narrow(std::wstring_view(folder, n)) : WindowsFolder() + "\\system32");
  if (!editor.empty() && editor.back() != '\\') editor += '\\';
  return QuoteArgument(editor + "notepad.exe") + " " + QuoteArgument(FileName);
}

std::string LocalHomepageFileName() { return ExeDir + "ReadMe\\index.html"; }

void OpenLocalHomepage() { ShellOpen(LocalHomepageFileName()); }

void OpenWebHomepage() { ShellOpen(GetProjectInfo(piWeb)); }
