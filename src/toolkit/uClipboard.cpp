/*
 * Puts text and pictures on the Windows clipboard and reads text back. Each public function holds
 * a scoped lock while it works there, so the clipboard is closed on every way out. Writing empties
 * the clipboard first and then hands over one global memory block per format.
 */
#include "toolkit/uClipboard.h"
#include "platform/win32/uDibHeader_win32.h"
#include "platform/win32/uWideText_win32.h"
#include "toolkit/uHandles.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// Opens the clipboard for the duration of a scope; another program may hold
// it for a moment, so a few tries are made.
class TClipboardLock {
 public:
  // Sleeps 10 ms after each failed try, so a clipboard that stays busy holds the caller up for
  // about a tenth of a second. Test the lock before using the clipboard.
  TClipboardLock() {
    for (int i = 0; i < 10 && !FOpen; ++i) {
      FOpen = OpenClipboard(nullptr);
      if (!FOpen) Sleep(10);
    }
  }
  ~TClipboardLock() {
    if (FOpen) CloseClipboard();
  }
  explicit operator bool() const { return FOpen; }

 private:
  BOOL FOpen = FALSE;
};

// Needs the clipboard open. SetClipboardData wants moveable memory, and a block it refuses is
// still ours to free.
bool SetData(UINT Format, const void* Data, size_t Size) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, Size);
  if (!memory) return false;
  std::memcpy(GlobalLock(memory), Data, Size);
  GlobalUnlock(memory);
  if (!SetClipboardData(Format, memory)) {
    GlobalFree(memory);
    return false;
  }
  return true;  // the clipboard owns the memory now
}

}  // namespace

bool ClipboardSetText(const std::string& Text) {
  TClipboardLock lock;
  if (!lock || !EmptyClipboard()) return false;
  // Both forms, so that no reader depends on the system's conversion between them.
  const std::wstring wide = Wide(Text);
  const bool unicode = SetData(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  // CF_TEXT is offered even when the wide form failed, hence the result kept aside.
  return SetData(CF_TEXT, Text.c_str(), Text.size() + 1) && unicode;
}

std::string ClipboardText() {
  TClipboardLock lock;
  if (!lock) return {};
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    // The length is bounded by the block's size, in case the text has no terminator.
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    std::string result =
        text ? Narrow(std::wstring_view(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)))) : std::string();
    GlobalUnlock(data);
    return result;
  }
  HANDLE data = GetClipboardData(CF_TEXT);
  if (!data) return {};
  const char* text = static_cast<const char*>(GlobalLock(data));
  std::string result = text ? std::string(text, strnlen(text, GlobalSize(data))) : std::string();
  GlobalUnlock(data);
  return result;
}

bool ClipboardSetBitmap(HBITMAP Bitmap) {
  BITMAP info{};
  if (!GetObjectW(Bitmap, sizeof info, &info)) return false;
  BITMAPINFOHEADER header = DibHeader32(info.bmWidth, info.bmHeight);  // bottom-up, as every reader of CF_DIB expects
  // Rows of 32-bit pixels need no padding: a 3 by 2 picture takes 24 bytes after the header.
  size_t pixels = static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight) * 4;
  std::string dib(sizeof header + pixels, '\0');
  std::memcpy(dib.data(), &header, sizeof header);
  int lines = GetDIBits(TWindowDC(nullptr).Get(), Bitmap, 0, static_cast<UINT>(info.bmHeight),
                        dib.data() + sizeof header, reinterpret_cast<BITMAPINFO*>(dib.data()), DIB_RGB_COLORS);
  if (lines == 0) return false;
  // Opened only now, so that a failed conversion leaves the old content in place.
  TClipboardLock lock;
  if (!lock || !EmptyClipboard()) return false;
  return SetData(CF_DIB, dib.data(), dib.size());
}
