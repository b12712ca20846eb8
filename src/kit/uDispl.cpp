/*
 * Draws a caption as seven-segment digits. DrawDispl scales the settings into pixel measures, pads
 * and centres the text, then walks it from left to right; a colon becomes two dots, and other
 * characters go through SegmentsOf to DrawDigit.
 */
#include "kit/uDispl.h"

#include <algorithm>
#include <cstdint>

#include "bitmap/uDBitmap.h"

void TDispl::Assign(const TDispl& Source) {
  // Equal values end here silently, so two displays that assign to each other from OnChange do not
  // loop.
  if (FValues == Source.FValues) return;
  FValues = Source.FValues;
  if (OnChange) OnChange();
}

namespace {

// Segments a (top), b (upper right), c (lower right), d (bottom), e (lower
// left), f (upper left), g (middle) as bits 0..6.
uint8_t SegmentsOf(char C) {
  static const uint8_t digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  if (C >= '0' && C <= '9') return digits[C - '0'];
  return C == '-' ? 0x40 : 0;
}

// Pixel measures after scaling. With X = 4, Y = 4 and T = 1 a digit is 6 wide and 11 high; a colon
// takes just T in width.
struct TMeasures {
  int X, Y, T, Gap, Space;
  int DigitWidth() const { return X + 2 * T; }
  int Height() const { return 2 * Y + 3 * T; }
  int Width(char C) const { return C == ':' ? T : DigitWidth(); }
};

void DrawDigit(TDBitmap& Bitmap, int Left, int Top, uint8_t Lit, const TMeasures& M, TColor Active, TColor Dark) {
  const int x = M.X, y = M.Y, t = M.T, g = M.Gap;
  struct TSegment {
    int Left, Top, Width, Height;
  };
  // Each segment is shortened by the gap at both ends along its length.
  const TSegment segments[7] = {
      {t + g, 0, x - 2 * g, t},          {t + x, t + g, t, y - 2 * g},         {t + x, 2 * t + y + g, t, y - 2 * g},
      {t + g, 2 * y + 2 * t, x - 2 * g, t}, {0, 2 * t + y + g, t, y - 2 * g}, {0, t + g, t, y - 2 * g},
      {t + g, y + t, x - 2 * g, t}};
  for (int i = 0; i < 7; ++i) {
    const TSegment& s = segments[i];
    // A gap that eats up the length removes the segment: X = 4 with Gap = 2 leaves no horizontal
    // ones.
    if (s.Width < 1 || s.Height < 1) continue;
    Bitmap.Bar(Left + s.Left, Top + s.Top, Left + s.Left + s.Width - 1, Top + s.Top + s.Height - 1,
               Lit & (1 << i) ? Active : Dark, ef16);
  }
}

}  // namespace

void DrawDispl(TDBitmap& Bitmap, int Left, int Top, int Right, int Bottom, const std::string& Text,
               const TDispl& Displ) {
  // Size 0 or less counts as 1. The lower limits below keep segments at least one pixel long and
  // thick, and spaces from going negative.
  const int m = std::max(1, Displ.Size());
  const TMeasures measures{std::max(1, Displ.SizeX() * m), std::max(1, Displ.SizeY() * m),
                           std::max(1, Displ.SizeT() * m), std::max(0, Displ.Spacing() * m),
                           std::max(0, Displ.SpaceSX() * m)};
  std::string text = Text;
  // Just the length of Format matters: "7" with Format "88" becomes " 7".
  if (Displ.Format().size() > text.size()) text.insert(0, Displ.Format().size() - text.size(), ' ');
  if (text.empty()) return;
  // One space fewer than characters. "12:30" with the default measures is 4 * 2 + 4 * 6 + 1 = 33
  // wide.
  int width = measures.Space * (static_cast<int>(text.size()) - 1);
  for (char c : text) width += measures.Width(c);
  int x = Left + (Right - Left + 1 - width) / 2;
  const int top = Top + (Bottom - Top + 1 - measures.Height()) / 2;
  // With top 0, Y = 4, T = 1 and SpaceSY = 2, middle is 5 and the dots start at rows 2 and 8.
  const int t = measures.T, middle = top + measures.Y + t, dots = std::max(0, Displ.SpaceSY() * m);
  for (char c : text) {
    if (c == ':') {
      // Two lit dots, SpaceSY above and below the middle segment's row.
      const int upper = middle - dots - t, lower = middle + t + dots;
      Bitmap.Bar(x, upper, x + t - 1, upper + t - 1, Displ.ColorA(), ef16);
      Bitmap.Bar(x, lower, x + t - 1, lower + t - 1, Displ.ColorA(), ef16);
    } else {
      DrawDigit(Bitmap, x, top, SegmentsOf(c), measures, Displ.ColorA(), Displ.ColorD());
    }
    x += measures.Width(c) + measures.Space;
  }
}
