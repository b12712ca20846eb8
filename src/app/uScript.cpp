#include "app/uScript.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/uCommon.h"
#include "app/uDefinitionList.h"
#include "app/uFolders.h"
#include "app/uMultiIns.h"
#include "app/uRegisterScope.h"
#include "config/uParams.h"
#include "definitions/uDefinitionCheck.h"
#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uProjectInfo.h"
#include "platform/uEnvironment.h"
#include "platform/win32/uWideText_win32.h"
#include "registry/uRegBatch.h"
#include "registry/uRegLock.h"
#include "registry/uRegWriter.h"
#include "text/uCharset.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"

namespace {

enum TScriptAction { saNone, saRegister, saUnregister, saStatus };

// What the command line asked for; the handlers only record it.
struct TScriptRequest {
  TScriptAction Action = saNone;
  std::vector<std::string> Names;  // empty: every definition
  bool ScopeGiven = false;
  TRegScope Scope = rsUser;
  bool Help = false;
  std::string Fault;  // a parameter value that cannot be used
  int FaultCode = secNotDone;
};
TScriptRequest Request;

// The switches of a scripted run, in the order the help lists them.
constexpr TScriptAction Actions[] = {saUnregister, saRegister, saStatus};
const char* ActionName(TScriptAction Action) {
  return Action == saRegister ? "Register" : Action == saUnregister ? "Unregister" : "Status";
}

// The output of a GUI-subsystem program: the handle it was given (a pipe or
// file), else the console of the parent, attached once.
HANDLE ConsoleOutput() {
  static HANDLE Output = [] {
    HANDLE given = GetStdHandle(STD_OUTPUT_HANDLE);
    if (given && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN) return given;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return INVALID_HANDLE_VALUE;
    return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }();
  return Output;
}

// A console is given wide text, which it shows whatever its code page; a file
// or pipe gets the program's own bytes.
void ConsoleText(const std::string& Text) {
  HANDLE output = ConsoleOutput();
  if (output == INVALID_HANDLE_VALUE) return;
  DWORD written = 0, mode = 0;
  if (GetFileType(output) == FILE_TYPE_CHAR && GetConsoleMode(output, &mode)) {
    const std::wstring text = Wide(Text);
    if (WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return;
  }
  WriteFile(output, Text.data(), static_cast<DWORD>(Text.size()), &written, nullptr);
}

// One line on the console and in the log.
void ScriptLine(const std::string& Text, TMessageLevel Level = mlInformation) {
  ConsoleText(Text + "\r\n");
  MainLogAdd(Text, Level);
}

// Messages of a scripted run go to the console; nobody is there to answer.
class TConsolePresenter : public TMessagePresenter {
 public:
  bool Visible() const override { return false; }
  size_t Present(size_t Index) override {
    const TMessageRecord& message = MessageList[Index];
    ConsoleText(DisplayText(Translate(message.Text), message.Args).Text + "\r\n");
    return Index;
  }
};

// No file name, so no extension, holds these.
bool CannotBeExtension(const std::string& Name) {
  return std::any_of(Name.begin(), Name.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
  });
}

// The names of a list ("ext;ext..."), each without the blanks and quotes
// around it (a shell leaves them: "-Register=\"a\";b"); Fault says why the
// list cannot be acted on. Empty places between separators are passed over
// ("txt;" as a script joins names), but a list without any name is a fault,
// not every definition: a script's list that came out empty must not change
// everything.
std::vector<std::string> SplitNames(const std::string& List, std::string& Fault) {
  std::vector<std::string> names;
  std::string bad;
  size_t start = 0;
  while (start <= List.size()) {
    size_t end = List.find(';', start);
    if (end == std::string::npos) end = List.size();
    std::string name = List.substr(start, end - start);
    const size_t first = name.find_first_not_of(" \t\"");
    name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(" \t\"") - first + 1);
    start = end + 1;
    if (name.empty()) continue;
    if (bad.empty() && (name == "." || CannotBeExtension(name))) bad = name;
    names.push_back(std::move(name));
  }
  if (!bad.empty())
    Fault = "\"" + bad + "\" cannot be an extension";
  else if (names.empty())
    Fault = "the list names no definition (without \"=\" every definition is meant)";
  return names;
}

