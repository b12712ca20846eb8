#pragma once
// The start-up and shutdown steps every program of the framework shares.
#include <string>
#include <string_view>
#include <vector>

#include "config/uParams.h"

class TForm;
struct TCommonMenuItems;

// The start-up step of every run, with or without a window: the log (and
// its "Log" parameter), the messages queued before it, the configuration
// file and the registration record's folder.
void StartLogAndSettings();
// Their end; a log a worker may still write to stays (FreeLog false).
void FreeLogAndSettings(bool FreeLog = true);

// Start-up work that needs no window; a second instance halts here with exit code 1.
void CommonCreate();
// Start-up work on the created main window, before the message loop; its
// File, Options and Help items get the common items.
void CommonAfterCreate(TForm* MainForm, const TCommonMenuItems& MenuItems);
// Shutdown work after the message loop has ended.
void CommonFree();

// The parameters every run lists in its help after "Log": the scripted
// run's, "Help" with the run's own handler, "Minimized" and "Exit".
void RegisterCommonParams(TParamHandler Help);

// The words of a command line; quotes only group.
std::vector<std::string> CommandLineWords(std::string_view CommandLine);
// True when the command line asks for a minimised start ("-Minimized" or
// "/Minimized", any case); that start shows no splash.
bool StartsMinimized(std::string_view CommandLine);
// True when the command line asks for the parameters ("-Help" or "/Help",
// any case): they are printed on the console and no window opens.
bool AsksForHelp(std::string_view CommandLine);
