/*
 * Starts and stops sounds through PlaySoundW, and looks up in the current user's registry the wave
 * file set for a sound event. Playing is asynchronous: the calls return while the sound still
 * runs.
 */
#include "platform/uSoundOutput.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/win32/uWideText_win32.h"

// Image holds the wave data itself, not a name. It is played from where it lies, so the caller
// must keep it in memory until the sound ends or is stopped.
bool SystemPlayWaveImage(const uint8_t* Image) {
  return PlaySoundW(reinterpret_cast<LPCWSTR>(Image), nullptr, SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
}

bool SystemPlayWaveFile(const std::string& FileName) { return PlaySoundW(Wide(FileName).c_str(), nullptr, SND_ASYNC); }

bool SystemStopSound() { return PlaySoundW(nullptr, nullptr, SND_NODEFAULT | SND_MEMORY); }

std::string SystemSchemeSoundFile(const std::string& EventName) {
  const std::wstring key = L"AppEvents\\Schemes\\Apps\\.Default\\" + Wide(EventName) + L"\\.Current";
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return {};
  // Sizes are in bytes; the value may grow between the calls.
  std::vector<wchar_t> value(MAX_PATH);
  DWORD size = 0, type = 0;
  LONG result;
  do {
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    result = RegQueryValueExW(k, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
    // On ERROR_MORE_DATA size holds the bytes needed: 700 bytes give 351 characters, the extra one
    // covering an odd byte count.
    if (result == ERROR_MORE_DATA) value.resize(size / sizeof(wchar_t) + 1);
  } while (result == ERROR_MORE_DATA);
  RegCloseKey(k);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  // A stored text need not end with a NUL; the name ends at the first one.
  std::wstring_view text(value.data(), std::min<size_t>(size / sizeof(wchar_t), value.size()));
  return Narrow(text.substr(0, text.find(L'\0')));
}

uint32_t SystemSoundError() { return GetLastError(); }
