#pragma once
// The configuration's save timer on the main loop: installs the maker of
// TDFile's timers (SetSaveTimerMaker) that ticks through the message loop.
void UseMainLoopSaveTimer();
