#include "files/uCSVFile.h"

#include <algorithm>
#include <iterator>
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

TCSVFile::TCSVFile(int ColumnCount) : ColumnCount(ColumnCount), File(std::make_unique<TFile>()) {}

TCSVFile::~TCSVFile() { Close(); }

bool TCSVFile::Open(const std::string& FileName) {
  Pending.clear();
  FLastLine = 0;
  FRowLine = 0;
  FQuoteOpen = false;
  return File->Open(FileName, fmReadOnly, SequentialScan);
}

bool TCSVFile::NextLine(std::string& Line) {
  if (!Pending.empty()) {
    Line = std::move(Pending.front());
    Pending.pop_front();
  } else if (File->Eof() || !File->ReadLine(Line)) {
    return false;
  }
  ++FLastLine;
  return true;
}

bool TCSVFile::ReadRow(std::vector<std::string>& Row) {
  Row.clear();
  FQuoteOpen = false;
  if (!File->Opened()) return false;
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
  std::vector<std::string> lines{std::move(line)};
  bool open = true;
  while (open && NextLine(line)) {
    open = QuoteOpenAfter(line, true);
    lines.push_back(std::move(line));
  }
  if (open) {
    // The quote is a stray one: the lines after the row's first are rows
    // of their own as they were meant. Everything has been read, so
    // nothing else is pending.
    FQuoteOpen = true;
    Pending.assign(std::make_move_iterator(lines.begin() + 1), std::make_move_iterator(lines.end()));
    FLastLine = FRowLine;
    Row = SplitCSVLine(lines.front(), ColumnCount);
    return true;
  }
  std::string text = std::move(lines.front());
  for (size_t i = 1; i < lines.size(); ++i) text += '\n' + lines[i];
  Row = SplitCSVLine(text, ColumnCount);
  return true;
}

bool TCSVFile::Eof() const { return !File->Opened() || (Pending.empty() && File->Eof()); }

void TCSVFile::Close() {
  Pending.clear();
  if (File && File->Opened()) File->Close();
}
