#include "definitions/uDefinitionCheck.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A machine with a few programs and icon files, and one variable.
TDefinitionProbe Machine() {
  static const std::set<std::string> files{"C:\\Windows\\notepad.exe", "notepad.exe", "C:\\Program Files\\Ed\\ed.exe",
                                           "C:\\Windows\\system32\\shell32.dll", "shell32.dll"};
  TDefinitionProbe probe;
  probe.Expand = [](const std::string& Text) {
    std::string out = Text;
    for (size_t at; (at = out.find("%SystemRoot%")) != std::string::npos;) out.replace(at, 12, "C:\\Windows");
    return out;
  };
  probe.FileFound = [](const std::string& Name) { return files.count(Name) != 0; };
  return probe;
}

struct Expected {
  TDefinitionSeverity Severity;
  TDefinitionField Field;
  std::string Reason;
};

struct RowCase {
  TDefinitionRow Row;
  std::vector<Expected> Problems;
};

TEST(CheckDefinitions, EachRowGivesItsProblemOrNone) {
  const std::string open = "notepad.exe \"%1\"";
  const std::string bad = "The extension cannot be a registry key name.";
  const std::string shellClass = " names a shell class, not an extension.";
  const std::string control = " holds a line break or another control character.";
  const std::string longExtension =
      "The extension has more than 251 characters: its type key, the extension and file, would be longer than the 255 "
      "characters a registry key name may have.";
  const std::string longAction =
      "The action name has more than 255 characters without its blanks, more than a registry key name may have.";
  const RowCase cases[] = {
      // Sound rows: a program found by its name, an absolute one after
      // expansion, a quoted one with blanks, the file itself, no action at all.
      {{"txt", "Text", "%SystemRoot%\\system32\\shell32.dll,70", "Open", open}, {}},
      {{"log", "Log", "shell32.dll", "Open", "%SystemRoot%\\notepad.exe \"%1\""}, {}},
      {{"md", "Mark", "\"C:\\Program Files\\Ed\\ed.exe\",0", "Edit", "\"C:\\Program Files\\Ed\\ed.exe\" \"%1\""}, {}},
      {{"tkx", "Runs", "", "Open", "\"%1\" %*"}, {}},
      {{"nil", "Only a type", "", "", ""}, {}},
      {{"Folder", "", "shell32.dll,3", "Here", "notepad.exe \"%1\""}, {}},
      {{"Directory", "", "", "Here", open}, {}},
      {{"x.y", "A dot inside", "", "Open", open}, {}},
      // Extensions.
      {{"", "No extension", "", "Open", open}, {{dsError, dfExtension, "The extension is empty."}}},
      {{"a\\shell", "", "", "", ""}, {{dsError, dfExtension, bad}}},
      {{"a\tb", "", "", "", ""}, {{dsError, dfExtension, "The extension" + control}}},
      {{"txt\nbmp", "", "", "", ""}, {{dsError, dfExtension, "The extension" + control}}},
      {{std::string(251, 'x'), "", "", "", ""}, {}},  // ".x...", "x...file": 252 and 255 characters
      {{std::string(252, 'x'), "", "", "", ""}, {{dsError, dfExtension, longExtension}}},
      {{".txt", "", "", "", ""}, {{dsError, dfExtension, "Write the extension without its leading dot."}}},
      {{"*", "", "", "", ""}, {{dsError, dfExtension, "'*'" + shellClass}}},
      {{"clsid", "", "", "", ""}, {{dsError, dfExtension, "'clsid'" + shellClass}}},
      {{"my ext", "", "", "", ""}, {{dsError, dfExtension, "'my ext'" + shellClass}}},
      {{"a..b", "", "", "", ""}, {{dsError, dfExtension, "'a..b'" + shellClass}}},
      // Actions and commands.
      {{"t1", "", "", "", open}, {{dsError, dfAction, "A command without an action name."}}},
      {{"t2", "", "", "  ", open}, {{dsError, dfAction, "A command without an action name."}}},
      {{"t3", "", "", "Open", ""}, {{dsError, dfCommand, "An action without a command."}}},
      {{"t4", "", "", "Open\\command", open}, {{dsError, dfAction, "The action name cannot be a registry key name."}}},
      {{"t4b", "", "", "Open\nNow", open}, {{dsError, dfAction, "The action name" + control}}},
      {{"t4c", "", "", "Open\tNow", open}, {{dsError, dfAction, "The action name" + control}}},
      // The verb key is the action name without its blanks.
      {{"t4d", "", "", std::string(255, 'a') + "   ", open}, {}},
      {{"t4e", "", "", std::string(200, 'a') + " " + std::string(56, 'a'), open}, {{dsError, dfAction, longAction}}},
      {{"t5", "", "", "Open", "\"C:\\Program Files\\Ed\\gone.exe\" \"%1\""},
       {{dsError, dfCommand, "The program 'C:\\Program Files\\Ed\\gone.exe' does not exist."}}},
      // Unquoted, the program is cut at the first blank.
      {{"t6", "", "", "Open", "C:\\Program Files\\Ed\\ed.exe \"%1\""},
       {{dsError, dfCommand, "The program 'C:\\Program' does not exist."}}},
      {{"t7", "", "", "Open", "%SystemRoot%\\gone.exe"},
       {{dsError, dfCommand, "The program 'C:\\Windows\\gone.exe' does not exist."}}},
      {{"t8", "", "", "Open", "notepad.exe %1"},
       {{dsWarning, dfCommand, "The command's '%1' is not in quotes: a file name with blanks would break it."}}},
      // A line break in a command, description or icon: the rest of a row a
      // quote took in; a tab is a blank there.
      {{"t8b", "", "", "Open", open + "\ncalc.exe"}, {{dsError, dfCommand, "The command" + control}}},
      {{"t8c", "", "", "Open", "notepad.exe\t\"%1\""}, {}},
      {{"t8d", "Text\r\nbmp,Bitmap", "", "", ""}, {{dsError, dfDescription, "The description" + control}}},
      {{"t8e", "Text\tDocument", "", "", ""}, {}},
      {{"t8f", "", "shell32.dll\n,3", "", ""}, {{dsError, dfIcon, "The icon" + control}}},
      // Icons: the file before the last comma.
      {{"t9", "", "%SystemRoot%\\gone.dll,2", "", ""},
       {{dsError, dfIcon, "The icon file 'C:\\Windows\\gone.dll' does not exist."}}},
      {{"t10", "", "\"C:\\Program Files\\Ed\\ed.exe\"", "", ""}, {}},
      // Several problems on one row.
      {{".a", "", "gone.ico", "Open", "gone.exe %1"},
       {{dsError, dfExtension, "Write the extension without its leading dot."},
        {dsError, dfIcon, "The icon file 'gone.ico' does not exist."},
        {dsError, dfCommand, "The program 'gone.exe' does not exist."},
        {dsWarning, dfCommand, "The command's '%1' is not in quotes: a file name with blanks would break it."}}},
  };
  std::vector<TDefinitionRow> rows;
  for (const RowCase& c : cases) rows.push_back(c.Row);
  const auto problems = CheckDefinitions(rows, Machine());
  ASSERT_EQ(problems.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("extension '" + rows[i].Extension + "'");
    ASSERT_EQ(problems[i].size(), cases[i].Problems.size());
    for (size_t k = 0; k < problems[i].size(); ++k) {
      EXPECT_EQ(problems[i][k].Severity, cases[i].Problems[k].Severity);
      EXPECT_EQ(problems[i][k].Field, cases[i].Problems[k].Field);
      EXPECT_EQ(problems[i][k].Reason, cases[i].Problems[k].Reason);
    }
  }
}

