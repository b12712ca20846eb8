#pragma once
// One run at a time changes the registry and the registration record: the
// window's batches and undo, and every scripted run, of this or any other
// copy of the program, in any session. Another run's half-done batch would
// otherwise be read as foreign, or its record overwritten.
#include <cstdint>

#include "toolkit/uHandles.h"

class TRegChangeLock {
 public:
  // Waits up to TimeoutMs for another run's change to end.
  explicit TRegChangeLock(uint32_t TimeoutMs);
  ~TRegChangeLock();
  TRegChangeLock(const TRegChangeLock&) = delete;
  TRegChangeLock& operator=(const TRegChangeLock&) = delete;
  // Waits up to TimeoutMs more when not held yet (a first look with no wait,
  // then the wait the caller shows); Held() afterwards.
  bool Wait(uint32_t TimeoutMs);
  // False when another run still changes the registry: nothing may be changed then.
  bool Held() const { return FHeld; }

 private:
  TKernelHandle FMutex;
  bool FHeld = false;
};

// How long a scripted run waits for another run, and the window for a
// batch of another run (a batch of thousands of definitions takes seconds).
constexpr uint32_t ScriptLockWaitMs = 60000;
constexpr uint32_t WindowLockWaitMs = 15000;
// The waits as this run takes them: the configuration file's [Options]
// ScriptLockWaitSeconds and WindowLockWaitSeconds, else the ones above.
uint32_t ScriptLockWait();
uint32_t WindowLockWait();
