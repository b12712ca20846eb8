#include "platform/uPixelMemory.h"
#include "platform/win32/uDibHeader_win32.h"

#include <windows.h>

#include <new>

namespace {
class TDIBPixels final : public TPixelMemory {
 public:
  TDIBPixels(int Width, int Height) {
    BITMAPINFO info{};
    info.bmiHeader = DibHeader32(Width, -Height);  // top-down rows
    void* bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!FBitmap || !bits) {
      if (FBitmap) DeleteObject(FBitmap);
      throw std::bad_alloc();
    }
    FDC = CreateCompatibleDC(nullptr);
    if (!FDC) {
      DeleteObject(FBitmap);
      throw std::bad_alloc();
    }
    FOld = SelectObject(FDC, FBitmap);
    FBits = static_cast<uint32_t*>(bits);
  }
  ~TDIBPixels() override {
    // A bitmap selected into a DC cannot be deleted: deselect, drop the DC, then the bitmap.
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
    DeleteObject(FBitmap);
  }
  void* BitmapHandle() const override { return FBitmap; }
  void* DC() const override { return FDC; }
  void Flush() const override { GdiFlush(); }

 private:
  HBITMAP FBitmap = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FOld = nullptr;
};
}  // namespace

std::unique_ptr<TPixelMemory> AllocatePixels(int Width, int Height) {
  if (Width < 1 || Height < 1) throw std::bad_alloc();
  // The DIB's size must fit the 32-bit size field of its header.
  if (static_cast<uint64_t>(Width) * static_cast<uint64_t>(Height) * 4 > 0x7FFFFFFF) throw std::bad_alloc();
  return std::make_unique<TDIBPixels>(Width, Height);
}
