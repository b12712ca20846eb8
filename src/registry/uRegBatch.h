#pragma once
// Batches of definitions registered or unregistered in one scope: planned,
// backed up, run, and ended with one message and one shell notification.
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "definitions/uDefinition.h"
#include "definitions/uDefinitionCheck.h"
#include "definitions/uRegRecord.h"
#include "registry/uKeptRecord.h"
#include "registry/uRegScope.h"

// Registers or unregisters many definitions in one scope: afterwards one
// message says how many the registry refused and why, and one notification
// tells the shell that associations changed, when anything did.
class TRegBatch {
 public:
  TRegBatch(TRegJob Job, TRegScope Scope) : FJob(Job), FScope(Scope), FRecord(Scope) {}
  void Run(const TDefinition& Definition);
  // A definition the batch does not touch, for Reason; the message names it
  // by its line in the definitions file and its extension.
  void Refuse(const TDefinition& Definition, const std::string& Reason);
  // Names a definition the batch will run, so that BackUp saves its keys.
  void Plan(const TDefinition& Definition);
  // Saves the planned keys as the newest backup before the first Run. False
  // when it could not be saved (the file functions have said why): the batch
  // must not run then, as it could not be undone.
  bool BackUp();
  // The message and the notification; once. A backup of a batch that
  // changed nothing is dropped, so that undo takes the last real change.
  void Finish();
  int Refused() const { return FRefused; }
  bool Changed() const { return FChanged; }

 private:
  TRegJob FJob;
  TRegScope FScope;
  int FDone = 0;
  int FRefused = 0;
  uint32_t FError = 0;  // the first refusal's
  bool FChanged = false;
  bool FFinished = false;
  static constexpr int RowsNamed = 10;  // a longer list would not fit the message window
  int FRowsRefused = 0;
  std::string FRefusedRows;        // the named ones, a line each
  std::vector<std::string> FKept;  // TRegOutcome::Kept of every definition
  TKeptRecord FRecord;
  std::vector<std::string> FKeys;           // planned, relative to the scope's classes
  std::unordered_set<std::string> FKeySet;  // FKeys lower-cased
  std::string FBackup;                      // the backup's file name; "" when none was saved
};

// The keys (relative to the scope's classes) registering or unregistering
// (Job) the definition may create, change or delete: the keys the scope's
// registration record notes for it, and, unless it is recorded and being
// unregistered, the extension key and every type key it may name.
std::vector<std::string> RegTouchedKeys(TRegJob Job, TRegScope Scope, const TDefinition& Definition,
                                        const TRegRecord& Record);

// What a batch run tells the front end that started it.
class TRegBatchProgress {
 public:
  virtual ~TRegBatchProgress() = default;
  // Done of Count rows have been taken; false stops the batch after that one.
  // Asked once with Done 0 before the first row, so that a stop asked for
  // while the backup was saved takes no row at all.
  virtual bool Step(size_t Done, size_t Count) = 0;
  // The rows have been taken (or the batch stopped); the batch's message follows.
  virtual void Ended() {}
};

// Whether Job refuses the definition for its problems: registering for any error, unregistering
// only for an extension that cannot name its keys (HasExtensionError).
bool RefusedDefinition(const TCheckedDefinition& Definition, TRegJob Job);

struct TRegBatchRun {
  bool BackedUp = false;      // false: the backup could not be saved; nothing was changed
  std::vector<bool> Refused;  // per entry of Rows: refused for its problems
  size_t Taken = 0;           // rows taken before a stop
};

// Plans every row, saves the backup, then refuses (with DefinitionErrors as the reason) or runs each
// row, calling Progress.Step after each, Progress.Ended, then Finish (its one message, one shell
// notification). Rows index Definitions. When the backup cannot be saved nothing else happens:
// no Step, no Ended, no message of the batch's own.
TRegBatchRun RunRegBatch(TRegJob Job, TRegScope Scope, const std::vector<TCheckedDefinition>& Definitions,
                         const std::vector<size_t>& Rows, TRegBatchProgress& Progress);
