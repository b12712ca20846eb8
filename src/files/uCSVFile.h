#pragma once
// CSV reader for the definitions file and the translation files.
//
// Cells are separated by tab, comma or semicolon (mixed freely); a double
// quote switches quoted mode, in which separators belong to the cell and two
// quotes give one literal quote. Empty lines and lines starting with "#" are
// skipped; there is no header line.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TFile;

// Splits one line into cells. ColumnCount > 0 gives exactly that many cells
// (missing ones empty, extra ones dropped); 0 gives as many as the line has.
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
  // open or no further row exists.
  bool ReadRow(std::vector<std::string>& Row);
  // The line of the file (from 1) that the last row came from.
  int LineNumber() const { return FLineNumber; }
  // True when the file is not open or its position is at the end.
  bool Eof() const;
  void Close();

  int ColumnCount;

 private:
  std::unique_ptr<TFile> File;
  int FLineNumber = 0;
};
