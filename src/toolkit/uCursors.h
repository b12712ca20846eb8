#pragma once
// Mouse cursors by number, as the kit names them: negative numbers are the
// system's cursors, positive ones the program's own (the open and closed
// hand), loaded from its cursor resources.
#include "toolkit/uWinTypes.h"

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
// The program's own: "HANDPOINT" (open hand) and "HANDPOINTDOWN" (closed hand).
constexpr TCursor crHandOpen = 1;
constexpr TCursor crHandClosed = 2;

// The cursor's handle, shared for the run; null for crDefault (the window
// class's cursor applies) and crNone. A missing cursor resource falls back
// to the nearest system cursor.
HICON ScreenCursor(TCursor Cursor);
