#pragma once
// CSV reader for the definitions file and the translation files.
//
// Cells are separated by tab, comma or semicolon (mixed freely); a double
// quote switches quoted mode, in which separators and line breaks belong to
// the cell and two quotes give one literal quote. Empty lines and lines
// starting with "#" are skipped where a row begins; there is no header line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits one row (its lines joined by "\n") into cells. ColumnCount > 0
// gives exactly that many cells (missing ones empty, extra ones dropped); 0
// gives as many as the row has.
std::vector<std::string> SplitCSVLine(std::string_view Line, int ColumnCount);

// The rows of a CSV text. Lines end with "\n"; a CR anywhere is dropped, as
// reading a file's lines drops it. The text is not copied: it must outlive
// the reader.
class TCSVText {
 public:
  TCSVText(std::string_view Text, int ColumnCount);

  // Reads the next row into Row (emptied first); false when no further row
  // exists. A line break inside quotes stays in the cell as "\n", and the
  // row goes on with the next line.
  bool ReadRow(std::vector<std::string>& Row);
  // The line of the text (from 1) that the last row began on.
  int LineNumber() const { return FRowLine; }
  // True when the last row opened a quote that no line up to the end of the
  // text closes. Such a row holds its first line only, its open cell running
  // to the end of that line, and the lines after it are read as rows again:
  // a stray quote costs one row, which the caller should refuse, not the rest
  // of the text.
  bool QuoteOpen() const { return FQuoteOpen; }
  // True when every line has been read.
  bool Eof() const { return FPos >= FText.size(); }

  int ColumnCount;

 private:
  bool NextLine(std::string& Line);

  std::string_view FText;
  size_t FPos = 0;    // where the next line begins
  int FLastLine = 0;  // the line NextLine gave last
  int FRowLine = 0;
  bool FQuoteOpen = false;
};

// The text of a CSV file as TCSVFile reads it: the byte-order mark tells the
// charset (a file without one is ANSI, or UTF-8 when all of it is well-formed
// UTF-8), lines converted to ANSI and ended by "\n". False when the file
// cannot be opened.
bool ReadCSVText(const std::string& FileName, std::string& Text);

// The rows of a CSV file: its text (ReadCSVText) read by TCSVText.
class TCSVFile {
 public:
  explicit TCSVFile(int ColumnCount);
  TCSVFile(const TCSVFile&) = delete;
  TCSVFile& operator=(const TCSVFile&) = delete;

  // Reads the file; false if it cannot be opened.
  bool Open(const std::string& FileName);
  // As TCSVText::ReadRow; false too when the file is not open.
  bool ReadRow(std::vector<std::string>& Row);
  // The line of the file (from 1) that the last row began on.
  int LineNumber() const { return FRows ? FRows->LineNumber() : 0; }
  // As TCSVText::QuoteOpen.
  bool QuoteOpen() const { return FRows && FRows->QuoteOpen(); }
  // True when the file is not open or every row has been read.
  bool Eof() const { return !FRows || FRows->Eof(); }
  void Close();

  int ColumnCount;

 private:
  std::string FText;
  std::optional<TCSVText> FRows;  // over FText while open
};
