/*
 * Text drawing on a canvas: shadowed and embossed text, shortening with dots, and aligned, wrapped
 * blocks. DrawTextRect splits a text into lines and hands them to DrawTextLine, which shortens,
 * aligns and draws one; its result reports whether text was cut. Widths are measured without the
 * "&" marks, because drawing turns these into underlines.
 */
#include "kit/uDrawText.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "text/uStrings.h"

namespace {
TFont& SavedFont() {
  static TFont font;
  return font;
}

int VisibleWidth(TCanvas& Canvas, const std::string& Text) { return Canvas.TextWidth(RemoveAccelerators(Text)); }
}  // namespace

// There is a single slot: a second SaveFont before RestoreFont replaces the first font, so pairs
// must not be nested.
void SaveFont(const TFont& Font) { SavedFont() = Font; }
void RestoreFont(TFont& Font) { Font = SavedFont(); }

void ShadowText(TCanvas& Canvas, int X, int Y, const std::string& Text, TColor Colour, TColor Background) {
  TColor shade;
  if (Background == clNone) {
    Canvas.Brush.Style = bsClear;
    uint32_t hls = RGBToHLS(ColorToRGB(Colour));
    int l = static_cast<int>((hls >> 16) & 0xFF);
    // Moves the lightness 64 towards the other half, so the shade differs from the text and stays
    // within 0..255: 200 becomes 136, 100 becomes 164.
    l = l >= 128 ? l - 64 : l + 64;
    shade = HLSToRGB((hls & 0xFF00FFFF) | static_cast<uint32_t>(l) << 16);
  } else {
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Background;
    shade = MixColors(Colour, Background);
  }
  const int d = Canvas.Font.Size() / 16 + 1;
  Canvas.Font.Color = shade;
  Canvas.TextAt(X + d, Y + d, Text);
  // The text proper must be drawn with a clear brush, or its background would cover the shadow.
  Canvas.Brush.Style = bsClear;
  Canvas.Font.Color = Colour;
  Canvas.TextAt(X, Y, Text);
}

void EmbossText(TCanvas& Canvas, TRect Rect, const std::string& Text, TColor Main, TColor Highlight, TColor Shadow,
                int Alignment, int Layout) {
  struct Pass {
    int DX, DY;
    TColor Colour;
  };
  const TColor mid = MixColors(Shadow, Highlight);
  // The order matters: the main colour comes last and lies over the shifted copies. The rectangle
  // moves as a whole, so its size, and with it the wrapping, is the same in each pass.
  for (const Pass& p : {Pass{1, -1, mid}, Pass{-1, 1, mid}, Pass{1, 1, Shadow}, Pass{-1, -1, Highlight}, Pass{0, 0, Main}}) {
    Canvas.Font.Color = p.Colour;
    TRect r{Rect.Left + p.DX, Rect.Top + p.DY, Rect.Right + p.DX, Rect.Bottom + p.DY};
    DrawTextRect(Canvas, r, Alignment, Layout, Text, true, 0);
  }
}

std::string ShortenText(TCanvas& Canvas, const std::string& Text, int MaxWidth) {
  // The text as shown ("&" marks gone), and where each shown character ends
  // in Text: a cut there never parts a mark from its character, which would
  // leave "&" to underline the first dot.
  std::string shown;
  // For "&File" shown is "File" and ends is 2, 3, 4, 5; keeping two characters gives "&Fi...".
  std::vector<size_t> ends;
  shown.reserve(Text.size());
  ends.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '&' && ++i == Text.size()) break;
    shown += Text[i];
    ends.push_back(i + 1);
  }
  // Returned with its marks intact; DrawTextLine compares the result with its input to tell
  // whether it was cut.
  if (Canvas.TextWidth(shown) <= MaxWidth) return Text;
  // Every start measured at once, so that long texts cost one pass; the
  // longest start that fits with "..." is then measured whole to be sure.
  const std::vector<int> extents = Canvas.TextExtents(shown);
  const int dotsWidth = Canvas.TextWidth("...");
  size_t n = shown.empty() ? 0 : shown.size() - 1;
  while (n > 0 && extents[n - 1] + dotsWidth > MaxWidth) --n;
  while (n > 0 && Canvas.TextWidth(shown.substr(0, n) + "...") > MaxWidth) --n;
  if (n > 0) return Text.substr(0, ends[n - 1]) + "...";
  // Not even one character fits beside the dots, so the dots themselves are dropped one by one,
  // down to an empty string.
  std::string dots = "...";
  while (!dots.empty() && Canvas.TextWidth(dots) > MaxWidth) dots.pop_back();
  return dots;
}

