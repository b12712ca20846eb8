#include "files/uCSVFile.h"

#include <gtest/gtest.h>

#include "support/ScratchDir.h"

namespace {

using Row = std::vector<std::string>;

struct SplitCase {
  const char* line;
  int columns;
  Row cells;
};

TEST(SplitCSVLine, SeparatorAndQuotingRules) {
  const SplitCase cases[] = {
      {"txt,Text Document,notepad.exe,Open,notepad.exe \"%1\"", 5,
       {"txt", "Text Document", "notepad.exe", "Open", "notepad.exe %1"}},
      {"a;b\tc,d", 0, {"a", "b", "c", "d"}},                       // mixed separators
      {"a,,c", 0, {"a", "", "c"}},                                // empty cell
      {"a,b", 5, {"a", "b", "", "", ""}},                         // missing cells are empty
      {"a,b,c,d,e,f,g", 5, {"a", "b", "c", "d", "e"}},            // extra cells dropped
      {"\"x;y\",z", 0, {"x;y", "z"}},                             // quoted separator
      {"\"shell32.dll,3\",next", 0, {"shell32.dll,3", "next"}},  // quoted comma
      {"\"say \"\"hi\"\"\",2", 0, {"say \"hi\"", "2"}},           // doubled quote
      {"ab\"c,d\"e,f", 0, {"abc,de", "f"}},                       // quote inside a cell is removed
      {"\"open,to the end", 0, {"open,to the end"}},              // unclosed quote
      {" a , b ", 0, {" a ", " b "}},                             // blanks kept
      {"a,", 0, {"a", ""}},                                       // trailing separator
      {"\"\"", 0, {""}},                                          // empty quoted cell
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCSVLine(c.line, c.columns), c.cells) << "line: " << c.line;
  }
}

TEST(TCSVFile, SkipsBlankAndCommentLinesAndReadsLastRow) {
  ScratchDir dir;
  std::string name = dir.Write("defs.csv",
                               "# comment\r\n\r\ntxt,Text,icon,Open,cmd\r\n#x,y\n\nbmp;Bitmap;i;Edit;paint\n\n# end\n");
  TCSVFile csv(5);
  ASSERT_TRUE(csv.Open(name));
  Row row;
  std::vector<Row> rows;
  while (!csv.Eof())
    if (csv.ReadRow(row)) rows.push_back(row);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Row{"txt", "Text", "icon", "Open", "cmd"}));
  EXPECT_EQ(rows[1], (Row{"bmp", "Bitmap", "i", "Edit", "paint"}));
  EXPECT_FALSE(csv.ReadRow(row));
  EXPECT_TRUE(row.empty());
}

TEST(TCSVFile, Utf8ByteOrderMarkIsSkipped) {
  ScratchDir dir;
  std::string name = dir.Write("bom.csv", "\xEF\xBB\xBFtxt,Text\n");
  TCSVFile csv(0);
  ASSERT_TRUE(csv.Open(name));
  Row row;
  ASSERT_TRUE(csv.ReadRow(row));
  EXPECT_EQ(row, (Row{"txt", "Text"}));
}

TEST(TCSVFile, Utf8FileWithByteOrderMarkGivesNonAsciiDescriptionsAsAnsiText) {
  ScratchDir dir;
  std::string name = dir.Write("utf8.csv", "\xEF\xBB\xBFtxt,Caf\xC3\xA9 Men\xC3\xBC,icon\r\nrtf,R\xC3\xA9sum\xC3\xA9,i\r\n");
  TCSVFile csv(3);
  ASSERT_TRUE(csv.Open(name));
  Row row;
  ASSERT_TRUE(csv.ReadRow(row));
  EXPECT_EQ(row, (Row{"txt", "Caf\xE9 Men\xFC", "icon"}));
  ASSERT_TRUE(csv.ReadRow(row));
  EXPECT_EQ(row, (Row{"rtf", "R\xE9sum\xE9", "i"}));
}

TEST(TCSVFile, NotOpenReadsNothing) {
  TCSVFile csv(5);
  Row row{"stale"};
  EXPECT_TRUE(csv.Eof());
  EXPECT_FALSE(csv.ReadRow(row));
  EXPECT_TRUE(row.empty());
}

}  // namespace
