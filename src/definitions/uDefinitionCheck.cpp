#include "definitions/uDefinitionCheck.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "diag/uMsg.h"
#include "text/uTranslate.h"

namespace {

// The registry's longest key name.
constexpr size_t MaxKeyName = 255;

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20; }

bool HasControl(const std::string& Text) { return std::any_of(Text.begin(), Text.end(), IsControl); }

// A control character other than a tab, which a command line takes for a
// blank and a text shows as one. A line break gets into a cell only through
// a quote spanning lines in the file, most often one left open that took the
// rows after it into the cell.
bool HasControlButTab(const std::string& Text) {
  return std::any_of(Text.begin(), Text.end(), [](char c) { return IsControl(c) && c != '\t'; });
}

bool HasBackslash(const std::string& Name) { return Name.find('\\') != std::string::npos; }

std::string Lower(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

// Names that would put the definition on a shell class instead of an
// extension: every file ("*"), the COM classes, or no key of an extension at all.
bool NamesShellClass(const std::string& Extension) {
  return Extension.find_first_of(" \t") != std::string::npos || Extension == "*" || Lower(Extension) == "clsid" ||
         Extension.find("..") != std::string::npos;
}

void Add(std::vector<TDefinitionProblem>& Problems, TDefinitionSeverity Severity, TDefinitionField Field,
         const std::string& Reason, const std::vector<std::string>& Args = {}) {
  Problems.push_back({Severity, Field, ReplaceArgs(Reason, Args)});
}

void CheckExtension(const std::string& Extension, std::vector<TDefinitionProblem>& Problems) {
  // The longest key the extension names is its type key, "<extension>file".
  constexpr size_t MaxExtension = MaxKeyName - 4;
  if (Extension.empty()) {
    Add(Problems, dsError, dfExtension, Translate("The extension is empty."));
  } else if (HasControl(Extension)) {
    Add(Problems, dsError, dfExtension, Translate("The extension holds a line break or another control character."));
  } else if (HasBackslash(Extension)) {
    Add(Problems, dsError, dfExtension, Translate("The extension cannot be a registry key name."));
  } else if (Extension.size() > MaxExtension) {
    Add(Problems, dsError, dfExtension,
        Translate("The extension has more than %1 characters: its type key, the extension and file, would be longer "
                  "than the %2 characters a registry key name may have."),
        {NumberArg(static_cast<int64_t>(MaxExtension)), NumberArg(static_cast<int64_t>(MaxKeyName))});
  } else if (Extension[0] == '.') {
    Add(Problems, dsError, dfExtension, Translate("Write the extension without its leading dot."));
  } else if (NamesShellClass(Extension)) {
    Add(Problems, dsError, dfExtension, Translate("%1 names a shell class, not an extension."), {Extension});
  }
}

// The program of a command: the first token, quoted or up to the first blank.
std::string ProgramOf(const std::string& Command) {
  const size_t start = Command.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  if (Command[start] == '"') {
    const size_t end = Command.find('"', start + 1);
    return Command.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
  }
  const size_t end = Command.find_first_of(" \t", start);
  return Command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A "%1" outside quotes: a file name with blanks reaches the program as several arguments.
bool HasUnquotedFileArgument(const std::string& Command) {
  bool quoted = false;
  for (size_t i = 0; i < Command.size(); ++i) {
    if (Command[i] == '"')
      quoted = !quoted;
    else if (!quoted && Command.compare(i, 2, "%1") == 0)
      return true;
  }
  return false;
}

// The action's key name: the action name without blanks, as it is registered.
std::string Verb(std::string Action) {
  Action.erase(std::remove(Action.begin(), Action.end(), ' '), Action.end());
  return Action;
}

void CheckAction(const TDefinitionAction& Action, const TDefinitionProbe& Probe,
                 std::vector<TDefinitionProblem>& Problems) {
  const bool noAction = Action.Name.find_first_not_of(' ') == std::string::npos;
  if (noAction && !Action.Command.empty())
    Add(Problems, dsError, dfAction, Translate("A command without an action name."));
  else if (!noAction && Action.Command.empty())
    Add(Problems, dsError, dfCommand, Translate("An action without a command."));
  if (!noAction) {
    if (HasControl(Action.Name))
      Add(Problems, dsError, dfAction, Translate("The action name holds a line break or another control character."));
    else if (HasBackslash(Action.Name))
      Add(Problems, dsError, dfAction, Translate("The action name cannot be a registry key name."));
    else if (Verb(Action.Name).size() > MaxKeyName)
      Add(Problems, dsError, dfAction,
          Translate("The action name has more than %1 characters without its blanks, more than a registry key name "
                    "may have."),
          {NumberArg(static_cast<int64_t>(MaxKeyName))});
  }
  if (Action.Command.empty()) return;
  // The shell runs the command as one command line: what follows a line
  // break would only be arguments of its program.
  if (HasControlButTab(Action.Command)) {
    Add(Problems, dsError, dfCommand, Translate("The command holds a line break or another control character."));
    return;
  }
  const std::string program = ProgramOf(Probe.Expand(Action.Command));
  // "%1" as the program: the file runs itself.
  const bool fileItself = program == "%1" || program == "%L" || program == "%l";
  if (!program.empty() && !fileItself && !Probe.FileFound(program))
    Add(Problems, dsError, dfCommand, Translate("The program %1 does not exist."), {program});
  if (HasUnquotedFileArgument(Action.Command))
    Add(Problems, dsWarning, dfCommand,
        Translate("The command's %1 is not in quotes: a file name with blanks would break it."), {"%1"});
}

// The shell shows a description on one line, so a line break in it is never
// meant, and most often holds the rows a quote left open took.
void CheckDescription(const std::string& Description, std::vector<TDefinitionProblem>& Problems) {
  if (HasControlButTab(Description))
    Add(Problems, dsError, dfDescription,
        Translate("The description holds a line break or another control character."));
}

void CheckIcon(const std::string& Icon, const TDefinitionProbe& Probe, std::vector<TDefinitionProblem>& Problems) {
  if (Icon.empty()) return;
  // No file name holds one.
  if (HasControl(Icon)) {
    Add(Problems, dsError, dfIcon, Translate("The icon holds a line break or another control character."));
    return;
  }
  std::string file = Probe.Expand(Icon);
  const size_t comma = file.rfind(',');  // the icon's index follows it
  if (comma != std::string::npos) file.erase(comma);
  file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
  if (!file.empty() && !Probe.FileFound(file))
    Add(Problems, dsError, dfIcon, Translate("The icon file %1 does not exist."), {file});
}

// Two definitions of one extension write the same type key: the later
// description and icon win without a word.
void CheckDuplicates(const std::vector<const TDefinition*>& Definitions,
                     std::vector<std::vector<TDefinitionProblem>>& Problems) {
  std::unordered_map<std::string, size_t> first;
  std::vector<bool> told(Definitions.size(), false);
  auto tell = [&](size_t Index, size_t Other) {
    if (told[Index]) return;
    told[Index] = true;
    Add(Problems[Index], dsWarning, dfExtension,
        Translate("The extension is on line %1 too, with another description or icon."),
        {NumberArg(Definitions[Other]->Line)});
  };
  for (size_t i = 0; i < Definitions.size(); ++i) {
    const TDefinition& d = *Definitions[i];
    if (d.Extension.empty()) continue;
    const auto [at, added] = first.emplace(Lower(d.Extension), i);
    if (added) continue;
    const TDefinition& a = *Definitions[at->second];
    if (a.Description == d.Description && a.Icon == d.Icon) continue;
    tell(i, at->second);
    tell(at->second, i);
  }
}

std::vector<std::vector<TDefinitionProblem>> CheckAll(const std::vector<const TDefinition*>& Definitions,
                                                      const TDefinitionProbe& Probe) {
  std::vector<std::vector<TDefinitionProblem>> problems(Definitions.size());
  for (size_t i = 0; i < Definitions.size(); ++i) {
    const TDefinition& d = *Definitions[i];
    CheckExtension(d.Extension, problems[i]);
    CheckDescription(d.Description, problems[i]);
    CheckIcon(d.Icon, Probe, problems[i]);
    for (const TDefinitionAction& action : d.Actions) CheckAction(action, Probe, problems[i]);
  }
  CheckDuplicates(Definitions, problems);
  return problems;
}

template <class T>
std::vector<const TDefinition*> Pointers(const std::vector<T>& Definitions) {
  std::vector<const TDefinition*> pointers;
  pointers.reserve(Definitions.size());
  for (const T& d : Definitions) pointers.push_back(&d);
  return pointers;
}

}  // namespace

std::vector<std::vector<TDefinitionProblem>> CheckDefinitions(const std::vector<TDefinition>& Definitions,
                                                              const TDefinitionProbe& Probe) {
  return CheckAll(Pointers(Definitions), Probe);
}

void CheckDefinitions(std::vector<TCheckedDefinition>& Definitions, const TDefinitionProbe& Probe) {
  auto problems = CheckAll(Pointers(Definitions), Probe);
  for (size_t i = 0; i < Definitions.size(); ++i) Definitions[i].Problems = std::move(problems[i]);
}

bool HasDefinitionError(const std::vector<TDefinitionProblem>& Problems) {
  return std::any_of(Problems.begin(), Problems.end(),
                     [](const TDefinitionProblem& p) { return p.Severity == dsError; });
}

bool HasExtensionError(const std::vector<TDefinitionProblem>& Problems) {
  return std::any_of(Problems.begin(), Problems.end(),
                     [](const TDefinitionProblem& p) { return p.Severity == dsError && p.Field == dfExtension; });
}

std::string DefinitionReasons(const std::vector<TDefinitionProblem>& Problems) {
  std::string text;
  for (const TDefinitionSeverity severity : {dsError, dsWarning})
    for (const TDefinitionProblem& p : Problems)
      if (p.Severity == severity) text += (text.empty() ? "" : "\n") + p.Reason;
  return text;
}

std::string DefinitionErrors(const std::vector<TDefinitionProblem>& Problems) {
  std::string text;
  for (const TDefinitionProblem& p : Problems)
    if (p.Severity == dsError) text += (text.empty() ? "" : " ") + p.Reason;
  return text;
}