int ShadowDepth(TCanvas& Canvas) { return std::abs(RoundDiv(Canvas.Font.Height, 20)); }

// Text at the right or centre leaves room for a positive Shadow: with Rect.Right 100, text width
// 30 and Shadow 2 it starts at 69.
bool DrawTextLine(TCanvas& Canvas, TRect Rect, const std::string& Text, int Alignment, int Shadow) {
  const std::string t = ShortenText(Canvas, Text, Rect.Right - Rect.Left);
  const int w = VisibleWidth(Canvas, t);
  if (Alignment == taRightJustify)
    Rect.Left = Rect.Right - Shadow - w + 1;
  else if (Alignment == taCenter)
    Rect.Left += (Rect.Right - Rect.Left - Shadow - w + 1) / 2;
  const TBrushStyle brush = Canvas.Brush.Style;
  const TColor colour = Canvas.Font.Color;
  const int step = Shadow > 0 ? -1 : 1;
  // Draws the grey copies from the farthest inwards and the text itself last, at offset 0: Shadow
  // 2 gives 2, 1, 0. A negative Shadow counts up to 0 instead. The last pass also puts back the
  // caller's brush style and font colour.
  for (int b = Shadow;; b += step) {
    if (b != 0) {
      Canvas.Brush.Style = bsClear;
      Canvas.Font.Color = clGray;
    } else {
      Canvas.Brush.Style = brush;
      Canvas.Font.Color = colour;
    }
    TRect r{Rect.Left + b, Rect.Top + b, Rect.Right + b, Rect.Bottom + b};
    Canvas.DrawTextIn(t, r, DT_SINGLELINE | DT_NOCLIP);
    if (b == 0) break;
  }
  return t != Text;
}

bool DrawTextRect(TCanvas& Canvas, TRect Rect, int Alignment, int Layout, const std::string& Text, bool WordWrap,
                  int Shadow) {
  const int lh = std::max(1, Canvas.TextHeight("W"));
  // Limits wrapping, not line breaks in the text: a height of 50 with lines of 16 allows two
  // wraps, and what remains becomes the third line, shortened if too wide.
  const int maxLines = (Rect.Bottom - Rect.Top) / lh - 1;
  const int width = Rect.Right - Rect.Left;
  std::vector<std::string> lines;
  std::string rest = Text;
  size_t i = 0, blank = std::string::npos;
  while (i < rest.size()) {
    const char c = rest[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(rest.substr(0, i));
      rest.erase(0, i + (c == '\r' && i + 1 < rest.size() && rest[i + 1] == '\n' ? 2 : 1));
      i = 0, blank = std::string::npos;
      continue;
    }
    if (c == ' ') blank = i;
    // Requiring i >= 1 puts at least one character on a line cut inside a word, so the loop
    // advances even at width 0.
    if (WordWrap && i >= 1 && static_cast<int>(lines.size()) < maxLines &&
        VisibleWidth(Canvas, rest.substr(0, i + 1)) > width) {
      // Breaks at the last blank and drops it: if "one two t" is the first start too wide, the
      // line is "one two" and "three" remains. A word without a blank is cut before the character
      // that overflowed.
      if (blank != std::string::npos) {
        lines.push_back(rest.substr(0, blank));
        rest.erase(0, blank + 1);
      } else {
        lines.push_back(rest.substr(0, i));
        rest.erase(0, i);
      }
      i = 0, blank = std::string::npos;
      continue;
    }
    ++i;
  }
  // Also adds an empty line for an empty text or after a final line break; it is not drawn but
  // counts in the height used for Layout.
  lines.push_back(rest);

  const int n = static_cast<int>(lines.size());
  int top = Rect.Top;
  if (Layout == tlBottom)
    top = Rect.Bottom - n * lh + 1;
  else if (Layout == tlCenter)
    top = Rect.Top + (Rect.Bottom - Rect.Top - n * lh + 1) / 2;
  bool shortened = false;
  for (int k = 0; k < n; ++k) {
    if (lines[static_cast<size_t>(k)].empty()) continue;
    TRect r{Rect.Left, top + k * lh, Rect.Right, top + (k + 1) * lh};
    // Uses |= because a short-circuiting || would stop drawing after the first shortened line.
    shortened |= DrawTextLine(Canvas, r, lines[static_cast<size_t>(k)], Alignment, Shadow);
  }
  return shortened;
}
