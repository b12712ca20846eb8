#pragma once
// Single instance: a second start of the same program file hands its command
// line to the running instance, whose parameters (ReadCommandLine) take it,
// and stops.
#include <string>

// False when another instance of this program file runs (its command line has
// then been handed over and this instance must stop); true for the first.
bool InitInstance();
// Another instance of this program file runs; asks without handing anything
// over and without becoming the instance itself.
bool OtherInstanceRuns();
// The name of mutex and window message: the full program path in its true
// letter case with every backslash removed (C:\Tools\Typekeeper.exe gives
// C:ToolsTypekeeper.exe).
std::string InstanceName(const std::string& ProgramPath);
// The unit finish: puts back the application window's procedure, closes the mutex.
void FinishInstance();
