/*
 * Checks the rules that sort definition rows into sound, doubtful and wrong, on a made-up machine
 * so that no real file or variable matters. CheckDefinitions is called in two ways: with plain
 * definitions it returns one problem list per row, and with TCheckedDefinition rows it writes into
 * each row's Problems. Both calls get the probe from Machine, whose Expand and FileFound stand in
 * for the system. The last two tests read the problems through DefinitionReasons, which joins the
 * texts, and HasDefinitionError, which tells errors from warnings.
 */
#include "definitions/uDefinitionCheck.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

// A machine with a few programs and icon files, and one variable.
TDefinitionProbe Machine() {
  // Static, so the FileFound lambda can use it without a capture after this function has returned.
  // Names match exactly, case included, and a bare name such as notepad.exe is listed to stand for
  // a program found without its folder.
  static const std::set<std::string> files{"C:\\Windows\\notepad.exe", "notepad.exe", "C:\\Program Files\\Ed\\ed.exe",
                                           "C:\\Windows\\system32\\shell32.dll", "shell32.dll"};
  TDefinitionProbe probe;
  probe.Expand = [](const std::string& Text) {
    std::string out = Text;
    // 12 is the length of %SystemRoot%. The loop ends because the text put in does not contain the
    // variable again.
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

// A definition as a row of the file gives it: one action.
TDefinition Row(std::string Extension, std::string Description, std::string Icon, std::string Action,
                std::string Command, int Line = 0) {
  // There is an action entry even when both its texts are empty, and the checker must treat that
  // as no action; the m2 case below has a list without entries instead.
  return {
      std::move(Extension), std::move(Description), std::move(Icon), {{std::move(Action), std::move(Command)}}, Line};
}

struct RowCase {
  TDefinition Definition;
  std::vector<Expected> Problems;
};

TEST(CheckDefinitions, EachRowGivesItsProblemOrNone) {
  const std::string open = "notepad.exe \"%1\"";
  const std::string bad = "The extension cannot be a registry key name.";
  // Follows the quoted extension, which is repeated as written. Folder and Directory are accepted,
  // while *, clsid, my ext and a..b are refused with this reason.
  const std::string shellClass = " names a shell class, not an extension.";
  // Follows the name of the field at fault. A tab brings this reason in an extension or action
  // name, but not in a command or description.
  const std::string control = " holds a line break or another control character.";
  // The type key is 4 characters longer than the extension: 251 + 4 = 255 just fits, while 252
  // would give 256.
  const std::string longExtension =
      "The extension has more than 251 characters: its type key, the extension and file, would be longer than the 255 "
      "characters a registry key name may have.";
  // Blanks are taken out before counting: 255 letters and 3 blanks pass, while 200 and 56 letters
  // around a blank make 256 and fail.
  const std::string longAction =
      "The action name has more than 255 characters without its blanks, more than a registry key name may have.";
  // All rows go through one call, where a repeated extension with another description or icon
  // would bring a further warning. A new case therefore needs an extension that no other case
  // uses, upper and lower case being the same.
  const RowCase cases[] = {
      // Sound rows: a program found by its name, an absolute one after
      // expansion, a quoted one with blanks, the file itself, no action at all.
      {Row("txt", "Text", "%SystemRoot%\\system32\\shell32.dll,70", "Open", open), {}},
      {Row("log", "Log", "shell32.dll", "Open", "%SystemRoot%\\notepad.exe \"%1\""), {}},
      {Row("md", "Mark", "\"C:\\Program Files\\Ed\\ed.exe\",0", "Edit", "\"C:\\Program Files\\Ed\\ed.exe\" \"%1\""),
       {}},
      {Row("tkx", "Runs", "", "Open", "\"%1\" %*"), {}},
      {Row("nil", "Only a type", "", "", ""), {}},
      {Row("Folder", "", "shell32.dll,3", "Here", "notepad.exe \"%1\""), {}},
      {Row("Directory", "", "", "Here", open), {}},
      {Row("x.y", "A dot inside", "", "Open", open), {}},
      // Extensions.
      {Row("", "No extension", "", "Open", open), {{dsError, dfExtension, "The extension is empty."}}},
      {Row("a\\shell", "", "", "", ""), {{dsError, dfExtension, bad}}},
      {Row("a\tb", "", "", "", ""), {{dsError, dfExtension, "The extension" + control}}},
      {Row("txt\nbmp", "", "", "", ""), {{dsError, dfExtension, "The extension" + control}}},
      {Row(std::string(251, 'x'), "", "", "", ""), {}},  // ".x...", "x...file": 252 and 255 characters
      {Row(std::string(252, 'x'), "", "", "", ""), {{dsError, dfExtension, longExtension}}},
      {Row(".txt", "", "", "", ""), {{dsError, dfExtension, "Write the extension without its leading dot."}}},
      {Row("*", "", "", "", ""), {{dsError, dfExtension, "'*'" + shellClass}}},
      {Row("clsid", "", "", "", ""), {{dsError, dfExtension, "'clsid'" + shellClass}}},
      {Row("my ext", "", "", "", ""), {{dsError, dfExtension, "'my ext'" + shellClass}}},
      {Row("a..b", "", "", "", ""), {{dsError, dfExtension, "'a..b'" + shellClass}}},
      // Actions and commands.
      {Row("t1", "", "", "", open), {{dsError, dfAction, "A command without an action name."}}},
      {Row("t2", "", "", "  ", open), {{dsError, dfAction, "A command without an action name."}}},
      {Row("t3", "", "", "Open", ""), {{dsError, dfCommand, "An action without a command."}}},
      {Row("t4", "", "", "Open\\command", open),
       {{dsError, dfAction, "The action name cannot be a registry key name."}}},
      {Row("t4b", "", "", "Open\nNow", open), {{dsError, dfAction, "The action name" + control}}},
      {Row("t4c", "", "", "Open\tNow", open), {{dsError, dfAction, "The action name" + control}}},
      // The verb key is the action name without its blanks.
      {Row("t4d", "", "", std::string(255, 'a') + "   ", open), {}},
      {Row("t4e", "", "", std::string(200, 'a') + " " + std::string(56, 'a'), open), {{dsError, dfAction, longAction}}},
      {Row("t5", "", "", "Open", "\"C:\\Program Files\\Ed\\gone.exe\" \"%1\""),
       {{dsError, dfCommand, "The program 'C:\\Program Files\\Ed\\gone.exe' does not exist."}}},
      // Unquoted, the program is cut at the first blank.
      {Row("t6", "", "", "Open", "C:\\Program Files\\Ed\\ed.exe \"%1\""),
       {{dsError, dfCommand, "The program 'C:\\Program' does not exist."}}},
      {Row("t7", "", "", "Open", "%SystemRoot%\\gone.exe"),
       {{dsError, dfCommand, "The program 'C:\\Windows\\gone.exe' does not exist."}}},
      {Row("t8", "", "", "Open", "notepad.exe %1"),
       {{dsWarning, dfCommand, "The command's '%1' is not in quotes: a file name with blanks would break it."}}},
      // A line break in a command, description or icon: the rest of a row a
      // quote took in; a tab is a blank there.
      {Row("t8b", "", "", "Open", open + "\ncalc.exe"), {{dsError, dfCommand, "The command" + control}}},
      {Row("t8c", "", "", "Open", "notepad.exe\t\"%1\""), {}},
      {Row("t8d", "Text\r\nbmp,Bitmap", "", "", ""), {{dsError, dfDescription, "The description" + control}}},
      {Row("t8e", "Text\tDocument", "", "", ""), {}},
      {Row("t8f", "", "shell32.dll\n,3", "", ""), {{dsError, dfIcon, "The icon" + control}}},
      // Icons: the file before the last comma.
      {Row("t9", "", "%SystemRoot%\\gone.dll,2", "", ""),
       {{dsError, dfIcon, "The icon file 'C:\\Windows\\gone.dll' does not exist."}}},
      {Row("t10", "", "\"C:\\Program Files\\Ed\\ed.exe\"", "", ""), {}},
      // Several problems on one row.
      {Row(".a", "", "gone.ico", "Open", "gone.exe %1"),
       {{dsError, dfExtension, "Write the extension without its leading dot."},
        {dsError, dfIcon, "The icon file 'gone.ico' does not exist."},
        {dsError, dfCommand, "The program 'gone.exe' does not exist."},
        {dsWarning, dfCommand, "The command's '%1' is not in quotes: a file name with blanks would break it."}}},
      // Every action of a definition is checked, in order; none at all is sound.
      {{"m1", "", "", {{"Open", open}, {"Print", ""}, {"Edit\\x", open}}, 0},
       {{dsError, dfCommand, "An action without a command."},
        {dsError, dfAction, "The action name cannot be a registry key name."}}},
      {{"m2", "Only a type", "", {}, 0}, {}},
  };
  std::vector<TDefinition> rows;
  for (const RowCase& c : cases) rows.push_back(c.Definition);
  const auto problems = CheckDefinitions(rows, Machine());
  // A sound row still has its own empty list, so one index means the same row in rows, cases and
  // problems.
  ASSERT_EQ(problems.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("extension '" + rows[i].Extension + "'");
    // Asserted, because the loop below uses one index on both lists. Position counts as well: for
    // .a the extension comes first, then the icon, the missing program and last the unquoted %1.
    ASSERT_EQ(problems[i].size(), cases[i].Problems.size());
    for (size_t k = 0; k < problems[i].size(); ++k) {
      EXPECT_EQ(problems[i][k].Severity, cases[i].Problems[k].Severity);
      EXPECT_EQ(problems[i][k].Field, cases[i].Problems[k].Field);
      EXPECT_EQ(problems[i][k].Reason, cases[i].Problems[k].Reason);
    }
  }
}

TEST(CheckDefinitions, SameExtensionWithAnotherDescriptionOrIconWarnsOnBothRows) {
  // Problems of an earlier check go.
  const std::vector<TDefinitionProblem> stale{{dsError, dfIcon, "stale"}};
  // Extensions are compared without regard to case, so txt, TXT and Txt are one type. The Txt row
  // differs from the first txt row in its description, and the second log row from the first in
  // its icon.
  std::vector<TCheckedDefinition> rows{
      {Row("txt", "Text", "", "Open", "notepad.exe \"%1\"", 2), stale},
      {Row("TXT", "Text", "", "Print", "notepad.exe /p \"%1\"", 3), stale},  // another action of the same type: sound
      {Row("log", "Log", "", "", "", 4), stale},
      {Row("Txt", "Plain text", "", "", "", 7), stale},
      {Row("log", "Log", "shell32.dll,1", "", "", 9), stale},
  };
  CheckDefinitions(rows, Machine());
  const std::string other = " too, with another description or icon.";
  // The TXT row gets no warning although the Txt row differs from it too: the pair that name each
  // other are the first row of the extension and the one that departs from it. Its empty text also
  // shows that the stale problem is gone.
  const std::vector<std::string> expected{"The extension is on line 7" + other, "",
                                          "The extension is on line 9" + other, "The extension is on line 2" + other,
                                          "The extension is on line 4" + other};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(rows[i].Line));
    EXPECT_EQ(DefinitionReasons(rows[i].Problems), expected[i]);
    EXPECT_FALSE(HasDefinitionError(rows[i].Problems));  // shown, not refused
  }
}

TEST(DefinitionReasons, ErrorsComeFirst) {
  // The warning is given first and must come out last, while e1 and e2 keep their order. Reasons
  // are parted by a line break, with none after the last, and the warning does not hide the errors
  // from HasDefinitionError.
  const std::vector<TDefinitionProblem> problems{
      {dsWarning, dfCommand, "w"}, {dsError, dfIcon, "e1"}, {dsError, dfCommand, "e2"}};
  EXPECT_EQ(DefinitionReasons(problems), "e1\ne2\nw");
  EXPECT_TRUE(HasDefinitionError(problems));
}

}  // namespace
