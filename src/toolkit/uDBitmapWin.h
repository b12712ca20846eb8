#pragma once
// The Windows side of TDBitmap: its canvas, and copies between the picture
// and platform bitmaps and device contexts.
#include "platform/uHandleTypes.h"

class TCanvas;
class TDBitmap;

// GDI drawing (text) into the picture's pixels. The canvas and its font live
// as long as the picture; a change of size moves it to the new pixels.
TCanvas& BitmapCanvas(TDBitmap& Picture);
// From a platform bitmap of any format: the same size, its image copied.
bool AssignBitmap(TDBitmap& Picture, HBITMAP Bitmap);
// A new 32-bit platform bitmap with a copy of the picture; the caller owns it.
HBITMAP CopyToBitmap(const TDBitmap& Picture);
void BlitTo(const TDBitmap& Picture, HDC DC, int X, int Y);
