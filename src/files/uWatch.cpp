#include "files/uWatch.h"

#include <exception>
#include <vector>

#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "text/uOutputFormat.h"

namespace {

struct TWatchedFile {
  TFileTime LastWrite = 0;  // 0: the file did not exist when it was looked at last
  std::string FileName;
  TReloadProcedure Procedure = nullptr;
  TReloadMethod Method;
};

std::vector<TWatchedFile> WatchedFiles;
int CheckNesting = 0;

// The file's last-write time; false when it does not exist or cannot be read.
bool CurrentWriteTime(const std::string& FileName, TFileTime& Time) {
  return FileExists(FileName) && GetLastWriteTime(FileName, Time);
}

void AddEntry(const std::string& FileName, TReloadProcedure Procedure, TReloadMethod Method) {
  TWatchedFile Entry;
  if (!CurrentWriteTime(FileName, Entry.LastWrite)) Entry.LastWrite = 0;
  Entry.FileName = FileName;
  Entry.Procedure = Procedure;
  Entry.Method = std::move(Method);
  WatchedFiles.push_back(std::move(Entry));
}

TWatchedFile* FindEntry(const std::string& FileName) {
  for (TWatchedFile& W : WatchedFiles)
    if (SameFileNames(W.FileName, FileName)) return &W;
  return nullptr;
}

// The entry of FileName when the file has a last-write time other than the
// one seen last (Current), else null.
TWatchedFile* ChangedEntry(const std::string& FileName, TFileTime& Current) {
  TWatchedFile* W = FindEntry(FileName);
  return W && W->LastWrite != 0 && CurrentWriteTime(W->FileName, Current) && Current != W->LastWrite ? W : nullptr;
}

// A change of a watched file with copies of its entry: the question lets
// messages run, which may change the list.
struct TChange {
  std::string FileName;
  TReloadProcedure Procedure = nullptr;
  TReloadMethod Method;
  TFileTime Seen = 0;  // the last-write time looked at before
  TFileTime Current = 0;
};

// Marks the change as looked at before asking, so that a check while the
// question is up does not ask again.
TChange TakeChange(TWatchedFile& W, TFileTime Current) {
  TChange Change{W.FileName, W.Procedure, W.Method, W.LastWrite, Current};
  W.LastWrite = Current;
  return Change;
}

// A question nobody answered leaves the change to be asked about again, and
// the timed save keeps off the file until then.
TDlgButton AskReload(const TChange& Change, TDlgButtons Buttons) {
  const TDlgButton Answer =
      Confirmation(Change.FileName + "\nhas been modified " + DateTimeText(0, 2, FileTimeToDateTime(Change.Current)) +
                       " outside of the application\nReload it?",
                   Buttons);
  if (Answer == mbCancel)
    if (TWatchedFile* W = FindEntry(Change.FileName); W && W->LastWrite == Change.Current) W->LastWrite = Change.Seen;
  return Answer;
}

void Reload(const TChange& Change) {
  try {
    if (Change.Procedure) Change.Procedure(Change.FileName);
    if (Change.Method) Change.Method(Change.FileName);
  } catch (const std::exception& E) {
    ExceptionMsg(E);
  }
}

// One look at every entry in list order.
void CheckPass() {
  bool ReloadAll = false;
  // By index: a reload may watch or unwatch files.
  for (size_t i = 0; i < WatchedFiles.size(); ++i) {
    TFileTime Current = 0;
    if (!CurrentWriteTime(WatchedFiles[i].FileName, Current)) continue;
    TWatchedFile& W = WatchedFiles[i];
    if (W.LastWrite == 0) {
      // A file that appeared since it was watched is not reported.
      W.LastWrite = Current;
      continue;
    }
    if (W.LastWrite == Current) continue;
    // Taken before asking, so a declined change is not asked about again.
    const TChange Change = TakeChange(W, Current);
    if (!ReloadAll) {
      TDlgButton Answer = AskReload(Change, {mbYes, mbYesToAll, mbNo, mbNoToAll});
      if (Answer == mbNoToAll) return;
      if (Answer == mbYesToAll) ReloadAll = true;
      else if (Answer != mbYes) continue;
    }
    Reload(Change);
  }
}

}  // namespace

void WatchFile(const std::string& FileName, TReloadProcedure Reload) { AddEntry(FileName, Reload, nullptr); }

void WatchFileEvent(const std::string& FileName, TReloadMethod Reload) {
  AddEntry(FileName, nullptr, std::move(Reload));
}

void UnwatchFile(const std::string& FileName) {
  for (auto It = WatchedFiles.begin(); It != WatchedFiles.end(); ++It)
    if (SameFileNames(It->FileName, FileName)) {
      WatchedFiles.erase(It);
      return;
    }
}

bool WatchedFileChanged(const std::string& FileName) {
  TFileTime Current = 0;
  return ChangedEntry(FileName, Current) != nullptr;
}

bool MayOverwriteWatchedFile(const std::string& FileName) {
  TFileTime Current = 0;
  TWatchedFile* W = ChangedEntry(FileName, Current);
  if (!W) return true;
  const TChange Change = TakeChange(*W, Current);
  const TDlgButton Answer = AskReload(Change, {mbYes, mbNo});
  if (Answer == mbYes) Reload(Change);
  return Answer == mbNo;
}

void CheckWatchedFiles() {
  CheckNesting = CheckNesting >= -1 && CheckNesting <= 1 ? CheckNesting + 1 : 2;
  if (CheckNesting != 1) return;
  try {
    do {
      CheckPass();
    } while (--CheckNesting != 0);
  } catch (...) {
    // An escaping error must not leave the check switched off for the run.
    CheckNesting = 0;
    throw;
  }
}

void FinishWatch() { WatchedFiles.clear(); }
