#pragma once
// Monitors and their work areas: the part of a monitor's screen that task
// bars leave to windows.
#include "toolkit/uControl.h"

// The work area of the monitor that holds the window, or the nearest one.
TRect WorkAreaOf(HWND Window);
// The work area of the monitor that holds most of Bounds, or the nearest one.
TRect WorkAreaAt(const TRect& Bounds);
TRect PrimaryWorkArea();
// The full bounds of the monitor that holds most of Bounds, or the nearest one.
TRect MonitorBoundsAt(const TRect& Bounds);

// Bounds moved so that they lie on WorkArea: first back from the right and
// bottom edges, then onto the left and top edges, so that a window larger
// than the work area keeps its top-left corner visible.
TRect MoveOntoWorkArea(const TRect& Bounds, const TRect& WorkArea);
// A rectangle of Width by Height centred over Area; halves round toward zero.
TRect CenteredIn(const TRect& Area, int Width, int Height);

// The screen's logical pixels per inch (96 at 100 %), read once: the one
// measure by which design sizes and font points are scaled.
int ScreenPixelsPerInch();
