/*
 * Frees handles by kind for the owners and pairs each guard's acquiring call with its undoing one.
 */
#include "toolkit/uHandles.h"

#include <windows.h>

namespace HandleFree {
void GdiObject(HGDIOBJ Object) { DeleteObject(Object); }
void MemoryDC(HDC DC) { DeleteDC(DC); }
void RegistryKey(HKEY Key) { RegCloseKey(Key); }
void KernelObject(HANDLE Object) { CloseHandle(Object); }
void Icon(HICON Icon) { DestroyIcon(Icon); }
void Menu(HMENU Menu) { DestroyMenu(Menu); }
}  // namespace HandleFree

TWindowDC::TWindowDC(HWND Window) : FWindow(Window), FDC(GetDC(Window)) {}

TWindowDC::~TWindowDC() {
  // A failed GetDC leaves nothing to release.
  if (FDC) ReleaseDC(FWindow, FDC);
}

// Kept on the heap because the header only declares PAINTSTRUCT; EndPaint needs the same one
// BeginPaint filled.
TPaintDC::TPaintDC(HWND Window) : FWindow(Window), FPaint(std::make_unique<PAINTSTRUCT>()) {
  FDC = BeginPaint(Window, FPaint.get());
}

TPaintDC::~TPaintDC() { EndPaint(FWindow, FPaint.get()); }

const RECT& TPaintDC::PaintRect() const { return FPaint->rcPaint; }

// FPrevious stays null when nothing was selected, and the destructor then does nothing.
TSelectObject::TSelectObject(HDC DC, HGDIOBJ Object) : FDC(DC), FPrevious(DC && Object ? SelectObject(DC, Object) : nullptr) {}

TSelectObject::~TSelectObject() {
  if (FPrevious) SelectObject(FDC, FPrevious);
}
