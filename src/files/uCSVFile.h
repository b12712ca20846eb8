#pragma once
// CSV reader for the definitions file and the translation files.
//
// Cells are separated by tab, comma or semicolon (mixed freely); a double
// quote switches quoted mode, in which separators and line breaks belong to
// the cell and two quotes give one literal quote. Empty lines and lines
// starting with "#" are skipped where a row begins; there is no header line.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFile;

// Splits one row (its lines joined by "\n") into cells. ColumnCount > 0
// gives exactly that many cells (missing ones empty, extra ones dropped); 0
// gives as many as the row has.
std::vector<std::string> SplitCSVLine(std::string_view Line, int ColumnCount);

class TCSVFile {
 public:
  explicit TCSVFile(int ColumnCount);
  ~TCSVFile();
  TCSVFile(const TCSVFile&) = delete;
  TCSVFile& operator=(const TCSVFile&) = delete;

  // Opens the file read-only for sequential reading; false if it cannot be opened.
  bool Open(const std::string& FileName);
  // Reads the next row into Row (emptied first); false when the file is not
  // open or no further row exists. A line break inside quotes stays in the
  // cell as "\n", and the row goes on with the next line.
  bool ReadRow(std::vector<std::string>& Row);
  // The line of the file (from 1) that the last row began on.
  int LineNumber() const { return FRowLine; }
  // True when the last row opened a quote that no line up to the end of the
  // file closes. Such a row holds its first line only, its open cell running
  // to the end of that line, and the lines after it are read as rows again:
  // a stray quote costs one row, which the caller should refuse, not the rest
  // of the file.
  bool QuoteOpen() const { return FQuoteOpen; }
  // True when the file is not open or every row has been read.
  bool Eof() const;
  void Close();

  int ColumnCount;

 private:
  // The next physical line: one read again after an open quote, or the file's next.
  bool NextLine(std::string& Line);

  std::unique_ptr<TFile> File;
  std::deque<std::string> Pending;  // lines to read again, the first one after FLastLine
  int FLastLine = 0;                // the line NextLine gave last
  int FRowLine = 0;
  bool FQuoteOpen = false;
};
