/*
 * Turns cursor numbers into handles. ScreenCursor answers the no-cursor numbers and the two hands
 * itself and passes other numbers to SystemCursor, which maps them to the system's IDC_ names.
 * OwnCursor tries the program's resources first and goes to SystemCursor when the load fails.
 */
#include "toolkit/uCursors.h"

#include <windows.h>

namespace {

HCURSOR SystemCursor(TCursor Cursor) {
  LPCSTR id = nullptr;
  switch (Cursor) {
    case crArrow: id = IDC_ARROW; break;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crNo: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    // A number outside the list gives null, the same answer as crDefault and crNone.
    default: return nullptr;
  }
  // System cursors are shared and never destroyed.
  return LoadCursorA(nullptr, id);
}

// Resource cursors loaded with LoadCursor are shared and freed with the module.
HCURSOR OwnCursor(const wchar_t* Resource, TCursor Fallback) {
  if (HCURSOR c = LoadCursorW(GetModuleHandleW(nullptr), Resource)) return c;
  return SystemCursor(Fallback);
}

}  // namespace

HICON ScreenCursor(TCursor Cursor) {
  switch (Cursor) {
    case crDefault:
    case crNone: return nullptr;
    case crHandOpen: {
      // Loaded at the first request and kept, fallback included, so the resource is tried once per
      // run.
      static HCURSOR open = OwnCursor(L"HANDPOINT", crHandPoint);
      return open;
    }
    case crHandClosed: {
      static HCURSOR closed = OwnCursor(L"HANDPOINTDOWN", crSizeAll);
      return closed;
    }
    default: return SystemCursor(Cursor);
  }
}
