/*
 * Checks rows of file type definitions and returns problems as data, one list per row.
 * CheckDefinitions runs the extension, icon and action checks on a row by itself, then compares
 * rows that share an extension once all of them have been through. The disk and the expansion of
 * variables are reached through the caller's TDefinitionProbe alone, and the only state is the
 * lists being filled. The functions at the end condense one row's list into a yes or no or a text.
 */
#include "files/uDefinitionCheck.h"

#include <algorithm>
#include <unordered_map>

#include "diag/uMsg.h"
#include "text/uTranslate.h"

namespace {

// Registry key names hold no backslash and no control characters, and are
// at most 255 characters long.
bool FitsKeyName(const std::string& Name, size_t MaxLength) {
  if (Name.size() > MaxLength) return false;
  // The cast matters where char is signed: a byte from 0x80 up would be negative there and count
  // as a control character. An empty name passes, so callers deal with that case themselves.
  return std::none_of(Name.begin(), Name.end(),
                      [](char c) { return c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

// Folds A to Z only, whatever the locale; other bytes stay as they are, so names that differ in
// the case of an accented letter remain different.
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

// Reports one problem at most, the first that applies. The test for empty has to come first, since
// a later one looks at Extension[0].
void CheckExtension(const std::string& Extension, std::vector<TDefinitionProblem>& Problems) {
  constexpr size_t MaxExtension = 251;  // the type key "<extension>file" has 255
  if (Extension.empty()) {
    Add(Problems, dsError, dfExtension, Translate("The extension is empty."));
  } else if (!FitsKeyName(Extension, MaxExtension)) {
    Add(Problems, dsError, dfExtension, Translate("The extension cannot be a registry key name."));
  } else if (Extension[0] == '.') {
    Add(Problems, dsError, dfExtension, Translate("Write the extension without its leading dot."));
  } else if (NamesShellClass(Extension)) {
    Add(Problems, dsError, dfExtension, Translate("%1 names a shell class, not an extension."), {Extension});
  }
}

// The program of a command: the first token, quoted or up to the first blank.
std::string ProgramOf(const std::string& Command) {
  // For a command like "C:\My Apps\x.exe" "%1" the quoted branch gives C:\My Apps\x.exe. A quote
  // that is never closed takes the rest of the command, and a blank command gives an empty name,
  // which CheckAction does not look up.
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
  // At the last character compare sees one character only, which cannot equal "%1", so the loop
  // needs no bound of its own.
  for (size_t i = 0; i < Command.size(); ++i) {
    if (Command[i] == '"')
      quoted = !quoted;
    else if (!quoted && Command.compare(i, 2, "%1") == 0)
      return true;
  }
  return false;
}

void CheckAction(const TDefinitionRow& Row, const TDefinitionProbe& Probe, std::vector<TDefinitionProblem>& Problems) {
  constexpr size_t MaxVerb = 255;
  // An action of spaces alone counts as none. With no command either, the row has no action part
  // and gets no problem here.
  const bool noAction = Row.Action.find_first_not_of(' ') == std::string::npos;
  if (noAction && !Row.Command.empty())
    Add(Problems, dsError, dfAction, Translate("A command without an action name."));
  else if (!noAction && Row.Command.empty())
    Add(Problems, dsError, dfCommand, Translate("An action without a command."));
  if (!noAction && !FitsKeyName(Row.Action, MaxVerb))
    Add(Problems, dsError, dfAction, Translate("The action name cannot be a registry key name."));
  if (Row.Command.empty()) return;
  const std::string program = ProgramOf(Probe.Expand(Row.Command));
  // "%1" as the program: the file runs itself.
  const bool fileItself = program == "%1" || program == "%L" || program == "%l";
  if (!program.empty() && !fileItself && !Probe.FileFound(program))
    Add(Problems, dsError, dfCommand, Translate("The program %1 does not exist."), {program});
  if (HasUnquotedFileArgument(Row.Command))
    Add(Problems, dsWarning, dfCommand,
        Translate("The command's %1 is not in quotes: a file name with blanks would break it."), {"%1"});
}

void CheckIcon(const std::string& Icon, const TDefinitionProbe& Probe, std::vector<TDefinitionProblem>& Problems) {
  if (Icon.empty()) return;
  std::string file = Probe.Expand(Icon);
  // The last comma is the one cut at, so a,b.dll,2 leaves a,b.dll. Quotes go afterwards, wherever
  // they stand, and if nothing is left there is no file to look for.
  const size_t comma = file.rfind(',');  // the icon's index follows it
  if (comma != std::string::npos) file.erase(comma);
  file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
  if (!file.empty() && !Probe.FileFound(file))
    Add(Problems, dsError, dfIcon, Translate("The icon file %1 does not exist."), {file});
}

// Two rows of one extension write the same type key: the later description
// and icon win without a word.
void CheckDuplicates(const std::vector<TDefinitionRow>& Rows, std::vector<std::vector<TDefinitionProblem>>& Problems) {
  // Maps each lowercased extension to the index of its first row; emplace leaves an existing entry
  // alone, so later rows are all compared with that first one.
  std::unordered_map<std::string, size_t> first;
  std::vector<bool> told(Rows.size(), false);
  auto tell = [&](size_t Row, size_t Other) {
    if (told[Row]) return;
    told[Row] = true;
    Add(Problems[Row], dsWarning, dfExtension,
        Translate("The extension is on line %1 too, with another description or icon."), {NumberArg(Rows[Other].Line)});
  };
  for (size_t i = 0; i < Rows.size(); ++i) {
    // CheckExtension has already reported these; they are not duplicates of one another.
    if (Rows[i].Extension.empty()) continue;
    const auto [at, added] = first.emplace(Lower(Rows[i].Extension), i);
    if (added) continue;
    const TDefinitionRow& a = Rows[at->second];
    if (a.Description == Rows[i].Description && a.Icon == Rows[i].Icon) continue;
    tell(i, at->second);
    tell(at->second, i);
  }
}

}  // namespace

std::vector<std::vector<TDefinitionProblem>> CheckDefinitions(const std::vector<TDefinitionRow>& Rows,
                                                              const TDefinitionProbe& Probe) {
  // Sized up front so that problems[i] belongs to Rows[i]; a row without problems keeps an empty
  // list.
  std::vector<std::vector<TDefinitionProblem>> problems(Rows.size());
  for (size_t i = 0; i < Rows.size(); ++i) {
    CheckExtension(Rows[i].Extension, problems[i]);
    CheckIcon(Rows[i].Icon, Probe, problems[i]);
    CheckAction(Rows[i], Probe, problems[i]);
  }
  CheckDuplicates(Rows, problems);
  return problems;
}

// Warnings alone do not count, nor does an empty list.
bool HasDefinitionError(const std::vector<TDefinitionProblem>& Problems) {
  return std::any_of(Problems.begin(), Problems.end(),
                     [](const TDefinitionProblem& p) { return p.Severity == dsError; });
}

std::string DefinitionReasons(const std::vector<TDefinitionProblem>& Problems) {
  std::string text;
  // One pass per severity puts errors before warnings, one reason a line, and keeps the order of
  // the checks within each.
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
