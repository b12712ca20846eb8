/*
 * Draws and measures text, frames and fills through GDI. A TFont holds plain attributes and makes
 * its GDI font only when Handle is called, and again once an attribute has changed. A text call of
 * TCanvas runs Prepare, which selects font and colours into the DC, then the GDI function, then
 * Done. Canvases without a DC share one memory DC, so Done puts its own font back after each call;
 * on a DC that was set, the font stays selected until Deselect.
 */
#include "toolkit/uCanvas.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "platform/win32/uWideText_win32.h"
#include "toolkit/uControl.h"
#include "toolkit/uMonitor.h"

namespace {

// Measuring without a DC of our own: a memory DC like the screen, kept for the run.
HDC MeasureDC() {
  // Created on the first call, then shared by every canvas that has no DC.
  static const TMemoryDC dc(CreateCompatibleDC(nullptr));
  return dc.Get();
}
}  // namespace

// The default is 8 points. The negative sign asks GDI for character height instead of cell height:
// at 96 pixels per inch 8 points give -11.
TFont::TFont() : PixelsPerInch(ScreenPixelsPerInch()), Height(-MulDiv(8, ScreenPixelsPerInch(), 72)) {}

TFont::~TFont() = default;

TFont::TFont(const TFont& Other) { *this = Other; }

TFont& TFont::operator=(const TFont& Other) {
  if (this == &Other) return *this;
  // Attributes only: each font object makes its own handle.
  Name = Other.Name;
  PixelsPerInch = Other.PixelsPerInch;
  Charset = Other.Charset;
  Height = Other.Height;
  Color = Other.Color;
  Pitch = Other.Pitch;
  Style = Other.Style;
  return *this;
}

// Inverse of SetSize, rounded to whole points: Height -11 at 96 pixels per inch gives 8. A
// positive Height gives a negative size.
int TFont::Size() const { return -MulDiv(Height, 72, PixelsPerInch > 0 ? PixelsPerInch : 96); }

void TFont::SetSize(int Points) { Height = -MulDiv(Points, PixelsPerInch > 0 ? PixelsPerInch : 96, 72); }

// Copies the attributes of Font but does not keep the handle. Color and PixelsPerInch stay as they
// are, and a null or unreadable handle changes nothing.
void TFont::AssignHandle(HFONT Font) {
  LOGFONTW lf{};
  if (!Font || !GetObjectW(Font, sizeof(lf), &lf)) return;
  Name = Narrow(std::wstring_view(lf.lfFaceName, wcsnlen(lf.lfFaceName, LF_FACESIZE)));
  Height = lf.lfHeight;
  Charset = lf.lfCharSet;
  Pitch = (lf.lfPitchAndFamily & 3) == FIXED_PITCH      ? fpFixed
          : (lf.lfPitchAndFamily & 3) == VARIABLE_PITCH ? fpVariable
                                                        : fpDefault;
  // Weight is reduced to bold or not, so a font heavier than FW_BOLD is made again as FW_BOLD.
  Style = static_cast<uint8_t>((lf.lfWeight >= FW_BOLD ? fsBold : 0) | (lf.lfItalic ? fsItalic : 0) |
                               (lf.lfUnderline ? fsUnderline : 0) | (lf.lfStrikeOut ? fsStrikeOut : 0));
}

// False while no handle exists. Color is not compared because Prepare sets it on the DC, and
// PixelsPerInch has no part in making the font.
bool TFont::HandleStale() const {
  return FHandle && (FMadeName != Name || FMadeHeight != Height || FMadeCharset != Charset || FMadePitch != Pitch ||
                     FMadeStyle != Style);
}

// The font object keeps ownership of the result. It stays valid until a call after an attribute
// change replaces it, or the object is destroyed.
HFONT TFont::Handle() const {
  if (FHandle && !HandleStale()) return FHandle.Get();
  LOGFONTW lf{};
  lf.lfHeight = Height;
  lf.lfWeight = Style & fsBold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = Style & fsItalic ? 1 : 0;
  lf.lfUnderline = Style & fsUnderline ? 1 : 0;
  lf.lfStrikeOut = Style & fsStrikeOut ? 1 : 0;
  lf.lfCharSet = Charset;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = static_cast<BYTE>(Pitch == fpFixed      ? FIXED_PITCH
                                          : Pitch == fpVariable ? VARIABLE_PITCH
                                                                : DEFAULT_PITCH);
  // At most LF_FACESIZE - 1 units are copied, so the zeroed structure keeps its final NUL when a
  // name is cut.
  Wide(Name).copy(lf.lfFaceName, LF_FACESIZE - 1);
  HFONT made = CreateFontIndirectW(&lf);
  // The FMade fields are left alone here, so a stale handle stays stale and the next call tries
  // again.
  if (!made) return FHandle ? FHandle.Get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  FHandle.Reset(made);
  FMadeName = Name, FMadeHeight = Height, FMadeCharset = Charset, FMadePitch = Pitch, FMadeStyle = Style;
  return FHandle.Get();
}

TCanvas::TCanvas(HDC DC) : FDC(DC) {}

TCanvas::~TCanvas() { Deselect(); }

HDC TCanvas::Handle() const { return FDC ? FDC : MeasureDC(); }

void TCanvas::SetHandle(HDC DC) {
  if (DC == FDC) return;
  // Must come before the new DC is stored, because Deselect restores the font in whatever Handle
  // returns.
  Deselect();
  FDC = DC;
}

void TCanvas::Deselect() {
  if (FOldFont) SelectObject(Handle(), static_cast<HGDIOBJ>(FOldFont));
  FOldFont = nullptr;
  FSelected = nullptr;
}

