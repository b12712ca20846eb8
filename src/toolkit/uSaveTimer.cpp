/*
 * Supplies save timers that tick through the message loop: the installed maker builds a timer
 * object, and a static map leads from the system's timer id back to the object whose callback is
 * due.
 */
#include "toolkit/uSaveTimer.h"

#include <windows.h>

#include <map>
#include <utility>

#include "config/uDFile.h"
#include "toolkit/uApplication.h"

namespace {

// A thread timer: its messages come through the main loop, which hands them
// to TimerProc.
class TMainLoopTimer : public TSaveTimer {
 public:
  TMainLoopTimer(uint32_t Interval, std::function<void()> OnTimer) : OnTimer(std::move(OnTimer)) {
    // Without a window the system ignores the id passed in and returns one of its own, or 0 on
    // failure.
    Id = SetTimer(nullptr, 0, Interval, &TimerProc);
    if (Id) Timers()[Id] = this;
  }
  ~TMainLoopTimer() override {
    if (!Id) return;
    KillTimer(nullptr, Id);
    Timers().erase(Id);
  }

 private:
  static std::map<UINT_PTR, TMainLoopTimer*>& Timers() {
    static std::map<UINT_PTR, TMainLoopTimer*> Map;
    return Map;
  }
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
    auto It = Timers().find(Id);
    // KillTimer leaves ticks already queued, so one may arrive after its object has gone.
    if (It == Timers().end()) return;
    try {
      It->second->OnTimer();
    } catch (...) {
      if (Application) Application->HandleException(nullptr);
    }
  }

  UINT_PTR Id = 0;
  std::function<void()> OnTimer;
};

std::unique_ptr<TSaveTimer> MakeMainLoopTimer(uint32_t Interval, std::function<void()> OnTimer) {
  return std::make_unique<TMainLoopTimer>(Interval, std::move(OnTimer));
}

}  // namespace

void UseMainLoopSaveTimer() { SetSaveTimerMaker(&MakeMainLoopTimer); }
