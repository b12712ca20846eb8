/*
 * Drives the desktop from a test through the system-wide input queue and reads back what the
 * screen shows. Clicks and keys go out by SendInput, which names no window: keys reach whatever
 * window is in the foreground, so a caller brings its window to the front first. The pauses give
 * the receiving program time to act on one input before the next.
 */
#include "support/DesktopInput_win.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

#include "bitmap/uDBitmap.h"
#include "toolkit/uDBitmapWin.h"

std::string CaptionOf(HWND Window) {
  char text[512] = {};
  GetWindowTextA(Window, text, sizeof text);
  return text;
}

bool WaitFor(const std::function<bool()>& Done, int TimeoutMs) {
  // Done is asked before the clock is looked at, so it gets a try even with a TimeoutMs of 0. The
  // unsigned subtraction stays right when the tick count wraps to 0.
  for (DWORD start = GetTickCount(); !Done(); Sleep(50))
    if (static_cast<int>(GetTickCount() - start) > TimeoutMs) return false;
  return true;
}

void Click(int X, int Y, bool Right) {
  SetCursorPos(X, Y);
  Sleep(100);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = Right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = Right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

void PressKeys(std::initializer_list<unsigned short> Keys, int PauseMs) {
  for (WORD key : Keys) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = key;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Sleep(PauseMs);
  }
}

void PressChord(std::initializer_list<unsigned short> Keys) {
  std::vector<INPUT> input;
  for (WORD key : Keys) {
    INPUT down = {};
    down.type = INPUT_KEYBOARD;
    down.ki.wVk = key;
    input.push_back(down);
  }
  // For Ctrl+F the events are Ctrl down, F down, F up, Ctrl up. They go out in a single SendInput
  // call, so no other input can come between them.
  for (auto key = std::rbegin(Keys); key != std::rend(Keys); ++key) {
    INPUT up = {};
    up.type = INPUT_KEYBOARD;
    up.ki.wVk = *key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    input.push_back(up);
  }
  SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
  Sleep(150);
}

void TypeText(const std::string& Text) {
  for (char c : Text) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    // With KEYEVENTF_UNICODE the scan code field carries the character itself, and the result does
    // not depend on the keyboard layout.
    input[0].ki.wScan = input[1].ki.wScan = static_cast<unsigned char>(c);
    input[0].ki.dwFlags = KEYEVENTF_UNICODE;
    input[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
    Sleep(30);
  }
}

void SaveScreenshot(const std::string& Name) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  // GDI wants the bitmap out of the device context before its bits are read or it is deleted.
  SelectObject(memory, old);
  TDBitmap picture;
  if (AssignBitmap(picture, bitmap)) picture.SaveToFile(Name);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  std::printf("screenshot: %s\n", std::filesystem::absolute(Name).string().c_str());
}
