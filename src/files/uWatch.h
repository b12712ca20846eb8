#pragma once
// Files edited outside the program: each watched file's last-write time is
// remembered, and when the application becomes active the user is asked
// whether to reload a file that another program has changed.
#include <functional>
#include <string>

#include "platform/uPlatformFile.h"

using TReloadProcedure = void (*)(const std::string& FileName);
using TReloadMethod = std::function<void(const std::string& FileName)>;

// Watches FileName with a reload procedure; its current last-write time
// (0 when it does not exist) is the base of the next check.
void WatchFile(const std::string& FileName, TReloadProcedure Reload);
// The same with a method of an object.
void WatchFileEvent(const std::string& FileName, TReloadMethod Reload);
// Stops watching the first entry that denotes the same file; nothing if none.
void UnwatchFile(const std::string& FileName);
// True when FileName is watched and has a last-write time other than the one
// seen last, that is a change not yet looked at by CheckWatchedFiles.
bool WatchedFileChanged(const std::string& FileName);
// Before FileName is overwritten: when another program changed it and nobody
// was asked about that yet, asks CheckWatchedFiles' question about this file
// alone (Yes, No) and reloads it on Yes. True when the file may be
// overwritten: no such change, or the answer No. Unanswered, the change
// stays to be asked about at the next activation.
bool MayOverwriteWatchedFile(const std::string& FileName);
// Compares the last-write times and asks about each changed file (Yes, Yes to
// All, No, No to All); a question nobody answers is asked again at the next
// check. Run on each activation of the application; a call while a check
// runs makes the running check do one more pass.
void CheckWatchedFiles();
// Forgets every watched file (the unit's finish).
void FinishWatch();
