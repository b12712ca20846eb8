/*
 * Runs software timers from the application's idle loop. Each TDTimer registers with one shared
 * TDIdleTimer, whose Idle pass calls Serve on the running timers and returns how long the loop may
 * sleep. Serve compares the clock with the timer's base, raises OnTimer when a step is due and
 * moves the base on by whole steps. Handlers may free or create timers or run a nested loop, so
 * passes work on a copy of the list, FBusy delays freeing the driver, and FDestroyed tells Serve
 * that its timer is gone.
 */
#include "kit/uDTimer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "bitmap/uColors.h"
#include "diag/uMsg.h"
#include "platform/uClock.h"
#include "toolkit/uApplication.h"

namespace {

// Means that nothing is due; as the largest value it drops out of std::min against a real due
// time.
constexpr int64_t Forever = std::numeric_limits<int64_t>::max();

struct TClock {
  bool HighResolution;
  int64_t Frequency;
};

// The clock is chosen once, at the first call, so all tick values of a run share one unit.
const TClock& Clock() {
  static const TClock clock = [] {
    const int64_t frequency = PerformanceFrequency();
    return frequency >= 1000 ? TClock{true, frequency} : TClock{false, 1000};
  }();
  return clock;
}

// Zero until the first timer is served; until then ClockNow reads the clock directly.
int64_t LastClockNow = 0;
TDIdleTimer* TheIdleTimer = nullptr;

bool ApplicationActive() { return !Application || Application->Active(); }

// Reports what escapes a timer's event; the timer goes on.
void RaiseEvent(const TNotifyEvent& Event, TDTimer* Timer) {
  if (!Event) return;
  try {
    Event(Timer);
  } catch (const std::exception& E) {
    ExceptionMsg(E, Timer);
  } catch (...) {
    ExceptionMsg(std::runtime_error("Unknown exception"), Timer);
  }
}

// A part of 1 in 4 gives 250; an empty span gives 0 instead of a division by zero.
int PerMille(int64_t Part, int64_t Whole) { return Whole > 0 ? static_cast<int>(RoundDiv(1000 * Part, Whole)) : 0; }

}  // namespace

int64_t ClockFrequency() { return Clock().Frequency; }

int64_t ClockTicks() {
  return Clock().HighResolution ? PerformanceCounter() : static_cast<int64_t>(TickCount());
}

int64_t ClockNow() { return LastClockNow ? LastClockNow : ClockTicks(); }

// At 10,000,000 ticks a second, an interval of 40 ms and a frequency of 25 both give 400,000
// ticks. Interval must not be 0 for esFrequency, which divides by it; SetInterval ensures that.
int64_t TimerStep(TEventStep EventStep, uint32_t Interval, int64_t Frequency) {
  int64_t step = Interval;
  if (EventStep == esInterval) step = RoundDiv(static_cast<int64_t>(Interval) * Frequency, int64_t{1000});
  else if (EventStep == esFrequency) step = RoundDiv(Frequency, static_cast<int64_t>(Interval));
  return std::max<int64_t>(step, 1);
}

// With frequency 1000 and step 100 the slack is 20: a delta of 79 gives 0, 80 gives 1 and 250
// gives 2. An early event moves the base past the present, and the test for Delta <= 0 then keeps
// a step shorter than the slack from firing again at once.
int64_t StepsDue(int64_t Delta, int64_t Step, int64_t Frequency) {
  const int64_t slack = RoundDiv(Frequency * 40, int64_t{2000});  // 20 ms
  if (Delta <= 0 || Delta + slack < Step) return 0;
  return std::max<int64_t>(Delta / Step, 1);
}

// TDTimer

TDTimer::TDTimer(TComponent* Owner, std::string Name) : TComponent(Owner, std::move(Name)) {
  UpdateStep();
  TDIdleTimer::Add(this);
  Start();
}

// When the timer is freed inside its own handler, the flag lives on Serve's stack and tells it to
// touch no member afterwards.
TDTimer::~TDTimer() {
  if (FDestroyed) *FDestroyed = true;
  Stop();
  TDIdleTimer::Remove(this);
}

void TDTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FEnabled) Start();
  else Stop();
}

// The base stays, so the new step counts from where the current one began.
void TDTimer::SetInterval(uint32_t Value) {
  Value = std::max<uint32_t>(Value, 1);
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateStep();
}