// The first fault of the command line is the one told.
void SetFault(const std::string& Fault, int Code = secNotDone) {
  if (!Request.Fault.empty()) return;
  Request.Fault = Fault;
  Request.FaultCode = Code;
}

// Rest: the switch's text after its name; "" (no list) means every definition.
void RecordAction(TScriptAction Action, const std::string& Rest) {
  if (Request.Action != saNone && Request.Action != Action) SetFault("Only one of -Register, -Unregister and -Status.");
  Request.Action = Action;
  if (Rest.empty()) return;
  std::string fault;
  for (std::string& name : SplitNames(Rest.substr(1), fault)) Request.Names.push_back(std::move(name));
  if (!fault.empty())
    SetFault("-" + std::string(ActionName(Action)) + Rest + ": " + fault + "; nothing was done.", secUnknownName);
}

// Folder and Directory exactly; an extension without case and leading dot.
bool NameMatches(const std::string& Name, const TDefinition& Type) {
  if (IsShellFolderType(Name) || IsShellFolderType(Type.Extension)) return Name == Type.Extension;
  std::string_view name = Name;
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  return UpperCaseText(name) == UpperCaseText(Type.Extension);
}

// The rows the request names, in file order; names not in the file go to
// Unknown.
std::vector<size_t> NamedRows(std::vector<std::string>& Unknown) {
  std::vector<size_t> rows;
  std::vector<bool> taken(DefinitionList.size(), false);
  if (Request.Names.empty()) {
    for (size_t i = 0; i < DefinitionList.size(); ++i) rows.push_back(i);
    return rows;
  }
  for (const std::string& name : Request.Names) {
    bool found = false;
    for (size_t i = 0; i < DefinitionList.size(); ++i) {
      if (!NameMatches(name, DefinitionList[i])) continue;
      found = true;
      if (!taken[i]) rows.push_back(i);
      taken[i] = true;
    }
    if (!found) Unknown.push_back(name);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The scopes whose own keys hold the definition; none when its extension
// cannot name keys.
unsigned ScopesOf(const TCheckedDefinition& Definition) {
  if (RefusedDefinition(Definition, TRegJob::Unregister)) return 0;
  if (!IsDefinitionRegistered(Definition)) return 0;
  return RegisteredScopes(Definition);
}

std::string ScopesText(unsigned Scopes) {
  if (Scopes == (rsfUser | rsfAll)) return "current user and all users";
  return Scopes == rsfAll ? "all users" : "current user";
}

// Registers, unregisters or checks the rows; true when every one ended in
// the asked state.
bool RunRows(const std::vector<size_t>& Rows) {
  const unsigned asked = Request.ScopeGiven ? (Request.Scope == rsAll ? rsfAll : rsfUser) : (rsfUser | rsfAll);
  bool allDone = true;
  if (Request.Action == saStatus) {
    for (size_t row : Rows) {
      const TCheckedDefinition& t = DefinitionList[row];
      const unsigned scopes = ScopesOf(t) & asked;
      allDone &= scopes != 0;
      ScriptLine(t.Extension + ": " + (scopes ? "registered (" + ScopesText(scopes) + ")" : "not registered"));
    }
    return allDone;
  }
  const TRegJob job = Request.Action == saRegister ? TRegJob::Register : TRegJob::Unregister;
  const TRegScope scope = Request.ScopeGiven ? Request.Scope : RegisterScope();
  const unsigned scopeBit = scope == rsAll ? rsfAll : rsfUser;
  // Nobody watches or stops a scripted batch: its lines come at the end.
  class TNoProgress : public TRegBatchProgress {
    bool Step(size_t, size_t) override { return true; }
  } progress;
  const TRegBatchRun run = RunRegBatch(job, scope, DefinitionList, Rows, progress);
  if (!run.BackedUp) {
    ScriptLine("Nothing changed: the backup of the registry could not be saved.", mlError);
    return false;
  }
  const std::vector<bool>& refused = run.Refused;
  const std::string where = scope == rsAll ? " for all users" : " for the current user";
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TCheckedDefinition& t = DefinitionList[Rows[i]];
    if (refused[i]) {
      allDone = false;
      ScriptLine(t.Extension + ": refused: " + DefinitionErrors(t.Problems), mlWarning);
      continue;
    }
    const bool held = (ScopesOf(t) & scopeBit) != 0;
    const bool done = job == TRegJob::Register ? held : !held;
    allDone &= done;
    std::string state;
    if (job == TRegJob::Register)
      state = done ? "registered" + where : "not registered" + where + " (registering failed)";
    else
      state = done ? "unregistered" + where : "still registered" + where + " (unregistering failed)";
    ScriptLine(t.Extension + ": " + state, done ? mlInformation : mlWarning);
  }
  return allDone;
}

int RunRequest() {
  if (Request.Help) {
    // Started from a shortcut or Explorer there is no console to print on:
    // the help shows in a box of the system instead.
    if (ConsoleOutput() == INVALID_HANDLE_VALUE)
      MessageBoxW(nullptr, Wide(ParametersText()).c_str(), Wide(GetProjectInfo(piProductName)).c_str(),
                  MB_OK | MB_ICONINFORMATION);
    else
      ConsoleText(ParametersText(true) + "\r\n");
    return secDone;
  }
  if (!Request.Fault.empty()) {
    ScriptLine(Request.Fault, mlError);
    return Request.FaultCode;
  }
  // From before the record is read until the batch has ended; -Status only reads.
  std::optional<TRegChangeLock> lock;
  if (Request.Action != saStatus) {
    lock.emplace(0);
    if (!lock->Held()) {
      const uint32_t wait = ScriptLockWait();
      ScriptLine("Another Typekeeper run is changing the registry; waiting up to " + std::to_string(wait / 1000) +
                 " s for it to end.");
      if (!lock->Wait(wait)) {
        ScriptLine("Another Typekeeper run is still changing the registry; nothing was done.", mlError);
        return secOtherInstance;
      }
    }
  }
  LoadDefinitionList(DefinitionsFileName);
  std::vector<std::string> unknown;
  const std::vector<size_t> rows = NamedRows(unknown);
  for (const std::string& name : unknown) ScriptLine(name + ": not in the definitions file", mlWarning);
  const bool done = RunRows(rows);
  if (!unknown.empty()) return secUnknownName;
  return done ? secDone : secNotDone;
}

}  // namespace

