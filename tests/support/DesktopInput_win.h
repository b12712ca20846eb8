#pragma once
// Real input for tests that drive another process's windows as a user would:
// mouse clicks and key presses through the system's input queue, waiting for
// what the program shows, and screenshots of the desktop for people to look at.
#include <functional>
#include <initializer_list>
#include <string>

#include "toolkit/uWinTypes.h"

// The caption of a window ("" when it has none).
std::string CaptionOf(HWND Window);
// Waits until Done answers true, polling every 50 ms; false after TimeoutMs.
bool WaitFor(const std::function<bool()>& Done, int TimeoutMs = 20000);
// A click (left, or right) at screen position X, Y.
void Click(int X, int Y, bool Right = false);
// Presses and releases each virtual key in turn (the foreground window gets them).
void PressKeys(std::initializer_list<unsigned short> Keys, int PauseMs = 150);
// Holds the keys down in turn and lets them go in reverse (Ctrl+F: VK_CONTROL, 'F').
void PressChord(std::initializer_list<unsigned short> Keys);
// Types Text (ASCII) into the foreground window as key presses.
void TypeText(const std::string& Text);
// The screen as a PNG named Name (relative to the current folder); prints where.
void SaveScreenshot(const std::string& Name);
