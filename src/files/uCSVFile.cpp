#include "files/uCSVFile.h"

#include "files/uFile.h"

std::vector<std::string> SplitCSVLine(std::string_view Line, int ColumnCount) {
  std::vector<std::string> row;
  if (ColumnCount > 0) row.resize(static_cast<size_t>(ColumnCount));
  std::string line(Line);
  size_t from = 0;  // start of the current cell (0-based)
  size_t cell = 0;
  bool quoted = false;

  auto store = [&](size_t end) {
    std::string text = line.substr(from, end - from);
    if (ColumnCount > 0) {
      if (cell < row.size()) row[cell] = std::move(text);
    } else {
      row.push_back(std::move(text));
    }
    ++cell;
  };

  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (!quoted && (c == '\t' || c == ',' || c == ';')) {
      store(i);
      from = i + 1;
      ++i;
    } else if (c == '"' && !quoted) {
      quoted = true;
      if (i == from) {
        ++from;
        ++i;
      } else {
        line.erase(i, 1);  // scanning continues at the same position
      }
    } else if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      line.erase(i, 1);  // two quotes in quoted mode: one literal quote
      ++i;
    } else if (c == '"') {
      quoted = false;
      line.erase(i, 1);
    } else {
      ++i;
    }
  }
  store(line.size());
  return row;
}

TCSVFile::TCSVFile(int ColumnCount) : ColumnCount(ColumnCount), File(std::make_unique<TFile>()) {}

TCSVFile::~TCSVFile() { Close(); }

bool TCSVFile::Open(const std::string& FileName) {
  FLineNumber = 0;
  return File->Open(FileName, fmReadOnly, SequentialScan);
}

bool TCSVFile::ReadRow(std::vector<std::string>& Row) {
  Row.clear();
  if (!File->Opened()) return false;
  std::string line;
  for (;;) {
    if (File->Eof()) return false;
    if (!File->ReadLine(line)) return false;
    ++FLineNumber;
    if (!line.empty() && line[0] != '#') break;
  }
  Row = SplitCSVLine(line, ColumnCount);
  return true;
}

bool TCSVFile::Eof() const { return !File->Opened() || File->Eof(); }

void TCSVFile::Close() {
  if (File && File->Opened()) File->Close();
}