void TDTimer::SetEventStep(TEventStep Value) {
  if (Value == FEventStep) return;
  FEventStep = Value;
  UpdateStep();
}

void TDTimer::SetActiveOnly(bool Value) {
  if (Value == FActiveOnly) return;
  FActiveOnly = Value;
  if (!FRunning) return;
  if (FActiveOnly && !ApplicationActive()) FPaused = true;
  // A timer paused for the inactive program would otherwise go on from its
  // old base and count the whole pause as lost steps.
  else if (!FActiveOnly && FPaused) Resume(ClockTicks());
}

void TDTimer::UpdateStep() { FStep = TimerStep(FEventStep, FInterval, ClockFrequency()); }

// Stop leaves FPaused set. A restarted ActiveOnly timer in an inactive program therefore stays
// paused until ApplicationActivated resumes it.
void TDTimer::Start() {
  Stop();
  const int64_t now = ClockTicks();
  FFrameRate = 0;
  FAverageLoad = 0;
  FLostPerSecond = 0;
  FHandlerDuration = 0;
  FLoad = 0;
  FMeasuredInterval = 0;
  FStepsPassed = 0;
  FLostSteps = 0;
  FEventCount = 0;
  FElapsedTicks = 0;
  FLastEvent = now;
  FHandlerEnd = now;
  if (!FActiveOnly || ApplicationActive()) Resume(now);
  FRunning = true;
}

void TDTimer::Stop() {
  if (!FRunning) return;
  FPaused = true;
  FRunning = false;
}

// A new base and a new window keep the time spent paused out of the lost steps and the averages;
// the totals since the start are kept.
void TDTimer::Resume(int64_t Now) {
  FBase = Now;
  FWindowStart = Now;
  FWindowEvents = 0;
  FWindowBusy = 0;
  FWindowLost = 0;
  FPaused = false;
}

void TDTimer::ApplicationActivated(bool Active) {
  if (FRunning && FActiveOnly) {
    if (Active) Resume(ClockTicks());
    else FPaused = true;
  }
  // Last: the handler may free the timer.
  RaiseEvent(Active ? OnActivate : OnDeactivate, this);
}

// Idle calls this for running, unpaused timers whose handler is not already active.
int64_t TDTimer::Serve(int64_t Now) {
  LastClockNow = Now;
  const int64_t frequency = ClockFrequency();
  const int64_t delta = Now - FBase;
  // The handler takes about Interval per cent of the time.
  if (FEventStep == esCPU) FStep = std::max<int64_t>(1, RoundDiv(100 * FHandlerDuration, int64_t{FInterval}));
  // In esCPU mode a handler of 2000 ticks with Interval 25 gives a step of 8000, a quarter of
  // which is handler time.
  const int64_t steps = StepsDue(delta, FStep, frequency);
  if (steps == 0) return FBase + FStep;

  ++FWindowEvents;
  // The window closes before this event's handler runs, so its load and lost steps go into the
  // next window. 50 events in exactly one second are stored as 50,000.
  if (const int64_t window = Now - FWindowStart; window >= frequency) {
    FFrameRate = RoundDiv(FWindowEvents * frequency * 1000, window);
    FAverageLoad = PerMille(FWindowBusy, window);
    FLostPerSecond = RoundDiv(FWindowLost * frequency, window);
    FWindowStart = Now;
    FWindowEvents = 0;
    FWindowBusy = 0;
    FWindowLost = 0;
  }
  // On the grid: late events are not repeated, the steps missed are lost.
  FStepsPassed = steps;
  // With base 0, step 100 and a delta of 250, two steps have passed and one is lost. The base
  // becomes 200 and the next event is due at 300, not 350.
  FLostSteps += steps - 1;
  FWindowLost += steps - 1;
  FBase += steps * FStep;
  FElapsedTicks += steps * FStep;
  FMeasuredInterval = Now - FLastEvent;
  FLastEvent = Now;

  bool destroyed = false;
  // While this is set, Idle skips the timer, so a nested loop in the handler cannot enter Serve
  // for it again.
  FDestroyed = &destroyed;
  const int64_t start = ClockTicks();
  RaiseEvent(OnTimer, this);
  if (destroyed) return Forever;
  FDestroyed = nullptr;
  const int64_t end = ClockTicks();
  FHandlerDuration = end - start;
  // Measured from the end of the previous handler to the end of this one, so the waiting time is
  // included.
  FLoad = PerMille(FHandlerDuration, end - FHandlerEnd);
  FWindowBusy += FHandlerDuration;
  FHandlerEnd = end;
  ++FEventCount;
  // The handler may have stopped its timer.
  return FRunning && !FPaused ? FBase + FStep : Forever;
}

