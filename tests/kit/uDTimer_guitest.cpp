// The kit's timers on the application's real message loop: the fixed grid
// with skipped steps, pausing while the program is inactive, a loop that
// sleeps while nothing is due, reported handler exceptions; and the worker
// thread of RunInThread.
#include "kit/uDTimer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

#include "support/LogCapture.h"
#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"
#include "toolkit/uThread.h"

namespace {

using namespace std::chrono_literals;

class DTimer : public testing::Test {
 protected:
  // The application first: the timers' driver installs itself into it.
  void SetUp() override { TestApplication(); }
  // Runs the loop for a while.
  static void Pump(std::chrono::milliseconds Time) { PumpUntil([] { return false; }, Time); }
  // Through the application window, the way the system tells the program.
  static void Activate(bool Active) { SendMessageA(TestApplication().Handle(), WM_ACTIVATEAPP, Active, 0); }
  static std::unique_ptr<TDTimer> Frequency(const char* Name, uint32_t PerSecond) {
    auto timer = std::make_unique<TDTimer>(nullptr, Name);
    timer->SetEventStep(esFrequency);
    timer->SetInterval(PerSecond);
    return timer;
  }
};

TEST_F(DTimer, StepsOfTheEventStepsAndWhenAStepIsDue) {
  struct StepCase {
    TEventStep EventStep;
    uint32_t Interval;
    int64_t Frequency, Step;
  };
  for (const StepCase& c : std::vector<StepCase>{
           {esInterval, 1000, 10'000'000, 10'000'000},
           {esInterval, 1, 1000, 1},
           {esInterval, 0xFFFFFFFF, 10'000'000, 42'949'672'950'000},  // 64-bit throughout
           {esFrequency, 25, 10'000'000, 400'000},
           {esFrequency, 3, 1000, 333},
           {esFrequency, 400, 1000, 3},   // 2.5 rounds away from zero
           {esFrequency, 3000, 1000, 1},  // never below one tick
           {esCPU, 50, 1000, 50},
       })
    EXPECT_EQ(TimerStep(c.EventStep, c.Interval, c.Frequency), c.Step) << c.EventStep << " " << c.Interval;

  // A 40 ms step on a millisecond clock: due 20 ms early, lost steps folded in.
  struct DueCase {
    int64_t Delta, Steps;
  };
  for (const DueCase& c : std::vector<DueCase>{{-5, 0}, {0, 0}, {19, 0}, {20, 1}, {40, 1}, {79, 1}, {80, 2}, {200, 5}})
    EXPECT_EQ(StepsDue(c.Delta, 40, 1000), c.Steps) << c.Delta;
}

TEST_F(DTimer, ASteadyTimerKeepsItsGridAndSkipsWhatAStallLost) {
  auto timer = Frequency("Steady", 25);
  int64_t stepsAfterStall = 0, lostBeforeStall = 0, lostAfterStall = 0;
  timer->OnTimer = [&](TComponent*) {
    if (timer->EventCount() == 10) {
      lostBeforeStall = timer->LostSteps();
      Sleep(200);
    } else if (timer->EventCount() == 11) {
      stepsAfterStall = timer->StepsPassed();
      lostAfterStall = timer->LostSteps();
    }
  };
  timer->SetEnabled(false);
  timer->SetEnabled(true);
  const int64_t start = timer->Base();
  Pump(2500ms);
  timer->SetEnabled(false);

  // The event after the stall came once, with the steps it missed counted as lost.
  EXPECT_GE(stepsAfterStall, 4);
  EXPECT_LE(stepsAfterStall, 7);
  EXPECT_EQ(lostAfterStall - lostBeforeStall, stepsAfterStall - 1);
  // Events and lost steps together follow the clock, and so does the animation clock.
  const double steps = static_cast<double>(timer->LastEvent() - start) / static_cast<double>(timer->Step());
  EXPECT_NEAR(static_cast<double>(timer->EventCount() + timer->LostSteps()), steps, 2.0);
  EXPECT_NEAR(static_cast<double>(timer->ElapsedTicks()), steps * static_cast<double>(timer->Step()),
              2.0 * static_cast<double>(timer->Step()));
  EXPECT_GE(timer->EventCount(), 25);
  EXPECT_GT(timer->FrameRate(), 0);
}

TEST_F(DTimer, AnActiveOnlyTimerPausesWhileTheProgramIsInactiveAndResumesOnAFreshBase) {
  Activate(true);
  auto activeOnly = Frequency("ActiveOnly", 25);
  activeOnly->SetActiveOnly(true);
  auto always = Frequency("Always", 25);
  int activations = 0, deactivations = 0;
  activeOnly->OnActivate = [&](TComponent*) { ++activations; };
  activeOnly->OnDeactivate = [&](TComponent*) { ++deactivations; };
  ASSERT_TRUE(PumpUntil([&] { return activeOnly->EventCount() >= 3 && always->EventCount() >= 3; }, 5s));

  Activate(false);
  EXPECT_EQ(deactivations, 1);
  EXPECT_TRUE(activeOnly->Paused());
  EXPECT_TRUE(activeOnly->Running());
  const int64_t pausedCount = activeOnly->EventCount(), alwaysCount = always->EventCount();
  // Made active-only while the program is inactive, a running timer pauses at once.
  auto late = Frequency("Late", 25);
  late->SetActiveOnly(true);
  EXPECT_TRUE(late->Paused());
  Pump(400ms);
  EXPECT_EQ(activeOnly->EventCount(), pausedCount);
  EXPECT_EQ(late->EventCount(), 0);
  EXPECT_GE(always->EventCount(), alwaysCount + 4);
  // No longer active-only, it goes on at once from a fresh base.
  late->SetActiveOnly(false);
  EXPECT_FALSE(late->Paused());
  ASSERT_TRUE(PumpUntil([&] { return late->EventCount() >= 2; }, 5s));
  EXPECT_LE(late->LostSteps(), 1);

  const int64_t lost = activeOnly->LostSteps();
  const int64_t beforeActivation = ClockTicks();
  Activate(true);
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(activeOnly->Paused());
  EXPECT_GE(activeOnly->Base(), beforeActivation);
  ASSERT_TRUE(PumpUntil([&] { return activeOnly->EventCount() >= pausedCount + 2; }, 5s));
  // The pause is not counted as lost steps.
  EXPECT_LE(activeOnly->LostSteps() - lost, 1);
}

TEST_F(DTimer, TheLoopSleepsWhileNoTimerIsDue) {
  auto timer = std::make_unique<TDTimer>(nullptr, "Second");
  FILETIME created, exited, kernel0, user0, kernel1, user1;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel0, &user0);
  const auto wallStart = std::chrono::steady_clock::now();
  Pump(3000ms);
  const auto wall = std::chrono::steady_clock::now() - wallStart;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel1, &user1);
  auto ticks = [](const FILETIME& F) { return static_cast<int64_t>(F.dwHighDateTime) << 32 | F.dwLowDateTime; };
  const int64_t cpu100ns = ticks(kernel1) - ticks(kernel0) + ticks(user1) - ticks(user0);
  const int64_t wall100ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count() / 100;
  EXPECT_LT(cpu100ns, wall100ns / 10);
  EXPECT_GE(timer->EventCount(), 2);
  EXPECT_LE(timer->EventCount(), 4);

