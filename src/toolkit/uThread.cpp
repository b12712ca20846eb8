#include "toolkit/uThread.h"

#include <windows.h>

#include <memory>
#include <thread>

#include "toolkit/uApplication.h"

void Synchronize(const std::function<void()>& Work) {
  if (!Application || Application->IsMainThread()) {
    Work();
    return;
  }
  Application->RunOnMainThread(Work);
}

void TSelfFreeingThread::Start() {
  std::thread([this] {
    std::unique_ptr<TSelfFreeingThread> self(this);
    try {
      self->Execute();
    } catch (...) {
      // Reported on the main thread, at the edge of the worker.
      std::exception_ptr error = std::current_exception();
      Synchronize([error] { std::rethrow_exception(error); });
    }
  }).detach();
}
