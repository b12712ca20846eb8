#pragma once
// The header of a 32-bit device-independent picture, the one pixel layout of
// every picture the program hands to GDI or the clipboard.
#include <windows.h>

// Height > 0: rows bottom-up, as readers of the clipboard expect; < 0: top-down.
inline BITMAPINFOHEADER DibHeader32(LONG Width, LONG Height) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = Width;
  header.biHeight = Height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  return header;
}
