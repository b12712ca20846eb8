#pragma once
// GDI canvas: a device context with the font and brush a drawing uses. The
// canvas borrows its DC (a window's paint DC or a bitmap's memory DC) and
// selects its own font into it only while it has it; a font is created when
// its attributes change and freed with the canvas. Canvases without a DC
// share one measuring DC, into which each selects its font for one call only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/uColors.h"
#include "toolkit/uHandles.h"
#include "toolkit/uWinTypes.h"

struct TRect;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TFontPitch : uint8_t { fpDefault, fpVariable, fpFixed };

class TFont {
 public:
  TFont();
  ~TFont();
  TFont(const TFont& Other);
  TFont& operator=(const TFont& Other);

  std::string Name = "Tahoma";
  int PixelsPerInch;    // the screen's
  uint8_t Charset = 1;  // DEFAULT_CHARSET
  int Height;           // negative: character height in pixels
  TColor Color = clWindowText;
  TFontPitch Pitch = fpDefault;
  uint8_t Style = 0;  // TFontStyle bits

  // Points, from and to Height at PixelsPerInch.
  int Size() const;
  void SetSize(int Points);
  // Takes the attributes of a font made elsewhere (a control's font).
  void AssignHandle(HFONT Font);
  // The font for the present attributes, made when they changed.
  HFONT Handle() const;
  bool HandleStale() const;

 private:
  mutable TOwnedFont FHandle;
  mutable std::string FMadeName;
  mutable int FMadeHeight = 0, FMadeCharset = -1, FMadePitch = -1, FMadeStyle = -1;
};

enum TBrushStyle : uint8_t { bsSolid, bsClear };
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TCanvas {
 public:
  // DC null: text is measured on a screen-compatible DC and drawn nowhere.
  explicit TCanvas(HDC DC = nullptr);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle() const;
  // Moves to another DC, giving the present one back its own font.
  void SetHandle(HDC DC);

  TFont Font;
  TBrush Brush;

  void TextAt(int X, int Y, std::string_view Text);
  // Without accelerator handling: every "&" counts.
  int TextWidth(std::string_view Text);
  int TextHeight(std::string_view Text);
  // Extents[i] is the width of Text up to and with its byte i: every start of
  // a text measured at once (each byte of a character of several takes the
  // width up to the character's end).
  std::vector<int> TextExtents(std::string_view Text);
  // DrawText with its DT_ flags in Rect (right and bottom exclusive).
  int DrawTextIn(std::string_view Text, TRect& Rect, unsigned Format);
  void FillRect(const TRect& Rect);
  // The one-pixel outline of Rect (right and bottom exclusive) with corners
  // rounded by ellipses Corner pixels wide; Corner 0 gives square corners.
  void FrameRoundRect(const TRect& Rect, int Corner, TColor Colour);

 private:
  // Selects the font and sets colours and background mode for text.
  HDC Prepare();
  // After each call on the shared measuring DC: its own font goes back.
  void Done();
  void Deselect();

  HDC FDC = nullptr;
  void* FOldFont = nullptr;
  HFONT FSelected = nullptr;
};

// What Text takes in Font (the system font, as a control without one draws, when null) on the
// screen, whose DPI the fonts are made for; every "&" counts.
struct TTextExtent {
  int Width = 0, Height = 0;
};
TTextExtent TextExtentOf(HFONT Font, std::string_view Text);
