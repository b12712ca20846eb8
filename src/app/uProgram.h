#pragma once
// Start and finish of the program's units, in the one order the program
// needs, and the halt that ends the process from anywhere.

// Starts the units that need start-up code: locale formats, the evaluator's
// functions, folders (which also creates the user data and temporary
// folders), run statistics.
void StartUnits();
// Finishes them in reverse order.
void FinishUnits();
// Finishes the units and ends the process with ExitCode.
[[noreturn]] void Halt(int ExitCode);
