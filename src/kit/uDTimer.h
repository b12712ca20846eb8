#pragma once
// The kit's timers: served from the application's idle processing with the
// high-resolution clock instead of system timers. A timer keeps a fixed grid
// (late events are not repeated: the steps missed count as lost), can pause
// while the program is inactive, and keeps frame-rate and load figures.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/uComponent.h"
#include "toolkit/uControl.h"

// The clock: the performance counter when it ticks at least 1000 times a
// second, else the millisecond tick count (frequency 1000).
int64_t ClockFrequency();
int64_t ClockTicks();
// The clock reading taken when the timer being served was served: what a
// timer handler takes as "now".
int64_t ClockNow();

enum TEventStep : uint8_t {
  esInterval,   // Interval in milliseconds
  esFrequency,  // Interval in events per second
  esCPU         // Interval in per cent of processor time taken by the handler
};

// Ticks between events for esInterval and esFrequency (esCPU starts with
// Interval), at least 1.
int64_t TimerStep(TEventStep EventStep, uint32_t Interval, int64_t Frequency);
// How many steps of a timer are due Delta ticks after its base: 0 while not
// due (an event less than 20 ms ahead is due now), else the steps passed, at
// least 1.
int64_t StepsDue(int64_t Delta, int64_t Step, int64_t Frequency);

class TDIdleTimer;

class TDTimer : public TComponent {
 public:
  // Enabled, so the timer runs from now on.
  explicit TDTimer(TComponent* Owner, std::string Name = {});
  ~TDTimer() override;

  bool Enabled() const { return FEnabled; }
  // True starts the timer afresh (statistics reset), false stops it.
  void SetEnabled(bool Value);
  uint32_t Interval() const { return FInterval; }
  // 0 is stored as 1.
  void SetInterval(uint32_t Value);
  TEventStep EventStep() const { return FEventStep; }
  void SetEventStep(TEventStep Value);
  // Paused while the program is not active.
  bool ActiveOnly() const { return FActiveOnly; }
  void SetActiveOnly(bool Value);

  TNotifyEvent OnTimer;
  // The program became active / inactive.
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

  // State, in clock ticks.
  int64_t Step() const { return FStep; }
  // Where the current step started.
  int64_t Base() const { return FBase; }
  bool Running() const { return FRunning; }
  bool Paused() const { return FPaused; }
  int64_t LastEvent() const { return FLastEvent; }
  // From the event before the last one to the last one.
  int64_t MeasuredInterval() const { return FMeasuredInterval; }
  // Steps passed at the last event (1 when on time).
  int64_t StepsPassed() const { return FStepsPassed; }
  // Steps skipped since the timer started.
  int64_t LostSteps() const { return FLostSteps; }
  // Events since the timer started.
  int64_t EventCount() const { return FEventCount; }
  // The steps passed since the timer started: a clock for animations that
  // stands still while the timer pauses.
  int64_t ElapsedTicks() const { return FElapsedTicks; }

  // Statistics, measured over windows of at least one second: events per
  // 1000 seconds, the handler's share of the time in per mille, lost steps
  // per second.
  int64_t FrameRate() const { return FFrameRate; }
  int AverageLoad() const { return FAverageLoad; }
  int64_t LostPerSecond() const { return FLostPerSecond; }
  // The last event's handler: its duration in ticks and its share in per
  // mille of the time since the handler before it ended.
  int64_t HandlerDuration() const { return FHandlerDuration; }
  int Load() const { return FLoad; }

 private:
  friend class TDIdleTimer;
  void Start();
  void Stop();
  void Resume(int64_t Now);
  void UpdateStep();
  void ApplicationActivated(bool Active);
  // Fires when due; answers the clock value at which the timer is due next.
  int64_t Serve(int64_t Now);

  bool FEnabled = true;
  uint32_t FInterval = 1000;
  TEventStep FEventStep = esInterval;
  bool FActiveOnly = false;

  int64_t FStep = 1;
  int64_t FBase = 0;
  bool FRunning = false;
  bool FPaused = false;
  int64_t FLastEvent = 0;
  int64_t FMeasuredInterval = 0;
  int64_t FStepsPassed = 0;
  int64_t FLostSteps = 0;
  int64_t FEventCount = 0;
  int64_t FElapsedTicks = 0;

  int64_t FFrameRate = 0;
  int FAverageLoad = 0;
  int64_t FLostPerSecond = 0;
  int64_t FHandlerDuration = 0;
  int FLoad = 0;
  // The current statistics window: its start, events, handler time and lost steps.
  int64_t FWindowStart = 0;
  int64_t FWindowEvents = 0;
  int64_t FWindowBusy = 0;
  int64_t FWindowLost = 0;
  int64_t FHandlerEnd = 0;

  // Set while OnTimer runs (a modal loop inside it must not fire it again);
  // then points to a flag the destructor raises.
  bool* FDestroyed = nullptr;
};

// The one hidden driver of all timers: created with the first timer, it is
// the application's idle handler and hears the program's activation; freed
// with the last timer.
class TDIdleTimer {
 public:
  TDIdleTimer(const TDIdleTimer&) = delete;
  TDIdleTimer& operator=(const TDIdleTimer&) = delete;

  // One idle pass: serves every running timer in creation order; answers the
  // milliseconds until the next one is due (IdleWaitForever when none is).
  uint32_t Idle();
  const std::vector<TDTimer*>& Timers() const { return FTimers; }
  // Time in timer handlers against idle time, in per mille: of the last
  // pass, and averaged over at least one second.
  int Load() const { return FLoad; }
  int AverageLoad() const { return FAverageLoad; }

 private:
  friend class TDTimer;
  TDIdleTimer();
  ~TDIdleTimer();
  static void Add(TDTimer* Timer);
  static void Remove(TDTimer* Timer);
  void Activated(bool Active);
  // Frees the driver once no timer is left and none of its calls is running.
  void FreeWhenUnused();

  std::vector<TDTimer*> FTimers;
  int FListener = 0;
  int FBusy = 0;
  int64_t FPassEnd = 0;
  int64_t FBusyTicks = 0;
  int64_t FIdleTicks = 0;
  int FLoad = 0;
  int FAverageLoad = 0;
};

// The driver, or null while no timer exists.
TDIdleTimer* IdleTimer();
