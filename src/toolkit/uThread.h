#pragma once
// Worker threads. Only the main thread touches windows: a worker hands a
// piece of work to the main thread with Synchronize and waits for it to run.
#include <functional>
#include <stop_token>
#include <utility>

// Runs Work on the main thread and returns when it has run. Called on the
// main thread it runs Work at once. An exception of Work is reported there
// (Application->HandleException) and does not reach the worker. False when
// Work did not run: without the application or its window there is no main
// thread to run it, once EndWorkers has begun the program is ending, and it
// never runs on the worker instead.
bool Synchronize(const std::function<void()>& Work);

// A thread that frees itself when its work ends. Create it with new and call
// Start; the object must not be touched afterwards. Its work is Execute,
// which runs the procedure given to the constructor unless a derived class
// overrides it. An exception escaping the work is reported on the main thread.
// Every worker is counted until its work has ended, so that the end of the
// program can stop and wait for them (EndWorkers).
class TNewThread {
 public:
  TNewThread() = default;
  explicit TNewThread(std::function<void()> Proc) : FProc(std::move(Proc)) {}
  virtual ~TNewThread() = default;
  TNewThread(const TNewThread&) = delete;
  TNewThread& operator=(const TNewThread&) = delete;
  void Start();

 protected:
  virtual void Execute();

 private:
  std::function<void()> FProc;
};

// Runs Proc once on a new thread; the caller does not wait.
void RunInThread(std::function<void()> Proc);

// Asked of every worker when the program ends: long work (a download) looks
// at it and stops early.
std::stop_token WorkersStopToken();
// The end of the program, on the main thread before the application goes:
// asks every worker to stop, lets no new work reach the main thread, and
// waits up to TimeoutMs for the workers to end, meanwhile running the work
// they had already handed over. False when some still run after that: what
// they use (the log) must then stay.
bool EndWorkers(int TimeoutMs);
// Tests: lets work reach the main thread again after EndWorkers.
void RestartWorkers();
