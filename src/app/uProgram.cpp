/*
 * Starts the program's units in a fixed order and finishes them at most once per start, also when
 * Halt ends the process.
 */
#include "app/uProgram.h"

#include <windows.h>

#include "app/uFolders.h"
#include "app/uMultiIns.h"
#include "config/uStart.h"
#include "files/uFiles.h"
#include "files/uWatch.h"
#include "kit/uMenus.h"
#include "parser/uFunctions.h"
#include "text/uOutputFormat.h"
#include "windows/fSysInfo.h"

namespace {
bool UnitsStarted = false;
}

void StartUnits() {
  StartFormats();
  StartFunctions();
  StartFolders();
  StartStatistics();
  StartSysInfo();
  UnitsStarted = true;
}

void FinishUnits() {
  if (!UnitsStarted) return;
  // Cleared first, so a Halt from within a finisher does not run them again.
  UnitsStarted = false;
  FinishInstance();
  FinishWatch();
  FinishMenus();
  FinishFunctions();
}

void Halt(int ExitCode) {
  FinishUnits();
  ExitProcess(static_cast<UINT>(ExitCode));
}
