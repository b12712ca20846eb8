/*
 * Carries a list of checked definitions through one registry job, from working out the affected
 * keys to a single closing message. RunRegBatch drives the order: Plan for each row, BackUp, then
 * Refuse or Run per row, then Finish. Plan fills the key list that BackUp saves and that Finish
 * stores with the result, so a definition run without being planned would be missing from both.
 * Run and Refuse only add to shared counters and texts, which Finish turns into the message.
 */
#include "registry/uRegBatch.h"

#include <windows.h>

#include <algorithm>

#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "platform/uSysError.h"
#include "registry/uRegBackup.h"
#include "registry/uRegWriter.h"
#include "registry/uShellNotify.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"

void TRegBatch::Run(const TDefinition& Definition) {
  // A fresh outcome per definition keeps one definition's error from being counted again for the
  // next; the totals are merged below.
  TRegOutcome outcome;
  TRegWriter writer(FScope, outcome);
  if (FJob == TRegJob::Register)
    writer.Register(FRecord, Definition);
  else
    writer.Unregister(FRecord, Definition);
  ++FDone;
  FChanged |= outcome.Changed;
  FKept.insert(FKept.end(), outcome.Kept.begin(), outcome.Kept.end());
  if (outcome.Error != 0) {
    if (FRefused++ == 0) FError = outcome.Error;
  }
}

void TRegBatch::Refuse(const TDefinition& Definition, const std::string& Reason) {
  ++FDone;
  // The counter rises before the test, so the tenth refusal is still named and later ones are only
  // counted: 13 refusals give ten lines and "and 3 more".
  if (++FRowsRefused > RowsNamed) return;
  FRefusedRows += "\n" +
                  ReplaceArgs(Translate("Line %1, extension %2:"), {NumberArg(Definition.Line), Definition.Extension}) +
                  " " + Reason;
}

void TRegBatch::Finish() {
  if (FFinished) return;
  FFinished = true;
  FRecord.Save();
  if (FChanged) NotifyAssociationsChanged();
  if (!FBackup.empty()) {
    if (FChanged) {
      // Without the result undo falls back to putting back all the keys as they were.
      SaveRegBackupResult(FBackup, FScope, FKeys);
      PruneRegBackups();
    } else {
      DeleteFileLogged(FBackup);
    }
  }
  // One message: the definitions refused for their content, then those the registry refused.
  std::string text;
  if (FRowsRefused > 0) {
    text = ReplaceArgs(Translate("Definitions refused: %1 of %2."), {NumberArg(FRowsRefused), NumberArg(FDone)}) +
           FRefusedRows;
    if (FRowsRefused > RowsNamed)
      text += "\n" + ReplaceArgs(Translate("and %1 more"), {NumberArg(FRowsRefused - RowsNamed)});
  }
  if (FRefused > 0) {
    const std::vector<std::string> counts{NumberArg(FRefused), NumberArg(FDone)};
    if (!text.empty()) text += "\n\n";
    // Only the first error is kept, so it alone picks the wording; access denied in the user scope
    // gets the system's text instead of the hint about rights.
    const bool needsRights = FError == ERROR_ACCESS_DENIED && FScope == rsAll;
    if (FJob == TRegJob::Unregister && needsRights)
      text += ReplaceArgs(
          Translate("Definitions not removed: %1 of %2.\nUnregistering for all users needs administrator rights."),
          counts);
    else if (FJob == TRegJob::Unregister)
      text += ReplaceArgs(Translate("Definitions not removed: %1 of %2.\n%3"),
                          {counts[0], counts[1], SystemErrorText(FError)});
    else if (needsRights)
      text += ReplaceArgs(
          Translate("Definitions not written: %1 of %2.\nRegistering for all users needs administrator rights."),
          counts);
    else
      text += ReplaceArgs(Translate("Definitions not written: %1 of %2.\n%3"),
                          {counts[0], counts[1], SystemErrorText(FError)});
  }
  if (!FKept.empty()) text += (text.empty() ? "" : "\n\n") + RegKeptText(FKept);
  if (!text.empty()) Warning(text);
}

