#pragma once
// Owners and guards of Win32 handles. An owner frees its handle when it dies
// and can be moved, never copied; a borrowed handle (a stock object, another
// window's font) is held as the plain handle type and never freed. Guards
// undo in their destructor what their constructor did, so an exception cannot
// leave a DC painted, a window DC unreleased or an object selected.
#include <memory>
#include <utility>

#include "toolkit/uWinTypes.h"

struct tagPAINTSTRUCT;
struct tagRECT;

// How each kind of handle is freed.
namespace HandleFree {
void GdiObject(HGDIOBJ Object);  // DeleteObject
void MemoryDC(HDC DC);           // DeleteDC
void RegistryKey(HKEY Key);      // RegCloseKey
void KernelObject(HANDLE Object);  // CloseHandle
void Icon(HICON Icon);           // DestroyIcon
void Menu(HMENU Menu);           // DestroyMenu
}  // namespace HandleFree

template <class T, void (*Free)(T)>
class TOwnedHandle {
 public:
  TOwnedHandle() = default;
  explicit TOwnedHandle(T Handle) : FHandle(Handle) {}
  ~TOwnedHandle() { Reset(); }
  TOwnedHandle(TOwnedHandle&& Other) noexcept : FHandle(Other.Release()) {}
  TOwnedHandle& operator=(TOwnedHandle&& Other) noexcept {
    if (this != &Other) Reset(Other.Release());
    return *this;
  }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  T Get() const { return FHandle; }
  explicit operator bool() const { return FHandle != nullptr; }
  // Gives the handle up without freeing it.
  T Release() { return std::exchange(FHandle, nullptr); }
  // Frees the handle held and takes Handle.
  void Reset(T Handle = nullptr) {
    T old = std::exchange(FHandle, Handle);
    if (old) Free(old);
  }

 private:
  T FHandle = nullptr;
};

template <class T>
void FreeGdiObject(T Object) {
  HandleFree::GdiObject(Object);
}
// A pen, brush, font, bitmap or region this object made.
template <class T>
using TOwnedGdi = TOwnedHandle<T, FreeGdiObject<T>>;
using TOwnedBrush = TOwnedGdi<HBRUSH>;
using TOwnedFont = TOwnedGdi<HFONT>;
using TOwnedBitmap = TOwnedGdi<HBITMAP>;

// A DC made with CreateCompatibleDC: deleted, not released.
using TMemoryDC = TOwnedHandle<HDC, HandleFree::MemoryDC>;
using TRegKey = TOwnedHandle<HKEY, HandleFree::RegistryKey>;
// A mutex, event, thread or process handle (never INVALID_HANDLE_VALUE).
using TKernelHandle = TOwnedHandle<HANDLE, HandleFree::KernelObject>;
using TOwnedIcon = TOwnedHandle<HICON, HandleFree::Icon>;
using TOwnedMenu = TOwnedHandle<HMENU, HandleFree::Menu>;

// A window's DC from GetDC (null window: the screen): released, not deleted.
class TWindowDC {
 public:
  explicit TWindowDC(HWND Window);
  ~TWindowDC();
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  HDC Get() const { return FDC; }

 private:
  HWND FWindow;
  HDC FDC;
};

// BeginPaint in the constructor, EndPaint in the destructor.
class TPaintDC {
 public:
  explicit TPaintDC(HWND Window);
  ~TPaintDC();
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  HDC Get() const { return FDC; }
  // The part of the window to paint.
  const tagRECT& PaintRect() const;

 private:
  HWND FWindow;
  std::unique_ptr<tagPAINTSTRUCT> FPaint;
  HDC FDC;
};

// Selects an object into a DC and selects the previous one back when it dies.
// Declare it after the owner of the object it selects, so that it is undone
// before the object is deleted.
class TSelectObject {
 public:
  TSelectObject(HDC DC, HGDIOBJ Object);
  ~TSelectObject();
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;

 private:
  HDC FDC;
  HGDIOBJ FPrevious;
};
