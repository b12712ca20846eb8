#include "platform/uSysError.h"

#include <windows.h>

std::string SystemErrorText(uint32_t Code) {
  char buffer[261] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 260, nullptr);
  return std::string(buffer, n);
}
