#include "files/uCSVFile.h"

#include <algorithm>
#include <utility>

#include "files/uFile.h"

namespace {

// Whether quotes are open after Text, begun with quotes open or not. By the
// rules of SplitCSVLine a quote switches quoted mode, or two in quoted mode
// give a literal one and leave it on: either way the number of quotes tells.
// So does it for a row's lines one by one, since a line break is no quote.
bool QuoteOpenAfter(std::string_view Text, bool Quoted) {
  return Quoted != (std::count(Text.begin(), Text.end(), '"') % 2 == 1);
}

}  // namespace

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

TCSVText::TCSVText(std::string_view Text, int ColumnCount) : ColumnCount(ColumnCount), FText(Text) {}

bool TCSVText::NextLine(std::string& Line) {
  if (Eof()) return false;
  size_t end = FText.find('\n', FPos);
  if (end == std::string_view::npos) end = FText.size();
  Line.assign(FText.substr(FPos, end - FPos));
  std::erase(Line, '\r');
  FPos = end + 1;
  ++FLastLine;
  return true;
}

bool TCSVText::ReadRow(std::vector<std::string>& Row) {
  Row.clear();
  FQuoteOpen = false;
  std::string line;
  do {
    if (!NextLine(line)) return false;
  } while (line.empty() || line[0] == '#');
  FRowLine = FLastLine;
  if (!QuoteOpenAfter(line, false)) {
    Row = SplitCSVLine(line, ColumnCount);
    return true;
  }
  // A line break inside quotes: the row goes on until a line closes them.
  const size_t afterFirst = FPos;
  const size_t firstLength = line.size();
  std::string text = std::move(line);
  bool open = true;
  while (open && NextLine(line)) {
    open = QuoteOpenAfter(line, true);
    text += '\n';
    text += line;
  }
  if (open) {
    // The quote is a stray one: the lines after the row's first are rows
    // of their own as they were meant. No later line holds an odd number
    // of quotes (one would have closed this one), so none of them scans
    // to the end again.
    FQuoteOpen = true;
    FPos = afterFirst;
    FLastLine = FRowLine;
    text.resize(firstLength);
  }
  Row = SplitCSVLine(text, ColumnCount);
  return true;
}

bool ReadCSVText(const std::string& FileName, std::string& Text) {
  Text.clear();
  TFile file;
  if (!file.Open(FileName, fmReadOnly, SequentialScan)) return false;
  std::string line;
  while (!file.Eof() && file.ReadLine(line)) {
    Text += line;
    Text += '\n';
  }
  file.Close();
  return true;
}

TCSVFile::TCSVFile(int ColumnCount) : ColumnCount(ColumnCount) {}

bool TCSVFile::Open(const std::string& FileName) {
  Close();
  if (!ReadCSVText(FileName, FText)) return false;
  FRows.emplace(FText, ColumnCount);
  return true;
}

bool TCSVFile::ReadRow(std::vector<std::string>& Row) {
  Row.clear();
  if (!FRows) return false;
  FRows->ColumnCount = ColumnCount;
  return FRows->ReadRow(Row);
}

void TCSVFile::Close() {
  FRows.reset();
  FText.clear();
}
