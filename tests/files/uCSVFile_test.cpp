/*
 * Pins down how CSV text becomes cells and rows. Single lines go straight to SplitCSVLine. Whole
 * files are written to a scratch folder, opened with TCSVFile and read with the usual loop: ask
 * Eof, call ReadRow, keep the row only when it returns true. LineNumber and QuoteOpen describe the
 * row just read, so they are collected together with it.
 */
#include "files/uCSVFile.h"

#include <gtest/gtest.h>

#include "support/ScratchDir.h"

namespace {

using Row = std::vector<std::string>;

struct SplitCase {
  const char* line;
  // Zero keeps as many cells as the line has. A positive count fixes the width: "a,b" with 5 gains
  // three empty cells, and seven cells with 5 lose the last two.
  int columns;
  Row cells;
};

TEST(SplitCSVLine, SeparatorAndQuotingRules) {
  // Quotes switch the meaning of separators wherever they stand, not just around a whole cell: in
  // ab"c,d"e,f the first comma lies between quotes and stays, the second one splits, which gives
  // abc,de and f.
  const SplitCase cases[] = {
      {"txt,Text Document,notepad.exe,Open,notepad.exe \"%1\"",
       5,
       {"txt", "Text Document", "notepad.exe", "Open", "notepad.exe %1"}},
      {"a;b\tc,d", 0, {"a", "b", "c", "d"}},                     // mixed separators
      {"a,,c", 0, {"a", "", "c"}},                               // empty cell
      {"a,b", 5, {"a", "b", "", "", ""}},                        // missing cells are empty
      {"a,b,c,d,e,f,g", 5, {"a", "b", "c", "d", "e"}},           // extra cells dropped
      {"\"x;y\",z", 0, {"x;y", "z"}},                            // quoted separator
      {"\"shell32.dll,3\",next", 0, {"shell32.dll,3", "next"}},  // quoted comma
      {"\"say \"\"hi\"\"\",2", 0, {"say \"hi\"", "2"}},          // doubled quote
      {"ab\"c,d\"e,f", 0, {"abc,de", "f"}},                      // quote inside a cell is removed
      {"\"open,to the end", 0, {"open,to the end"}},             // unclosed quote
      {" a , b ", 0, {" a ", " b "}},                            // blanks kept
      {"a,", 0, {"a", ""}},                                      // trailing separator
      {"\"\"", 0, {""}},                                         // empty quoted cell
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCSVLine(c.line, c.columns), c.cells) << "line: " << c.line;
  }
}

TEST(TCSVFile, SkipsBlankAndCommentLinesAndReadsLastRow) {
  ScratchDir dir;
  // The text mixes CR LF with LF and commas with semicolons. Its last row is followed by a blank
  // line and a comment, so the end of the rows comes before the end of the file.
  std::string name =
      dir.Write("defs.csv", "# comment\r\n\r\ntxt,Text,icon,Open,cmd\r\n#x,y\n\nbmp;Bitmap;i;Edit;paint\n\n# end\n");
  TCSVFile csv(5);
  ASSERT_TRUE(csv.Open(name));
  Row row;
  std::vector<Row> rows;
  // Eof can still be false when only blank or comment lines are left, so the result of ReadRow
  // decides whether there is a row to keep.
  while (!csv.Eof())
    if (csv.ReadRow(row)) rows.push_back(row);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (Row{"txt", "Text", "icon", "Open", "cmd"}));
  EXPECT_EQ(rows[1], (Row{"bmp", "Bitmap", "i", "Edit", "paint"}));
  EXPECT_FALSE(csv.ReadRow(row));
  EXPECT_TRUE(row.empty());
}

// A copy of what the reader reports after one successful call, so that it can be compared once the
// loop is over.
struct ReadRow {
  int line;  // the line it began on
  Row cells;
  // Set when the row's quote never closes. The default lets the ordinary cases leave it out.
  bool quoteOpen = false;
};

struct FileCase {
  const char* what;
  const char* text;
  std::vector<ReadRow> rows;
};

