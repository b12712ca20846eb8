#include "toolkit/uThread.h"

#include <windows.h>

#include <memory>
#include <thread>

#include "toolkit/uApplication.h"

bool Synchronize(const std::function<void()>& Work) {
  if (!Application) return false;
  if (Application->IsMainThread()) {
    Work();
    return true;
  }
  return Application->RunOnMainThread(Work);
}

void TNewThread::Start() {
  std::thread worker;
  try {
    worker = std::thread([this] {
      std::unique_ptr<TNewThread> self(this);
      try {
        self->Execute();
      } catch (...) {
        // Reported on the main thread, at the edge of the worker.
        std::exception_ptr error = std::current_exception();
        Synchronize([error] { std::rethrow_exception(error); });
      }
    });
  } catch (...) {
    delete this;  // no thread will free it
    throw;
  }
  worker.detach();
}

void TNewThread::Execute() {
  if (FProc) FProc();
}

void RunInThread(std::function<void()> Proc) { (new TNewThread(std::move(Proc)))->Start(); }
