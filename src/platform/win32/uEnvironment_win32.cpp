#include "platform/uEnvironment.h"

#include <windows.h>

#include <cstring>

std::string GetEnvVar(const std::string& Name) {
  DWORD n = GetEnvironmentVariableA(Name.c_str(), nullptr, 0);
  if (n == 0) return {};
  std::string value(n, '\0');
  n = GetEnvironmentVariableA(Name.c_str(), value.data(), n);
  value.resize(n);
  return value;
}

bool SetEnvVar(const std::string& Name, const std::string& Value) {
  return SetEnvironmentVariableA(Name.c_str(), Value.empty() ? nullptr : Value.c_str()) != 0;
}

uint32_t ReadEnvironment(std::vector<std::pair<std::string, std::string>>& Table) {
  Table.clear();
  char* block = GetEnvironmentStringsA();
  if (!block) return GetLastError();
  for (const char* p = block; *p; p += std::strlen(p) + 1) {
    std::string entry = p;
    size_t eq = entry.find('=');
    if (eq == std::string::npos)
      Table.emplace_back(entry, "");
    else
      Table.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  FreeEnvironmentStringsA(block);
  return 0;
}

std::string ProcessCommandLine() { return GetCommandLineA(); }

std::string ExecutablePath() {
  char buffer[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, n < sizeof buffer ? n : 0);
}

std::string WindowsFolder() {
  char buffer[MAX_PATH] = {};
  UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  return std::string(buffer, n < MAX_PATH ? n : 0);
}
