#pragma once
// Worker threads. Only the main thread touches windows: a worker hands a
// piece of work to the main thread with Synchronize and waits for it to run.
#include <functional>

// Runs Work on the main thread and returns when it has run. Called on the
// main thread it runs Work at once. An exception of Work is reported there
// (Application->HandleException) and does not reach the worker. False when
// Work did not run: without the application or its window there is no main
// thread to run it, and it never runs on the worker instead.
bool Synchronize(const std::function<void()>& Work);

// A thread that frees itself when Execute returns. Create it with new and
// call Start; the object must not be touched afterwards.
class TSelfFreeingThread {
 public:
  virtual ~TSelfFreeingThread() = default;
  void Start();

 protected:
  virtual void Execute() = 0;
};
