#pragma once
// The system clipboard: text (in its wide form and the ANSI one), and pictures.
#include <string>

#include "toolkit/uWinTypes.h"

// Replaces the clipboard's content by Text; false when the clipboard is busy.
bool ClipboardSetText(const std::string& Text);
// The clipboard's text, "" when it holds none.
std::string ClipboardText();
// Replaces the clipboard's content by a copy of Bitmap (a device-independent
// picture, so that every program can paste it); the caller keeps Bitmap.
bool ClipboardSetBitmap(HBITMAP Bitmap);