HDC TCanvas::Prepare() {
  HDC dc = Handle();
  // A font whose attributes changed is made anew: first let go of the old one.
  if (Font.HandleStale()) Deselect();
  HFONT f = Font.Handle();
  if (f != FSelected) {
    HGDIOBJ old = SelectObject(dc, f);
    // Only the first selection saves the old font. Later ones would find this canvas's previous
    // font there, not the one the DC came with.
    if (!FOldFont) FOldFont = old;
    FSelected = f;
  }
  ::SetTextColor(dc, ColorToRGB(Font.Color));
  if (Brush.Style == bsClear) {
    SetBkMode(dc, TRANSPARENT);
  } else {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRGB(Brush.Color));
  }
  return dc;
}

void TCanvas::Done() {
  // Another canvas may select its font there next; the one it finds must
  // be the DC's own, not this canvas's (which it would restore later).
  if (!FDC) Deselect();
}

void TCanvas::TextAt(int X, int Y, std::string_view Text) {
  const std::wstring text = Wide(Text);
  HDC dc = Prepare();
  TextOutW(dc, X, Y, text.data(), static_cast<int>(text.size()));
  Done();
  // The pixels may be read directly next: let GDI finish first.
  GdiFlush();
}

int TCanvas::TextWidth(std::string_view Text) {
  const std::wstring text = Wide(Text);
  SIZE sz{};
  GetTextExtentPoint32W(Prepare(), text.data(), static_cast<int>(text.size()), &sz);
  Done();
  return sz.cx;
}

int TCanvas::TextHeight(std::string_view Text) {
  const std::wstring text = Wide(Text);
  SIZE sz{};
  GetTextExtentPoint32W(Prepare(), text.data(), static_cast<int>(text.size()), &sz);
  Done();
  return sz.cy;
}

// Gives, for each byte of Text, the width from the start through the character that byte belongs
// to. If a one-byte character ends at 6 and a two-byte character at 13, the result is 6, 13, 13.
std::vector<int> TCanvas::TextExtents(std::string_view Text) {
  std::vector<int> extents(Text.size(), 0);
  if (Text.empty()) return extents;
  const std::wstring text = Wide(Text);
  if (text.empty()) return extents;
  std::vector<int> wide(text.size(), 0);
  SIZE sz{};
  HDC dc = Prepare();
  // With a null fit count GDI ignores the maximum of 0 and fills in the extent of every unit.
  if (!GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, wide.data(), &sz)) {
    // No partial extents: the whole width for every start, so that nothing is
    // taken to fit that does not.
    GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &sz);
    std::fill(wide.begin(), wide.end(), sz.cx);
  }
  Done();
  if (text.size() == Text.size()) return wide;  // one unit for one byte
  // A character of several bytes (or a surrogate pair): each of its bytes
  // takes the extent of the whole character, so a start that fits never ends
  // inside one.
  size_t at = 0;
  for (size_t k = 0; k < text.size() && at < extents.size();) {
    const size_t units = k + 1 < text.size() && IS_HIGH_SURROGATE(text[k]) && IS_LOW_SURROGATE(text[k + 1]) ? 2 : 1;
    // Counts at least one byte per character, even when Narrow returns nothing. The loops also
    // stop at the end of extents, so a longer count cannot write past it.
    const size_t bytes = std::max<size_t>(1, Narrow(std::wstring_view(text).substr(k, units)).size());
    k += units;
    for (size_t b = 0; b < bytes && at < extents.size(); ++b) extents[at++] = wide[k - 1];
  }
  // Bytes not reached by the loop get the full width, so they never seem to fit earlier than the
  // whole text.
  std::fill(extents.begin() + static_cast<std::ptrdiff_t>(at), extents.end(), wide.back());
  return extents;
}

// Rect receives what DrawTextW leaves in its rectangle, which with DT_CALCRECT is the measured
// size and nothing is drawn. The result is the text height.
int TCanvas::DrawTextIn(std::string_view Text, TRect& Rect, unsigned Format) {
  const std::wstring text = Wide(Text);
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  int h = DrawTextW(Prepare(), text.data(), static_cast<int>(text.size()), &r, Format);
  Done();
  Rect = {r.left, r.top, r.right, r.bottom};
  GdiFlush();
  return h;
}

// Draws a one-pixel outline and leaves the inside untouched through the null brush. Corner is the
// width and height of the corner ellipse; 0 or less gives square corners.
void TCanvas::FrameRoundRect(const TRect& Rect, int Corner, TColor Colour) {
  if (Colour == clNone) return;
  HDC dc = Handle();
  TOwnedGdi<HPEN> pen(CreatePen(PS_SOLID, 1, ColorToRGB(Colour)));
  if (!pen) return;
  {
    // The inner block destroys both selectors before pen is destroyed, since GDI cannot delete a
    // pen that is still selected.
    TSelectObject selectPen(dc, pen.Get());
    TSelectObject selectBrush(dc, GetStockObject(NULL_BRUSH));
    if (Corner > 0)
      RoundRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Corner, Corner);
    else
      Rectangle(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  }
  GdiFlush();
}

// Fills with the brush colour, leaving out the right and bottom edges as GDI does. A clear brush
// draws nothing.
void TCanvas::FillRect(const TRect& Rect) {
  if (Brush.Style == bsClear) return;
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  TOwnedBrush brush(CreateSolidBrush(ColorToRGB(Brush.Color)));
  ::FillRect(Handle(), &r, brush.Get());
  GdiFlush();
}

// Measures with a bare font handle, without a canvas; null stands for the system font. The screen
// DC is borrowed, so its old font goes back before the release.
TTextExtent TextExtentOf(HFONT Font, std::string_view Text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font ? Font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  const std::wstring text = Wide(Text);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return {size.cx, size.cy};
}
