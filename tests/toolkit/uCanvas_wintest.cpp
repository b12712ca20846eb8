#include "toolkit/uCanvas.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "bitmap/uDBitmap.h"
#include "toolkit/uControl.h"
#include "toolkit/uDBitmapWin.h"

namespace {

// The pixels of Text drawn in Tahoma made for Charset, by TextAt or by DrawTextIn.
std::vector<uint32_t> Drawn(const std::string& Text, uint8_t Charset, bool ByRect) {
  TDBitmap b;
  b.SetSize(80, 30, clWhite);
  TCanvas& c = BitmapCanvas(b);
  c.Font.Name = "Tahoma";
  c.Font.Height = -20;
  c.Font.Charset = Charset;
  c.Font.Color = clBlack;
  c.Brush.Style = bsClear;
  if (ByRect) {
    TRect r{2, 2, 78, 28};
    c.DrawTextIn(Text, r, DT_SINGLELINE | DT_NOCLIP);
  } else {
    c.TextAt(2, 2, Text);
  }
  std::vector<uint32_t> pixels;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) pixels.push_back(b.Pixel(x, y) & 0xFFFFFF);
  return pixels;
}

}  // namespace

// A font may be made for another character set than the system's (a control's
// font names one): the program's text still shows the letters of the system's
// code page, not those the font's set gives the same bytes ("e" with grave
// against "c" with caron in the Western and Central European sets).
TEST(Canvas, AFontOfAnotherCharacterSetShowsTheSystemsLetters) {
  const std::string text = "\xE8\xF8\x9A";
  for (const bool byRect : {false, true}) {
    const std::vector<uint32_t> expected = Drawn(text, DEFAULT_CHARSET, byRect);
    for (const uint8_t charset : {ANSI_CHARSET, EASTEUROPE_CHARSET})
      EXPECT_TRUE(Drawn(text, charset, byRect) == expected)
          << "charset " << int(charset) << (byRect ? ", in a rectangle" : "");
  }
}
