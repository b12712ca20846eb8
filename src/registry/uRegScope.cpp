/*
 * Maps a scope to its classes root and to its record file, whose path is built from a process-wide
 * folder; while that is empty, so is the path.
 */
#include "registry/uRegScope.h"

#include "text/uStrings.h"

namespace {

std::string RecordFolder;  // "" keeps no record

}  // namespace

TRegRootKey RegScopeRoot(TRegScope Scope) { return Scope == rsUser ? rkUserClasses : rkMachineClasses; }

void SetRegRecordFolder(const std::string& Folder) {
  RecordFolder = Folder;
  WithBackslash(RecordFolder);
}

std::string RegRecordFileName(TRegScope Scope) {
  if (RecordFolder.empty()) return {};
  return RecordFolder + (Scope == rsUser ? "Typekeeper.user.undo" : "Typekeeper.undo");
}
