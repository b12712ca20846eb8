#include "platform/uSoundOutput.h"

#include <windows.h>
#include <mmsystem.h>

bool SystemPlayWaveImage(const uint8_t* Image) {
  return PlaySoundA(reinterpret_cast<LPCSTR>(Image), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

bool SystemPlayWaveFile(const std::string& FileName) { return PlaySoundA(FileName.c_str(), nullptr, SND_ASYNC); }

bool SystemStopSound() { return PlaySoundA(nullptr, nullptr, SND_NODEFAULT | SND_MEMORY); }

std::string SystemSchemeSoundFile(const std::string& EventName) {
  const std::string key = "AppEvents\\Schemes\\Apps\\.Default\\" + EventName + "\\.Current";
  HKEY k = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
  char value[MAX_PATH * 2] = {};
  DWORD size = sizeof value - 1, type = 0;
  std::string file;
  if (RegQueryValueExA(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ))
    file = value;
  RegCloseKey(k);
  return file;
}

uint32_t SystemSoundError() { return GetLastError(); }
