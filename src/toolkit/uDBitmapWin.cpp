// The Windows side of TDBitmap: its canvas, and copies between the picture
// and platform bitmaps and device contexts.
#include <windows.h>

#include <cstring>

#include "bitmap/uDBitmap.h"
#include "platform/win32/uDibHeader_win32.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uHandles.h"

TCanvas& TDBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_shared<TCanvas>();
    FCanvasDetach = [Canvas = FCanvas.get()] { Canvas->SetHandle(nullptr); };
  }
  FCanvas->SetHandle(static_cast<HDC>(DC()));
  return *FCanvas;
}

bool TDBitmap::AssignBitmap(HBITMAP Bitmap) {
  BITMAP info{};
  if (!Bitmap || !GetObjectA(Bitmap, sizeof(info), &info)) return false;
  SetSize(info.bmWidth, info.bmHeight, clNone);
  Transparent = false;
  TransparentColor = clNone;
  if (Empty() || Width() != info.bmWidth || Height() != info.bmHeight) return false;
  TMemoryDC source(CreateCompatibleDC(nullptr));
  if (!source) return false;
  bool ok;
  {
    TSelectObject select(source.Get(), Bitmap);
    ok = BitBlt(static_cast<HDC>(DC()), 0, 0, Width(), Height(), source.Get(), 0, 0, SRCCOPY) != 0;
  }
  GdiFlush();
  return ok;
}

HBITMAP TDBitmap::CopyToBitmap() const {
  if (Empty()) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader = DibHeader32(Width(), -Height());
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!copy || !bits) return copy;
  GdiFlush();
  std::memcpy(bits, ScanLine(0), static_cast<size_t>(Width()) * static_cast<size_t>(Height()) * 4);
  return copy;
}

void TDBitmap::BlitTo(HDC DC, int X, int Y) const {
  if (Empty() || !DC) return;
  BitBlt(DC, X, Y, Width(), Height(), static_cast<HDC>(this->DC()), 0, 0, SRCCOPY);
}
