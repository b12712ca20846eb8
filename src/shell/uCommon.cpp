#include "shell/uCommon.h"

#include "app/uProgram.h"
#include "app/uTypekeeper.h"
#include "diag/uLog.h"
#include "shell/uMultiIns.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"

void CommonCreate() {
  if (!InitInstance()) Halt(1);
  InitMainLog();
}

void CommonAfterCreate(TForm* MainForm) {}

void CommonFree() {
  ClearFileTypes();
  if (Application && Application->MainForm()) delete Application->MainForm();
  FreeMainLog();
}
