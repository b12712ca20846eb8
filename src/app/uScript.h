#pragma once
// Scripted runs: "-Register[=ext;ext...]", "-Unregister[=...]" and "-Status",
// with "-Scope=User" or "-Scope=All", do their work without any window and
// say what they did on the console the program was started from.
#include <string_view>

// Exit codes of a scripted run.
enum : int {
  secDone = 0,          // every named definition ended in the asked state
  secNotDone = 2,       // some did not
  secUnknownName = 3,   // a name is not in the definitions file (wins over 2), or the
                        // list is empty or names what cannot be an extension (nothing was done)
  secOtherInstance = 4  // another instance runs, or another run changed the registry
                        // for longer than the wait; nothing was done
};

// The command line asks for a scripted run: one of its parameters is the
// switch -Register, -Unregister or -Status, as the run's parse will take it.
bool IsScriptedRun(std::string_view CommandLine);
// The scripted run's parameters, also for the help of a window run.
void RegisterScriptParams();
// The whole scripted run, after StartUnits; returns the exit code.
int RunScript();
