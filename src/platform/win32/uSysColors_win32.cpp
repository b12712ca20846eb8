#include "platform/uSysColors.h"

#include <windows.h>

uint32_t SysColorRGB(int Index) {
  // GetSysColor returns 0 for indexes it does not know.
  return static_cast<uint32_t>(GetSysColor(Index)) & 0x00FFFFFF;
}
