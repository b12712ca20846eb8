#pragma once
// Environment variables, the process command line and the system folders.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The current value of a variable, "" when it is not set.
std::string GetEnvVar(const std::string& Name);
// Sets (or with an empty Value removes) a variable of this process.
bool SetEnvVar(const std::string& Name, const std::string& Value);
// The process environment in block order as (name, value) pairs, each entry
// split at its first "=". Returns a system error
// code, 0 on success.
uint32_t ReadEnvironment(std::vector<std::pair<std::string, std::string>>& Table);
// The command line the process was started with, as one text.
std::string ProcessCommandLine();
// The full name of the running program.
std::string ExecutablePath();
// The Windows folder, without a trailing separator.
std::string WindowsFolder();
