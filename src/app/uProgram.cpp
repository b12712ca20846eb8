#include "app/uProgram.h"

#include <windows.h>

#include "io/uOutputFormat.h"
#include "shell/uFiles.h"
#include "shell/uMultiIns.h"
#include "shell/uStart.h"

namespace {
bool UnitsStarted = false;
}

void StartUnits() {
  StartFormats();
  StartFolders();
  StartStatistics();
  UnitsStarted = true;
}

void FinishUnits() {
  if (!UnitsStarted) return;
  UnitsStarted = false;
  FinishInstance();
}

void Halt(int ExitCode) {
  FinishUnits();
  ExitProcess(static_cast<UINT>(ExitCode));
}
