#include "support/TestApplication_win.h"

#include <windows.h>

#include "toolkit/uApplication.h"
#include "toolkit/uControl.h"

TApplication& TestApplication() {
  static TApplication* app = [] {
    auto* a = new TApplication();  // lives to the end of the test program
    a->Initialize();
    a->SetTitle("Typekeeper tests");
    return a;
  }();
  return *app;
}

void PostInput(HWND Wnd, unsigned Msg, uintptr_t WParam, intptr_t LParam) {
  PostMessageA(Wnd, Msg, WParam, LParam);
  TestApplication().ProcessMessages();
}

void HoldShift(unsigned Shift) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = (Shift & ssShift) ? 0x80 : 0;
  keys[VK_CONTROL] = (Shift & ssCtrl) ? 0x80 : 0;
  keys[VK_MENU] = (Shift & ssAlt) ? 0x80 : 0;
  SetKeyboardState(keys);
}

bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds TimeOut) {
  TApplication& app = TestApplication();
  auto end = std::chrono::steady_clock::now() + TimeOut;
  // The application's own loop, idle processing included; a thread timer
  // wakes it now and then, so that Done is looked at while nothing happens.
  const UINT_PTR wake = SetTimer(nullptr, 0, 10, nullptr);
  bool done = true;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > end) {
      done = false;
      break;
    }
    app.HandleMessage();
  }
  KillTimer(nullptr, wake);
  return done;
}
