#pragma once
// The application object for tests that need the toolkit (windows, the
// message loop, synchronised calls from worker threads): created once per
// test program and kept to its end.
#include <chrono>
#include <cstdint>
#include <functional>

#include "toolkit/uWinTypes.h"

class TApplication;
TApplication& TestApplication();
// Runs the application's loop (messages and idle processing, so timers fire)
// until Done() holds or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds TimeOut = std::chrono::seconds(20));
// Posts an input message (a key, a character) to Wnd, as the system queues
// what the user types, and runs the application's loop until the queue is
// empty: the message takes the loop's way, dialog manager included.
void PostInput(HWND Wnd, unsigned Msg, uintptr_t WParam, intptr_t LParam = 1);
// The modifier keys (ssShift, ssCtrl, ssAlt) this thread sees held, for the
// keys PostInput sends next.
void HoldShift(unsigned Shift);