void RegisterScriptParams() {
  // Switches: "-Register=" must not reach the handler as "-Register" does.
  for (TScriptAction action : Actions) {
    const char* description =
        action == saRegister     ? "Registers the definitions (=ext;ext...: only those) without a window"
        : action == saUnregister ? "Unregisters the definitions (=ext;ext...: only those) without a window"
                                 : "Tells whether the definitions (=ext;ext...: only those) are registered";
    RegisterSwitch(ActionName(action), description,
                   [action](const std::string& Rest, int) { RecordAction(action, Rest); });
  }
  RegisterParam("Scope", "=User or =All: where -Register, -Unregister and -Status work",
                [](const std::string& Value, int) {
                  Request.ScopeGiven = true;
                  if (SameTextAscii(Value, "User"))
                    Request.Scope = rsUser;
                  else if (SameTextAscii(Value, "All"))
                    Request.Scope = rsAll;
                  else
                    SetFault("-Scope takes User or All, not \"" + Value + "\".");
                });
}

bool IsScriptedRun(std::string_view CommandLine) {
  // The tokens and the test the parameters take: whatever makes the run
  // script's parse act makes it a scripted run, however it is quoted.
  for (const std::string& token : CommandLineTokens(CommandLine))
    for (TScriptAction action : Actions)
      if (IsSwitchToken(token, ActionName(action))) return true;
  return false;
}

int RunScript() {
  // The running instance's log and settings stay its own: nothing is
  // opened, nothing handed over.
  if (OtherInstanceRuns()) {
    ConsoleText("Another instance of Typekeeper is running; close it and start again.\r\n");
    return secOtherInstance;
  }
  TConsolePresenter presenter;
  SetMessagePresenter(&presenter);
  Request = {};
  // The table of a window run ("Log" first), so that the help lists every parameter.
  StartLogAndSettings();
  RegisterCommonParams([](const std::string&, int) { Request.Help = true; });
  // The work starts once the whole command line is read.
  ReadCommandLine(ProcessCommandLine());
  const int code = RunRequest();
  MainLogAdd("Scripted run ends with exit code " + std::to_string(code), mlInformation);
  DefinitionList.clear();
  FreeLogAndSettings();
  ClearParams();
  SetMessagePresenter(nullptr);
  return code;
}
