#include "registry/uKeptRecord.h"

#include <cstdint>
#include <string_view>

#include "diag/uMsg.h"
#include "files/uFile.h"
#include "platform/uPlatformFile.h"

TKeptRecord::TKeptRecord(TRegScope Scope) : FFileName(RegRecordFileName(Scope)) {}

TKeptRecord::~TKeptRecord() = default;

bool TKeptRecord::Append(const TDefinitionRecord& Definition, size_t From, const std::vector<TRecordEntry>& Written) {
  if (!FAppending) {
    auto file = std::make_unique<TFile>();
    file->Charset = fcAnsi;
    if (!file->Open(FFileName, fmAppend, NoByteOrderMark)) return false;
    const std::string_view header = TRegRecord::Header();
    if (file->FileSize() == 0 && !file->WriteBlock(header.data(), static_cast<int64_t>(header.size()))) return false;
    // Not onto a line cut off, which would take the first new line with it.
    // The cut line is ended so that it is never read as whole: a field more,
    // wrongly escaped.
    constexpr std::string_view cutLineEnd = "\t\\?\n";
    if (file->FileSize() > 0 && Record.LastLineCut() &&
        !file->WriteBlock(cutLineEnd.data(), static_cast<int64_t>(cutLineEnd.size())))
      return false;
    FAppending = std::move(file);
  }
  // Unbuffered: the notes are in the file before the step writes.
  const std::string text = TRegRecord::DefinitionText(Definition, From, Written);
  return FAppending->WriteBlock(text.data(), static_cast<int64_t>(text.size()));
}

bool TKeptRecord::Load() {
  if (FFileName.empty()) return true;
  if (FLoad != rlNotRead) return FLoad == rlRead;
  FLoad = Record.Load(FFileName) ? rlRead : rlUnreadable;
  if (FLoad == rlUnreadable && DirExists(FFileName))
    Warning("The registration record %1 cannot be read: a folder of that name stands in its place.", {FFileName});
  // Their notes are missing: the user may undo from a backup what unregistering cannot put back.
  const std::vector<int>& leftOut = Record.LeftOutLines();
  if (!leftOut.empty()) {
    std::string lines;
    for (size_t i = 0; i < leftOut.size() && i < LinesNamed; ++i) lines += (i ? ", " : "") + std::to_string(leftOut[i]);
    if (leftOut.size() > LinesNamed) lines += ", ...";
    Warning("The registration record %1 is damaged. Lines left out: %2", {FFileName, lines});
  }
  return FLoad == rlRead;
}

void TKeptRecord::Save() {
  if (FAppending) FAppending->Close();
  FAppending.reset();
  if (FUnsaved) Record.Save(FFileName);
  FUnsaved = false;
}
