#include "config/uDFile.h"

#include <exception>

#include "diag/uMsg.h"
#include "files/uWatch.h"

namespace {
TSaveTimerMaker SaveTimerMaker = nullptr;
}

void SetSaveTimerMaker(TSaveTimerMaker Maker) { SaveTimerMaker = Maker; }

TDFile::TDFile() {
  if (SaveTimerMaker) Timer = SaveTimerMaker(Interval, [this] { TimerTick(); });
}

TDFile::~TDFile() {
  Timer.reset();
  UnwatchFile(FFileName);
}

void TDFile::Watch() {
  UnwatchFile(FFileName);
  WatchFileEvent(FFileName, [this](const std::string&) { RWOptions(false); });
}

void TDFile::TimerTick() {
  // A change by another program that the user has not been asked about yet
  // must not be overwritten: the next activation asks whether to reload it.
  if (WatchedFileChanged(FFileName)) return;
  UnwatchFile(FFileName);
  try {
    RWOptions(true);
  } catch (const std::exception& E) {
    ExceptionMsg(E, this);
  }
  Watch();
}