TEST(CheckDefinitions, SameExtensionWithAnotherDescriptionOrIconWarnsOnBothRows) {
  std::vector<TDefinitionRow> rows{
      {"txt", "Text", "", "Open", "notepad.exe \"%1\"", 2},
      {"TXT", "Text", "", "Print", "notepad.exe /p \"%1\"", 3},  // another action of the same type: sound
      {"log", "Log", "", "", "", 4},
      {"Txt", "Plain text", "", "", "", 7},
      {"log", "Log", "shell32.dll,1", "", "", 9},
  };
  const auto problems = CheckDefinitions(rows, Machine());
  const std::string other = " too, with another description or icon.";
  const std::vector<std::string> expected{"The extension is on line 7" + other, "",
                                          "The extension is on line 9" + other, "The extension is on line 2" + other,
                                          "The extension is on line 4" + other};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(rows[i].Line));
    EXPECT_EQ(DefinitionReasons(problems[i]), expected[i]);
    EXPECT_FALSE(HasDefinitionError(problems[i]));  // shown, not refused
  }
}

TEST(DefinitionReasons, ErrorsComeFirst) {
  const std::vector<TDefinitionProblem> problems{
      {dsWarning, dfCommand, "w"}, {dsError, dfIcon, "e1"}, {dsError, dfCommand, "e2"}};
  EXPECT_EQ(DefinitionReasons(problems), "e1\ne2\nw");
  EXPECT_TRUE(HasDefinitionError(problems));
}

}  // namespace
