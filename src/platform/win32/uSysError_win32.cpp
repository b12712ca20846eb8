/*
 * Turns a system error code into the system's message, inserts such as %1 left unfilled; an
 * unknown code gives n = 0.
 */
#include "platform/uSysError.h"

#include <windows.h>

#include "platform/win32/uWideText_win32.h"

std::string SystemErrorText(uint32_t Code) {
  wchar_t buffer[261] = {};
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 260, nullptr);
  return Narrow(std::wstring_view(buffer, n));
}
