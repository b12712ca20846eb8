// The 64-bit MinGW import library of the common controls lacks
// GetWindowSubclass (the 32-bit one has it), so the toolkit's lookup of a
// subclassed control's wrapper would not link there. This definition takes
// its place and calls the function of the loaded comctl32.dll, by name or by
// its old ordinal.
#include <windows.h>

#include <commctrl.h>  // after windows.h

#ifdef _WIN64
extern "C" BOOL WINAPI GetWindowSubclass(HWND Wnd, SUBCLASSPROC Proc, UINT_PTR Id, DWORD_PTR* RefData) {
  using TGetWindowSubclass = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
  static const TGetWindowSubclass function = [] {
    HMODULE comctl = GetModuleHandleW(L"comctl32.dll");
    if (!comctl) comctl = LoadLibraryW(L"comctl32.dll");
    if (!comctl) return TGetWindowSubclass(nullptr);
    FARPROC p = GetProcAddress(comctl, "GetWindowSubclass");
    if (!p) p = GetProcAddress(comctl, MAKEINTRESOURCEA(411));
    return reinterpret_cast<TGetWindowSubclass>(reinterpret_cast<void*>(p));
  }();
  if (!function) {
    if (RefData) *RefData = 0;
    return FALSE;
  }
  return function(Wnd, Proc, Id, RefData);
}
#endif