TEST(TCSVFile, LineBreakInQuotesStaysInTheCellAndRowsKeepTheLineTheyBeganOn) {
  const FileCase cases[] = {
      {"quoted line break",
       "txt,\"Line1\nLine2\",shell32.dll,Open,notepad.exe\nbmp,B,i,Edit,paint\n",
       {{1, {"txt", "Line1\nLine2", "shell32.dll", "Open", "notepad.exe"}}, {3, {"bmp", "B", "i", "Edit", "paint"}}}},
      {"CRLF lines",
       "txt,\"Text\r\ncalc.exe\",i,Open,cmd\r\n\r\nbmp,B\r\n",
       {{1, {"txt", "Text\ncalc.exe", "i", "Open", "cmd"}}, {4, {"bmp", "B", "", "", ""}}}},
      {"blank and comment lines inside quotes belong to the cell",
       "a,\"x\n\n# not a comment\ny\"\n# comment\nb\n",
       {{1, {"a", "x\n\n# not a comment\ny", "", "", ""}}, {6, {"b", "", "", "", ""}}}},
      {"doubled quotes at a line's end and start",
       "a,\"say \"\"hi\"\"\n\"\"there\"\"\",c\n",
       {{1, {"a", "say \"hi\"\n\"there\"", "c", "", ""}}}},
      {"quote closed first thing on the next line", "a,\"x\n\",b\n", {{1, {"a", "x\n", "b", "", ""}}}},
      {"two quoted cells, each over lines",
       "a,\"1\n2\",b,\"3\n4\n5\"\nc\n",
       {{1, {"a", "1\n2", "b", "3\n4\n5", ""}}, {5, {"c", "", "", "", ""}}}},
      {"quote open to the end: that row alone, the lines after read again",
       "a,\"1\n2\"\ntxt,\"Text,icon\nbmp,B\n\n# c\nrtf,R",
       {{1, {"a", "1\n2", "", "", ""}},
        {3, {"txt", "Text,icon", "", "", ""}, true},
        {4, {"bmp", "B", "", "", ""}},
        {7, {"rtf", "R", "", "", ""}}}},
      {"quote open on the last line", "a,b\nc,\"d\n", {{1, {"a", "b", "", "", ""}}, {2, {"c", "d", "", "", ""}, true}}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    TCSVFile csv(5);
    ASSERT_TRUE(csv.Open(dir.Write("defs.csv", c.text)));
    std::vector<ReadRow> rows;
    Row row;
    while (!csv.Eof())
      if (csv.ReadRow(row)) rows.push_back({csv.LineNumber(), row, csv.QuoteOpen()});
    EXPECT_FALSE(csv.ReadRow(row));
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same
    // counter.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].line, c.rows[i].line) << "row " << i;
      EXPECT_EQ(rows[i].cells, c.rows[i].cells) << "row " << i;
      EXPECT_EQ(rows[i].quoteOpen, c.rows[i].quoteOpen) << "row " << i;
    }
  }
}

TEST(TCSVFile, Utf8ByteOrderMarkIsSkipped) {
  ScratchDir dir;
  // If the three mark bytes were not skipped, they would become part of the first cell and it
  // would no longer equal txt.
  std::string name = dir.Write("bom.csv", "\xEF\xBB\xBFtxt,Text\n");
  TCSVFile csv(0);
  ASSERT_TRUE(csv.Open(name));
  Row row;
  ASSERT_TRUE(csv.ReadRow(row));
  EXPECT_EQ(row, (Row{"txt", "Text"}));
}

TEST(TCSVFile, Utf8FileWithByteOrderMarkGivesNonAsciiDescriptionsAsAnsiText) {
  ScratchDir dir;
  std::string name =
      dir.Write("utf8.csv", "\xEF\xBB\xBFtxt,Caf\xC3\xA9 Men\xC3\xBC,icon\r\nrtf,R\xC3\xA9sum\xC3\xA9,i\r\n");
  TCSVFile csv(3);
  ASSERT_TRUE(csv.Open(name));
  Row row;
  ASSERT_TRUE(csv.ReadRow(row));
  // The bytes C3 A9 encode U+00E9, which the row holds as the single ANSI byte E9.
  EXPECT_EQ(row, (Row{"txt", "Caf\xE9 Men\xFC", "icon"}));
  ASSERT_TRUE(csv.ReadRow(row));
  EXPECT_EQ(row, (Row{"rtf", "R\xE9sum\xE9", "i"}));
}

TEST(TCSVFile, NotOpenReadsNothing) {
  TCSVFile csv(5);
  // Starts with a cell in it to show that a failed ReadRow empties the row instead of leaving old
  // cells behind.
  Row row{"stale"};
  EXPECT_TRUE(csv.Eof());
  EXPECT_FALSE(csv.ReadRow(row));
  EXPECT_TRUE(row.empty());
}

}  // namespace
