#pragma once
// Runs a console program of the system (cmd, reg ...) without a window and
// returns what it wrote to its standard output and error, so tests can ask
// the system's own tools what they see.
#include <string>

struct TCommandResult {
  bool Started = false;
  unsigned long ExitCode = 0;
  std::string Output;
};

TCommandResult RunCommand(const std::string& CommandLine);
