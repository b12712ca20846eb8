#include "toolkit/uThread.h"

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "toolkit/uApplication.h"

namespace {

// The workers and the hand-overs under way, counted under one lock; the main
// thread waits for both to end before the application goes.
std::mutex Lock;
std::condition_variable Changed;
int Workers = 0;
int HandOvers = 0;
bool Ending = false;
std::stop_source Stop;

void WorkerEnded() {
  std::lock_guard lock(Lock);
  --Workers;
  Changed.notify_all();
}

// Runs the messages other threads send to this one (a worker's hand-over
// waits for them) while waiting for Done, up to TimeoutMs.
template <typename TDone>
bool WaitServingSentMessages(TDone Done, int TimeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(TimeoutMs);
  for (;;) {
    {
      std::unique_lock lock(Lock);
      if (Changed.wait_for(lock, std::chrono::milliseconds(10), Done)) return true;
    }
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (GetTickCount64() >= deadline) {
      std::lock_guard lock(Lock);
      return Done();
    }
  }
}

}  // namespace

bool Synchronize(const std::function<void()>& Work) {
  TApplication* app = nullptr;
  {
    std::lock_guard lock(Lock);
    if (Ending || !Application) return false;
    app = Application;
    ++HandOvers;
  }
  // The application stays while a hand-over is under way (EndWorkers waits).
  struct TDone {
    ~TDone() {
      std::lock_guard lock(Lock);
      --HandOvers;
      Changed.notify_all();
    }
  } done;
  if (app->IsMainThread()) {
    Work();
    return true;
  }
  return app->RunOnMainThread(Work);
}

void TNewThread::Start() {
  {
    std::lock_guard lock(Lock);
    ++Workers;
  }
  std::thread worker;
  try {
    worker = std::thread([this] {
      {
        std::unique_ptr<TNewThread> self(this);
        try {
          self->Execute();
        } catch (...) {
          // Reported on the main thread, at the edge of the worker.
          std::exception_ptr error = std::current_exception();
          Synchronize([error] { std::rethrow_exception(error); });
        }
      }
      WorkerEnded();
    });
  } catch (...) {
    WorkerEnded();
    delete this;  // no thread will free it
    throw;
  }
  worker.detach();
}

void TNewThread::Execute() {
  if (FProc) FProc();
}

void RunInThread(std::function<void()> Proc) { (new TNewThread(std::move(Proc)))->Start(); }

std::stop_token WorkersStopToken() {
  std::lock_guard lock(Lock);
  return Stop.get_token();
}

bool EndWorkers(int TimeoutMs) {
  std::stop_source stop;
  {
    std::lock_guard lock(Lock);
    Ending = true;
    stop = Stop;
  }
  stop.request_stop();
  return WaitServingSentMessages([] { return Workers == 0 && HandOvers == 0; }, TimeoutMs);
}

void RestartWorkers() {
  std::lock_guard lock(Lock);
  Ending = false;
  if (Stop.stop_requested()) Stop = std::stop_source();
}
