#pragma once
// A scope's registration record as a batch keeps it open (docs/registry.md).
#include <memory>
#include <string>
#include <vector>

#include "definitions/uRegRecord.h"
#include "registry/uRegScope.h"

class TFile;

// A scope's registration record read once for a batch: registering adds
// each step's notes to the end of the file (kept open) before the step
// writes, and what unregistering takes out is saved once at the end (a record
// saved late only names keys that are gone, which unregistering again passes
// over).
class TKeptRecord {
 public:
  explicit TKeptRecord(TRegScope Scope);
  ~TKeptRecord();
  // The file; "" when no record is kept.
  const std::string& FileName() const { return FFileName; }
  // Reads the file the first time. False when it exists but cannot be read
  // (the file functions have said why): nothing may be changed then, as that
  // would lose what the record holds. Lines left out of a damaged file are
  // named in a warning.
  bool Load();
  // Adds Definition's entries from From on, and the Written values, to the
  // file, where Parse joins them to its earlier ones. False when that failed
  // (the file functions have said why).
  bool Append(const TDefinitionRecord& Definition, size_t From, const std::vector<TRecordEntry>& Written);
  // Unregistering took something out of Record.
  void Touch() { FUnsaved = true; }
  // Ends appending, and writes Record when unregistering changed it.
  void Save();

  TRegRecord Record;

 private:
  std::string FFileName;
  static constexpr size_t LinesNamed = 10;  // of a damaged file
  std::unique_ptr<TFile> FAppending;
  enum { rlNotRead, rlRead, rlUnreadable } FLoad = rlNotRead;
  bool FUnsaved = false;
};
