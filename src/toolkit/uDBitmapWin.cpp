/*
 * Lets GDI work on a TDBitmap through the DC the picture hands out. The canvas is stored in the
 * picture as its companion and pointed at the current DC on each request. The copies run either
 * through BitBlt or straight through memory, with GdiFlush between the two kinds of access.
 */
#include "toolkit/uDBitmapWin.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "bitmap/uDBitmap.h"
#include "platform/win32/uDibHeader_win32.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uHandles.h"

namespace {
// The canvas a picture keeps.
class TBitmapCanvas final : public TDBitmap::TCompanion {
 public:
  TCanvas Canvas;
  // Only the DC is dropped; the canvas object stays, and the next BitmapCanvas call attaches it
  // again.
  void PixelsGoing() override { Canvas.SetHandle(nullptr); }
};
}  // namespace

TCanvas& BitmapCanvas(TDBitmap& Picture) {
  auto* kept = dynamic_cast<TBitmapCanvas*>(Picture.Companion());
  if (!kept) {
    auto made = std::make_unique<TBitmapCanvas>();
    kept = made.get();
    Picture.SetCompanion(std::move(made));
  }
  kept->Canvas.SetHandle(static_cast<HDC>(Picture.DC()));
  return kept->Canvas;
}

bool AssignBitmap(TDBitmap& Picture, HBITMAP Bitmap) {
  BITMAP info{};
  if (!Bitmap || !GetObjectW(Bitmap, sizeof(info), &info)) return false;
  Picture.SetSize(info.bmWidth, info.bmHeight, clNone);
  Picture.Transparent = false;
  Picture.TransparentColor = clNone;
  // Checked after SetSize, so a picture that did not take the bitmap's size gives false before
  // anything is copied.
  if (Picture.Empty() || Picture.Width() != info.bmWidth || Picture.Height() != info.bmHeight) return false;
  TMemoryDC source(CreateCompatibleDC(nullptr));
  if (!source) return false;
  bool ok;
  {
    TSelectObject select(source.Get(), Bitmap);
    const HDC into = static_cast<HDC>(Picture.DC());
    ok = BitBlt(into, 0, 0, Picture.Width(), Picture.Height(), source.Get(), 0, 0, SRCCOPY) != 0;
  }
  GdiFlush();
  return ok;
}

HBITMAP CopyToBitmap(const TDBitmap& Picture) {
  if (Picture.Empty()) return nullptr;
  BITMAPINFO info{};
  // The negative height asks for rows stored top first, so one block copy starting at ScanLine(0)
  // fits.
  info.bmiHeader = DibHeader32(Picture.Width(), -Picture.Height());
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!copy || !bits) return copy;
  // GDI may still hold batched drawing; it must reach the pixels before they are read directly.
  GdiFlush();
  std::memcpy(bits, Picture.ScanLine(0),
              static_cast<size_t>(Picture.Width()) * static_cast<size_t>(Picture.Height()) * 4);
  return copy;
}

void BlitTo(const TDBitmap& Picture, HDC DC, int X, int Y) {
  if (Picture.Empty() || !DC) return;
  BitBlt(DC, X, Y, Picture.Width(), Picture.Height(), static_cast<HDC>(Picture.DC()), 0, 0, SRCCOPY);
}
