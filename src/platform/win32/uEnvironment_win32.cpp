/*
 * Reads and changes the process environment and asks Windows for the command line, program name
 * and Windows folder. Text crosses to the wide API through Wide and comes back through Narrow.
 * Results of unknown length are fetched by growing a buffer until the call reports a length that
 * fits.
 */
#include "platform/uEnvironment.h"

#include <windows.h>

#include <cwchar>

#include "platform/win32/uWideText_win32.h"

std::string GetEnvVar(const std::string& Name) {
  const std::wstring name = Wide(Name);
  std::wstring value;
  // The size asked first counts the NUL; the value may grow meanwhile.
  DWORD n = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
  // For the value "hello" the first call gives 6 and the second, with room for 6, gives 5, which
  // ends the loop. An unset variable gives 0 and so "".
  while (n > value.size()) {
    value.assign(n, L'\0');
    n = GetEnvironmentVariableW(name.c_str(), value.data(), n);
  }
  value.resize(n);
  return Narrow(value);
}

bool SetEnvVar(const std::string& Name, const std::string& Value) {
  const std::wstring value = Wide(Value);
  // A null value deletes the variable, while an empty string would set it to nothing.
  return SetEnvironmentVariableW(Wide(Name).c_str(), Value.empty() ? nullptr : value.c_str()) != 0;
}

uint32_t ReadEnvironment(std::vector<std::pair<std::string, std::string>>& Table) {
  Table.clear();
  wchar_t* block = GetEnvironmentStringsW();
  if (!block) return GetLastError();
  for (const wchar_t* p = block; *p; p += std::wcslen(p) + 1) {
    std::string entry = Narrow(p);
    size_t eq = entry.find('=');
    if (eq == std::string::npos)
      Table.emplace_back(entry, "");
    else
      Table.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  FreeEnvironmentStringsW(block);
  return 0;
}

std::string ProcessCommandLine() { return Narrow(GetCommandLineW()); }

std::string ExecutablePath() {
  // The call cuts the name to the buffer and says nothing but its full size.
  std::wstring buffer(MAX_PATH, L'\0');
  // A result as long as the buffer means the name was cut, so the size doubles from 260. The last
  // try is with 33280 characters, the first size at or above 0x8000.
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return Narrow(buffer);
    }
    if (buffer.size() >= 0x8000) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string WindowsFolder() {
  std::wstring buffer;
  UINT n = GetWindowsDirectoryW(nullptr, 0);
  while (n > buffer.size()) {
    buffer.assign(n, L'\0');
    n = GetWindowsDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
  }
  buffer.resize(n);
  return Narrow(buffer);
}
