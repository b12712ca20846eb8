#pragma once
// Text on a canvas: shadowed, embossed and shortened text, one line or
// several with breaks and word wrap.
#include <string>

#include "toolkit/uCanvas.h"
#include "toolkit/uControl.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// One saved font for the whole run; a second save overwrites the first.
void SaveFont(const TFont& Font);
void RestoreFont(TFont& Font);

// Text with a shade under it, down and right; Background clNone draws no background.
void ShadowText(TCanvas& Canvas, int X, int Y, const std::string& Text, TColor Colour, TColor Background);
// Raised text: highlight up and left, shadow down and right.
void EmbossText(TCanvas& Canvas, TRect Rect, const std::string& Text, TColor Main, TColor Highlight, TColor Shadow,
                int Alignment, int Layout);
// Text, or its start with "..." so that it fits MaxWidth ("&" marks do not
// count, and a mark stays with its character). Linear in the text's length.
std::string ShortenText(TCanvas& Canvas, const std::string& Text, int MaxWidth);
// Pixels of the text shadow for the canvas font.
int ShadowDepth(TCanvas& Canvas);
// One line, shortened to the rectangle's width; true when it was shortened.
bool DrawTextLine(TCanvas& Canvas, TRect Rect, const std::string& Text, int Alignment, int Shadow);
// Lines broken at CR, LF and (with WordWrap) blanks; true when any line was shortened.
bool DrawTextRect(TCanvas& Canvas, TRect Rect, int Alignment, int Layout, const std::string& Text, bool WordWrap,
                  int Shadow);
