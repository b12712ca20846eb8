#include "shell/uCommon.h"

#include "app/uProgram.h"
#include "app/uTypekeeper.h"
#include "config/uDIniFile.h"
#include "config/uSaveTimer.h"
#include "diag/uLog.h"
#include "diag/uMsg.h"
#include "shell/uFiles.h"
#include "shell/uMultiIns.h"
#include "shell/uStart.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"

namespace {

// The common options' callback; until the common menu keeps its options it
// moves the run statistics.
class TCommonOptions {
 public:
  void RWOptions(bool Save) { RWStatistics(MainIni, Save); }
};
TCommonOptions CommonOptions;

TRWOptions CommonOptionsCallback() { return TRWOptions(&CommonOptions, &TCommonOptions::RWOptions); }

}  // namespace

void CommonCreate() {
  if (!InitInstance()) Halt(1);
  InitMainLog();
  // Folder and environment problems of the start came before the log and
  // the message presenter existed.
  ShowQueuedMessages();
  UseMainLoopSaveTimer();
  MainIni = new TDIniFile(IniFileName);
  MainIni->RegisterRW(CommonOptionsCallback());
}

void CommonAfterCreate(TForm* MainForm) {}

void CommonFree() {
  if (MainIni) MainIni->UnregisterRW(CommonOptionsCallback());
  ClearFileTypes();
  if (Application && Application->MainForm()) delete Application->MainForm();
  delete MainIni;
  MainIni = nullptr;
  FreeMainLog();
}
