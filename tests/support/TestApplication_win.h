#pragma once
// The application object for tests that need the toolkit (windows, the
// message loop, synchronised calls from worker threads): created once per
// test program and kept to its end.
#include <chrono>
#include <functional>

class TApplication;
TApplication& TestApplication();
// Handles messages until Done() holds or the time is up; false on time-out.
bool PumpUntil(const std::function<bool()>& Done, std::chrono::milliseconds TimeOut = std::chrono::seconds(20));
