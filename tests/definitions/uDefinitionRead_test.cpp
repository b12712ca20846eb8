/*
 * Feeds delimited text to ReadDefinitions and checks the two lists that come back: rows that
 * became definitions, and rows left out with their line and fault. Definition builds the expected
 * values, and Plain converts the checked definitions to the same type so that whole lists compare
 * in one step. The last test covers LeftOutText, which turns left-out rows into readable lines.
 */
#include "definitions/uDefinitionRead.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Failures name the definitions' cells.
static void PrintTo(const TDefinition& D, std::ostream* Out) {
  *Out << D.Line << ": " << testing::PrintToString(std::vector<std::string>{D.Extension, D.Description, D.Icon});
  for (const TDefinitionAction& a : D.Actions) *Out << " " << testing::PrintToString(a.Name + " | " + a.Command);
}

namespace {

// There is one action even when Action and Command are empty: a row holding just an extension is
// expected to give an action with both strings empty.
TDefinition Definition(std::string Extension, std::string Description, std::string Icon, std::string Action,
                       std::string Command, int Line) {
  return {
      std::move(Extension), std::move(Description), std::move(Icon), {{std::move(Action), std::move(Command)}}, Line};
}

std::vector<TDefinition> Plain(const std::vector<TCheckedDefinition>& Definitions) {
  return {Definitions.begin(), Definitions.end()};
}

TEST(ReadDefinitions, RowsBecomeDefinitionsWithTheLineTheyBeganOn) {
  const TDefinitionsText read = ReadDefinitions(
      "# extension, description, icon, action, command\r\n"
      "\r\n"
      "txt,Text,shell32.dll,Open,notepad.exe \"%1\"\r\n"
      "log;\"Log\nof the day\";;Edit;\"ed.exe \"\"%1\"\"\"\n"
      "nil\n"
      "tk\t\"a;b\"\t\"i,3\"\tRun it\t\"%1\" %*\textra");  // a sixth cell is dropped
  EXPECT_EQ(Plain(read.Definitions), (std::vector<TDefinition>{
                                         Definition("txt", "Text", "shell32.dll", "Open", "notepad.exe %1", 3),
                                         Definition("log", "Log\nof the day", "", "Edit", "ed.exe \"%1\"", 4),
                                         Definition("nil", "", "", "", "", 6),
                                         Definition("tk", "a;b", "i,3", "Run it", "%1 %*", 7),
                                     }));
  for (const TCheckedDefinition& d : read.Definitions) EXPECT_TRUE(d.Problems.empty());
  EXPECT_TRUE(read.LeftOut.empty());
  EXPECT_TRUE(ReadDefinitions("").Definitions.empty());
}

struct LeftOutCase {
  const char* text;
  std::string fault;  // "" when the row is a definition
};

TEST(ReadDefinitions, RowsThatCannotBeADefinitionAreLeftOutWithTheirFault) {
  // A backslash is refused in the extension and the action name but kept in the command. Control
  // characters are a fault, except a tab or line break inside quotes.
  const LeftOutCase cases[] = {
      {"txt,Text,i,Open,cmd", ""},
      {"txt,\"Text\tDocument\",i,Open,\"a\nb\"", ""},  // the row checks name such cells
      {",Text,i,Open,cmd", "no extension"},
      {"\"\",Text", "no extension"},
      {"a\\b,Text", "backslash in the extension"},
      {"txt,Text,i,Open\\now,cmd", "backslash in the action name"},
      {"txt,Text,i,Open,cmd \\ ok", ""},
      {"txt,Te\x01xt", "control characters"},
      {"txt,Text,i,Open,c\x1Bmd", "control characters"},
      {"txt,Text,i,Open,\"cmd", "quote not closed"},
  };
  for (const LeftOutCase& c : cases) {
    SCOPED_TRACE(c.text);
    const TDefinitionsText read = ReadDefinitions(c.text);
    if (c.fault.empty()) {
      EXPECT_EQ(read.Definitions.size(), 1u);
      EXPECT_TRUE(read.LeftOut.empty());
    } else {
      EXPECT_TRUE(read.Definitions.empty());
      ASSERT_EQ(read.LeftOut.size(), 1u);
      EXPECT_EQ(read.LeftOut[0].Line, 1);
      EXPECT_EQ(read.LeftOut[0].Fault, c.fault);
    }
  }
}

// A quote spanning lines keeps its line breaks in the cell; a stray one
// takes its own row out, not the rows after it.
TEST(ReadDefinitions, AQuotedLineBreakStaysInItsCellAndAnOpenQuoteCostsOneRow) {
  const TDefinitionsText read = ReadDefinitions(
      "c,\"C\n"
      "c\",i\n"
      "b,B\n"
      "\n"
      "d,\"D,i\n"
      "e,E\n");
  ASSERT_EQ(read.LeftOut.size(), 1u);
  EXPECT_EQ(read.LeftOut[0].Line, 5);
  EXPECT_EQ(read.LeftOut[0].Fault, "quote not closed");
  EXPECT_EQ(Plain(read.Definitions),
            (std::vector<TDefinition>{Definition("c", "C\nc", "i", "", "", 1), Definition("b", "B", "", "", "", 3),
                                      Definition("e", "E", "", "", "", 6)}));
}

TEST(LeftOutText, NamesTheFirstLinesAndCountsTheRest) {
  std::vector<TLeftOutLine> leftOut;
  for (int line = 1; line <= 7; ++line) leftOut.push_back({line * 10, "no extension"});
  EXPECT_EQ(LeftOutText(leftOut, 2), "\nLine 10: no extension\nLine 20: no extension\nand 5 more");
  EXPECT_EQ(LeftOutText(leftOut, 7).find("more"), std::string::npos);
  // Without a limit five rows are named, so 7 - 5 = 2 are counted.
  EXPECT_EQ(LeftOutText(leftOut),
            "\nLine 10: no extension\nLine 20: no extension\nLine 30: no extension\nLine 40: no extension\n"
            "Line 50: no extension\nand 2 more");
  EXPECT_EQ(LeftOutText({}), "");
}

}  // namespace
