#include "app/uProgram.h"

#include <windows.h>

#include "io/uOutputFormat.h"
#include "parser/uFunctions.h"
#include "shell/uFiles.h"
#include "shell/uMultiIns.h"
#include "shell/uStart.h"
#include "shell/uWatch.h"

namespace {
bool UnitsStarted = false;
}

void StartUnits() {
  StartFormats();
  StartFunctions();
  StartFolders();
  StartStatistics();
  UnitsStarted = true;
}

void FinishUnits() {
  if (!UnitsStarted) return;
  UnitsStarted = false;
  FinishInstance();
  FinishWatch();
}

void Halt(int ExitCode) {
  FinishUnits();
  ExitProcess(static_cast<UINT>(ExitCode));
}
