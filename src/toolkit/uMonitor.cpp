/*
 * Answers where a window may be placed: the area of a monitor, with or without the taskbar, and
 * rectangles moved or centred within it. Lookups by window or rectangle take the nearest monitor,
 * so a place off every screen still yields an area to move onto.
 */
#include "toolkit/uMonitor.h"

#include <windows.h>

#include "toolkit/uHandles.h"

namespace {

TRect FromRECT(const RECT& R) { return {R.left, R.top, R.right, R.bottom}; }

MONITORINFO InfoOf(HMONITOR Monitor) {
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  if (!Monitor || !GetMonitorInfoW(Monitor, &Info)) {
    // No monitor information: the whole primary screen.
    Info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    Info.rcWork = Info.rcMonitor;
    // If this fails too, rcWork keeps the whole screen set just above.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &Info.rcWork, 0);
  }
  return Info;
}

HMONITOR MonitorAt(const TRect& Bounds) {
  RECT R{Bounds.Left, Bounds.Top, Bounds.Right, Bounds.Bottom};
  return MonitorFromRect(&R, MONITOR_DEFAULTTONEAREST);
}

}  // namespace

TRect WorkAreaOf(HWND Window) { return FromRECT(InfoOf(MonitorFromWindow(Window, MONITOR_DEFAULTTONEAREST)).rcWork); }

TRect WorkAreaAt(const TRect& Bounds) { return FromRECT(InfoOf(MonitorAt(Bounds)).rcWork); }

TRect PrimaryWorkArea() { return FromRECT(InfoOf(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY)).rcWork); }

TRect MonitorBoundsAt(const TRect& Bounds) { return FromRECT(InfoOf(MonitorAt(Bounds)).rcMonitor); }

// The left and top edges are settled last, so they win when the window is too large. In a work
// area from 0 to 1920, a width of 1000 at 1500 moves to 920; a width of 2200 first gets -280, then
// 0.
TRect MoveOntoWorkArea(const TRect& Bounds, const TRect& WorkArea) {
  const int Width = Bounds.Width(), Height = Bounds.Height();
  int Left = Bounds.Left, Top = Bounds.Top;
  if (Left + Width > WorkArea.Right) Left = WorkArea.Right - Width;
  if (Top + Height > WorkArea.Bottom) Top = WorkArea.Bottom - Height;
  if (Left < WorkArea.Left) Left = WorkArea.Left;
  if (Top < WorkArea.Top) Top = WorkArea.Top;
  return {Left, Top, Left + Width, Top + Height};
}

// Measured once, so later changes are not seen; 96 stands in when the query fails.
int ScreenPixelsPerInch() {
  static const int dpi = [] {
    int value = GetDeviceCaps(TWindowDC(nullptr).Get(), LOGPIXELSY);
    return value > 0 ? value : 96;
  }();
  return dpi;
}

TRect CenteredIn(const TRect& Area, int Width, int Height) {
  int left = Area.Left + (Area.Width() - Width) / 2, top = Area.Top + (Area.Height() - Height) / 2;
  return {left, top, left + Width, top + Height};
}