// TDIdleTimer

TDIdleTimer* IdleTimer() { return TheIdleTimer; }

TDIdleTimer::TDIdleTimer() : FPassEnd(ClockTicks()) {
  if (!Application) return;
  Application->SetIdleHandler([this] { return Idle(); });
  FListener = Application->AddActivateListener([this](bool Active) { Activated(Active); });
}

TDIdleTimer::~TDIdleTimer() {
  if (TheIdleTimer == this) TheIdleTimer = nullptr;
  if (!Application) return;
  Application->SetIdleHandler(nullptr);
  Application->RemoveActivateListener(FListener);
}

// The first timer creates the driver, which then hooks itself into the application.
void TDIdleTimer::Add(TDTimer* Timer) {
  if (!TheIdleTimer) TheIdleTimer = new TDIdleTimer();
  TheIdleTimer->FTimers.push_back(Timer);
}

void TDIdleTimer::Remove(TDTimer* Timer) {
  if (!TheIdleTimer) return;
  std::erase(TheIdleTimer->FTimers, Timer);
  TheIdleTimer->FreeWhenUnused();
}

// May delete the object, so callers must touch no member afterwards. FBusy counts nested passes,
// and only the outermost one can bring it back to 0.
void TDIdleTimer::FreeWhenUnused() {
  if (FBusy == 0 && FTimers.empty()) delete this;
}

uint32_t TDIdleTimer::Idle() {
  ++FBusy;
  const int64_t passStart = ClockTicks();
  const int64_t idle = passStart - FPassEnd;
  int64_t nextDue = Forever;
  // A handler may free timers or make new ones: serve those of the pass's
  // start that still exist.
  const std::vector<TDTimer*> timers = FTimers;
  for (TDTimer* timer : timers) {
    // Compares the pointer without following it, since the timer may have been freed by an earlier
    // handler.
    if (std::ranges::find(FTimers, timer) == FTimers.end()) continue;
    if (!timer->FRunning || timer->FPaused || timer->FDestroyed) continue;
    // The clock is read anew for each timer, because the handlers before it have used up time.
    nextDue = std::min(nextDue, timer->Serve(ClockTicks()));
  }
  FPassEnd = ClockTicks();
  const int64_t busy = FPassEnd - passStart;
  FLoad = PerMille(busy, busy + idle);
  FBusyTicks += busy;
  FIdleTicks += idle;
  // Sums are gathered over at least a second, so one long handler does not dominate the average as
  // it does FLoad.
  if (FBusyTicks + FIdleTicks >= ClockFrequency()) {
    FAverageLoad = PerMille(FBusyTicks, FBusyTicks + FIdleTicks);
    FBusyTicks = 0;
    FIdleTicks = 0;
  }
  uint32_t wait = IdleWaitForever;
  if (nextDue != Forever) {
    // Due again on time; the 20 ms of slack takes up a late wake-up.
    const int64_t ms = std::max<int64_t>(nextDue - FPassEnd, 0) * 1000 / ClockFrequency();
    // Rounded down, 15.7 ms becomes 15, and an overdue timer gives 0. The cap keeps a long wait
    // from being read as IdleWaitForever.
    wait = static_cast<uint32_t>(std::min<int64_t>(ms, IdleWaitForever - 1));
  }
  // The count must drop before the check, or the driver would outlive its last timer. The result
  // is a local, as the driver may be gone by the return.
  --FBusy;
  FreeWhenUnused();
  return wait;
}

// Guarded like Idle, since OnActivate and OnDeactivate may free timers too.
void TDIdleTimer::Activated(bool Active) {
  ++FBusy;
  const std::vector<TDTimer*> timers = FTimers;
  for (TDTimer* timer : timers)
    if (std::ranges::find(FTimers, timer) != FTimers.end()) timer->ApplicationActivated(Active);
  --FBusy;
  FreeWhenUnused();
}
