#include "definitions/uDefinitionRead.h"

#include <utility>

#include "files/uCSVFile.h"

namespace {

enum TColumn { cExtension, cDescription, cIcon, cAction, cCommand, Columns };

// Why a row cannot be a definition ("" when it can): the registry writer
// would refuse it on every check, control characters mean the file is not
// text at all, and a quote left open to the end of the file leaves the row
// in doubt. Tabs and line breaks come in quoted cells of a text: the row
// checks name the cell.
std::string RowFault(const std::vector<std::string>& Row, bool QuoteOpen) {
  if (QuoteOpen) return "quote not closed";
  for (const std::string& cell : Row)
    for (const char c : cell)
      if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n') return "control characters";
  if (Row[cExtension].empty()) return "no extension";
  if (Row[cExtension].find('\\') != std::string::npos) return "backslash in the extension";
  if (Row[cAction].find('\\') != std::string::npos) return "backslash in the action name";
  return {};
}

}  // namespace

TDefinitionsText ReadDefinitions(std::string_view Text) {
  TDefinitionsText result;
  TCSVText csv(Text, Columns);
  std::vector<std::string> row;
  while (csv.ReadRow(row)) {
    std::string fault = RowFault(row, csv.QuoteOpen());
    if (!fault.empty()) {
      result.LeftOut.push_back({csv.LineNumber(), std::move(fault)});
      continue;
    }
    TCheckedDefinition& d = result.Definitions.emplace_back();
    d.Extension = std::move(row[cExtension]);
    d.Description = std::move(row[cDescription]);
    d.Icon = std::move(row[cIcon]);
    d.Actions.push_back({std::move(row[cAction]), std::move(row[cCommand])});
    d.Line = csv.LineNumber();
  }
  return result;
}

std::string LeftOutText(const std::vector<TLeftOutLine>& LeftOut, size_t Named) {
  std::string text;
  for (size_t i = 0; i < LeftOut.size() && i < Named; ++i)
    text += "\nLine " + std::to_string(LeftOut[i].Line) + ": " + LeftOut[i].Fault;
  // One message for the whole file: a warning per line would hold the user
  // in front of hundreds of them.
  if (LeftOut.size() > Named) text += "\nand " + std::to_string(LeftOut.size() - Named) + " more";
  return text;
}
