#pragma once
// The start-up and shutdown steps every program of the framework shares.
#include <string>
#include <string_view>
#include <vector>

class TForm;

// Start-up work that needs no window; a second instance halts here with exit code 1.
void CommonCreate();
// Start-up work on the created main window, before the message loop.
void CommonAfterCreate(TForm* MainForm);
// Shutdown work after the message loop has ended.
void CommonFree();

// The words of a command line; quotes only group.
std::vector<std::string> CommandLineWords(std::string_view CommandLine);
// True when the command line asks for a minimised start ("-Minimized" or
// "/Minimized", any case); that start shows no splash.
bool StartsMinimized(std::string_view CommandLine);
