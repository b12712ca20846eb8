#pragma once
// A named file that saves itself every minute and reloads when another
// program changes it.
#include <cstdint>
#include <functional>
#include <memory>

#include "config/uRWFile.h"

// A periodic callback on the main loop; it stops when destroyed.
class TSaveTimer {
 public:
  virtual ~TSaveTimer() = default;
};
// Makes the timers of TDFile. The program installs the main loop's timer
// (UseMainLoopSaveTimer); without a maker nothing ticks by itself and
// callers run TimerTick.
using TSaveTimerMaker = std::unique_ptr<TSaveTimer> (*)(uint32_t Interval, std::function<void()> OnTimer);
void SetSaveTimerMaker(TSaveTimerMaker Maker);

class TDFile : public TRWFile {
 public:
  TDFile();
  ~TDFile() override;

  // Milliseconds between two saves.
  const uint32_t Interval = 60000;

  // One save between un-watching and re-watching the file, so that the
  // program's own write is not reported as a change.
  void TimerTick();

 protected:
  // Watches FileName for changes by other programs, from its current
  // last-write time on (replacing an earlier watch of it).
  void Watch();

 private:
  std::unique_ptr<TSaveTimer> Timer;
};
