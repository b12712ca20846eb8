/*
 * Reads and changes environment variables and finds the program's command line and path through
 * /proc. Missing values come back as empty strings.
 */
#include "platform/uEnvironment.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

extern char** environ;

std::string GetEnvVar(const std::string& Name) {
  const char* v = std::getenv(Name.c_str());
  return v ? v : "";
}

bool SetEnvVar(const std::string& Name, const std::string& Value) {
  // An empty value removes the variable, so GetEnvVar returns the same for both cases.
  return (Value.empty() ? ::unsetenv(Name.c_str()) : ::setenv(Name.c_str(), Value.c_str(), 1)) == 0;
}

uint32_t ReadEnvironment(std::vector<std::pair<std::string, std::string>>& Table) {
  Table.clear();
  for (char** e = environ; e && *e && **e; ++e) {
    std::string entry = *e;
    size_t eq = entry.find('=');
    // An entry without "=" is kept as a name with an empty value.
    if (eq == std::string::npos)
      Table.emplace_back(entry, "");
    else
      Table.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return 0;
}

std::string ProcessCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  size_t from = 0;
  while (from < raw.size()) {
    // Arguments are separated by zero bytes; the last may lack one.
    size_t end = raw.find('\0', from);
    if (end == std::string::npos) end = raw.size();
    std::string arg = raw.substr(from, end - from);
    if (!line.empty()) line += ' ';
    // Only arguments with a space are quoted: a, "b c" and d give a "b c" d.
    line += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
    from = end + 1;
  }
  return line;
}

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminator, so the length must come from n.
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// No Windows folder here: the system's temporary folder stands in for it.
std::string WindowsFolder() { return "/tmp"; }