void TRegBatch::Plan(const TDefinition& Definition) {
  // A record that cannot be read stays empty, and Run then changes nothing.
  FRecord.Load();
  // Key names differing only in case are one registry key, so the lower-cased set admits the first
  // spelling and drops the rest.
  for (const std::string& key : RegTouchedKeys(FJob, FScope, Definition, FRecord.Record))
    if (FKeySet.insert(LowerCaseAscii(key)).second) FKeys.push_back(key);
}

bool TRegBatch::BackUp() {
  // With nothing planned there is nothing to save, which counts as success; a second call keeps
  // the first backup, which holds the state before any change.
  if (FKeys.empty() || !FBackup.empty()) return true;
  return SaveRegBackup(FScope, FKeys, FBackup);
}

std::vector<std::string> RegTouchedKeys(TRegJob Job, TRegScope Scope, const TDefinition& Definition,
                                        const TRegRecord& Record) {
  const std::string& Extension = Definition.Extension;
  std::vector<std::string> keys;
  auto add = [&](const std::string& Key) {
    if (IsRegKeyName(Key) &&
        std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameRegName(k, Key); }))
      keys.push_back(Key);
  };
  const TDefinitionRecord* recorded = Record.Find(Extension, Definition.ActionNames());
  // Unregistering a recorded definition changes only the places its record notes.
  if (Job != TRegJob::Unregister || !recorded) {
    // The shell's folder types keep their actions under their own key, and
    // their type step writes the extension's keys like any other.
    if (IsShellFolderType(Extension)) add(Extension);
    if (IsRegKeyName(Extension)) {
      add(RegExtensionKey(Extension));
      std::string typeName;
      bool missing = false;
      // As WriteFileType names it; a key the merged view lacks, the scope lacks too.
      ReadRegTypeName(Extension, typeName, rkClassesRoot, &missing);
      add(typeName.empty() ? Extension + "file" : typeName);
      // The merged view may show the other scope's type name, so the scope's own is read as well.
      // The read clears typeName first, and add drops an empty name.
      if (!missing) ReadRegTypeName(Extension, typeName, RegScopeRoot(Scope));
      add(typeName);
    }
  }
  // Only the top key is listed: a note for "txtfile\shell\open" yields "txtfile", and a key
  // without a backslash is taken whole.
  if (recorded)
    for (const TRecordEntry& e : recorded->Entries) add(e.Key.substr(0, e.Key.find('\\')));
  return keys;
}

bool RefusedDefinition(const TCheckedDefinition& Definition, TRegJob Job) {
  return Job == TRegJob::Register ? HasDefinitionError(Definition.Problems) : HasExtensionError(Definition.Problems);
}

TRegBatchRun RunRegBatch(TRegJob Job, TRegScope Scope, const std::vector<TCheckedDefinition>& Definitions,
                         const std::vector<size_t>& Rows, TRegBatchProgress& Progress) {
  TRegBatchRun run;
  TRegBatch batch(Job, Scope);
  // Rows that will be refused are planned too, so the backup may cover more keys than the batch
  // changes.
  for (size_t row : Rows) batch.Plan(Definitions[row]);
  if (!batch.BackUp()) return run;
  run.BackedUp = true;
  run.Refused.assign(Rows.size(), false);
  // Taken is both the next index and the count done. A stop after two of three rows leaves it at
  // 2, and the third Refused entry stays false.
  for (bool go = Progress.Step(0, Rows.size()); go && run.Taken < Rows.size();) {
    const TCheckedDefinition& d = Definitions[Rows[run.Taken]];
    run.Refused[run.Taken] = RefusedDefinition(d, Job);
    if (run.Refused[run.Taken])
      batch.Refuse(d, DefinitionErrors(d.Problems));
    else
      batch.Run(d);
    ++run.Taken;
    go = Progress.Step(run.Taken, Rows.size());
  }
  Progress.Ended();
  batch.Finish();
  return run;
}