  // The idle handler asks for a wait until the timer is due, and with no
  // enabled timer for none.
  EXPECT_LE(TestApplication().IdleHandler()(), 1000u);
  timer->SetEnabled(false);
  EXPECT_EQ(TestApplication().IdleHandler()(), IdleWaitForever);
  timer.reset();
  EXPECT_EQ(IdleTimer(), nullptr);
  EXPECT_FALSE(TestApplication().IdleHandler());
}

TEST_F(DTimer, ATimerFreedByItsOwnEventTakesTheDriverAlong) {
  auto* timer = new TDTimer(nullptr, "Once");
  timer->SetInterval(10);
  bool freed = false;
  timer->OnTimer = [&](TComponent* Sender) {
    delete Sender;
    freed = true;
  };
  ASSERT_NE(IdleTimer(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return freed; }, 5s));
  EXPECT_EQ(IdleTimer(), nullptr);
  EXPECT_FALSE(TestApplication().IdleHandler());
  Pump(50ms);
}

// A modal loop repeats HandleMessage until its result is set: a timer setting
// it must end the loop then, not at the next message or event.
TEST_F(DTimer, ALoopAroundHandleMessageSeesWhatATimerDid) {
  auto timer = std::make_unique<TDTimer>(nullptr, "Close");
  timer->SetInterval(500);
  bool done = false;
  timer->OnTimer = [&](TComponent*) { done = true; };
  const UINT_PTR rescue = SetTimer(nullptr, 0, 3000, nullptr);  // ends a loop that would hang
  const auto start = std::chrono::steady_clock::now();
  while (!done) TestApplication().HandleMessage();
  const auto loop = std::chrono::steady_clock::now() - start;
  KillTimer(nullptr, rescue);
  EXPECT_LT(loop, 900ms);
}

TEST_F(DTimer, AnExceptionOfTheEventIsLoggedAndTheTimerGoesOn) {
  LogCapture log;
  auto timer = Frequency("Thrower", 50);
  timer->OnTimer = [](TComponent*) { throw std::runtime_error("Timer handler failed"); };
  ASSERT_TRUE(PumpUntil([&] { return timer->EventCount() >= 3; }, 5s));
  const std::string text = log.Text();
  EXPECT_NE(text.find("Timer handler failed in class 'TDTimer'"), std::string::npos) << text;
}

TEST(NewThread, RunInThreadRunsItsProcedureOnceOnAnotherThreadAndReportsWhatEscapesOnTheMainThread) {
  TApplication& app = TestApplication();
  std::atomic<int> runs{0};
  std::atomic<DWORD> worker{0};
  RunInThread([&] {
    worker = GetCurrentThreadId();
    ++runs;
  });
  ASSERT_TRUE(PumpUntil([&] { return runs > 0; }, 5s));
  Sleep(50);
  EXPECT_EQ(runs, 1);
  EXPECT_NE(worker, GetCurrentThreadId());

  DWORD reportedOn = 0;
  std::string reported;
  app.OnException = [&](TComponent*, std::exception_ptr Error) {
    reportedOn = GetCurrentThreadId();
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& E) {
      reported = E.what();
    }
  };
  RunInThread([] { throw std::runtime_error("Worker failed"); });
  EXPECT_TRUE(PumpUntil([&] { return !reported.empty(); }, 5s));
  app.OnException = nullptr;
  EXPECT_EQ(reported, "Worker failed");
  EXPECT_EQ(reportedOn, GetCurrentThreadId());
}

}  // namespace
