/*
 * Passes log lines to one atomically installed logger, with a per-thread flag that drops lines
 * raised while that thread is already writing one.
 */
#include "diag/uLogger.h"

#include <atomic>

namespace {

std::atomic<TLogger*> Installed{nullptr};
thread_local bool Muted = false;

}  // namespace

TLogger* SetMainLogger(TLogger* Logger) { return Installed.exchange(Logger); }

TLogger* MainLogger() { return Installed.load(); }

void MainLogAdd(std::string_view Text, TMessageLevel Level) {
  TLogger* logger = Installed.load();
  if (!logger || Muted) return;
  TMainLogMuted muted;
  logger->Add(Text, Level);
}

bool LogLevelEnabled(TMessageLevel Level) {
  TLogger* logger = Installed.load();
  return logger && !Muted && logger->Enabled(Level);
}

TMainLogMuted::TMainLogMuted() : Previous(Muted) { Muted = true; }

// Puts back the earlier value, so an inner guard leaves the outer one's muting in force.
TMainLogMuted::~TMainLogMuted() { Muted = Previous; }
