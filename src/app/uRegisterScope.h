#pragma once
// Where the program registers when the run names no scope: the stored
// choice of the file-extension window, for the window and scripted runs.
#include "registry/uRegScope.h"

// The stored choice (section "Options", key "RegisterScope", "User" or
// "All"), at first all users when the program runs elevated. Without
// administrator rights a stored "All" is used as "User", said once in the log.
TRegScope RegisterScope();
void SetRegisterScope(TRegScope Scope);
