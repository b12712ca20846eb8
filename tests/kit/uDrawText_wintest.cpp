#include "kit/uDrawText.h"

#include <gtest/gtest.h>

#include "bitmap/uDBitmap.h"
#include "text/uStrings.h"
#include "toolkit/uDBitmapWin.h"

namespace {

// Rows and columns holding pixels other than the background.
struct Ink {
  int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1, Count = 0;
};
Ink InkOf(const TDBitmap& B, TColor Background = clWhite) {
  Ink k;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (PixelToColor(B.Pixel(x, y)) != Background) {
        k.Left = std::min(k.Left, x), k.Right = std::max(k.Right, x);
        k.Top = std::min(k.Top, y), k.Bottom = std::max(k.Bottom, y);
        ++k.Count;
      }
  return k;
}
bool HasColour(const TDBitmap& B, TColor C) {
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if (PixelToColor(B.Pixel(x, y)) == C) return true;
  return false;
}

struct TextPicture : TDBitmap {
  TextPicture(int W, int H) {
    SetSize(W, H, clWhite);
    BitmapCanvas(*this).Font.Height = -13;
    BitmapCanvas(*this).Font.Color = clBlack;
    BitmapCanvas(*this).Brush.Style = bsClear;
  }
};

}  // namespace

TEST(TextDrawing, ShortenText) {
  TextPicture b(10, 10);
  TCanvas& c = BitmapCanvas(b);
  EXPECT_EQ(ShortenText(c, "&Open", 1000), "&Open");  // fits: unchanged with its mark
  EXPECT_EQ(ShortenText(c, "Open", c.TextWidth(".") - 1), "");
  const std::string cut = ShortenText(c, "A rather long caption", c.TextWidth("A rather") + 2);
  ASSERT_GE(cut.size(), 4u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  EXPECT_LE(c.TextWidth(cut), c.TextWidth("A rather") + 2);
  EXPECT_EQ(ShortenText(c, "Open", c.TextWidth("..")), "..");
}

TEST(TextDrawing, AShortenedTextKeepsEachMarkWithItsCharacter) {
  TextPicture b(10, 10);
  TCanvas& c = BitmapCanvas(b);
  // A grid cell's "&" doubled to show as itself, and a caption's accelerator mark.
  for (const std::string text : {"Salt && Pepper && Oil", "&Open the file"}) {
    const int full = c.TextWidth(RemoveAccelerators(text));
    for (int w = 0; w <= full; ++w) {
      SCOPED_TRACE(testing::Message() << text << " in " << w);
      const std::string cut = ShortenText(c, text, w);
      EXPECT_LE(c.TextWidth(RemoveAccelerators(cut)), w);
      // An odd run of "&" before the dots would underline the first of them.
      std::string kept = cut;
      while (!kept.empty() && kept.back() == '.') kept.pop_back();
      const size_t marks = kept.size() - (kept.find_last_not_of('&') + 1);
      EXPECT_EQ(marks % 2, 0u) << cut;
    }
  }
}

TEST(TextDrawing, CanvasesWithoutADeviceMeasureWithTheirOwnFonts) {
  // Empty bitmaps: both canvases measure on the one shared DC, in turn.
  TDBitmap small, large;
  BitmapCanvas(small).Font.Height = -10;
  BitmapCanvas(large).Font.Height = -40;
  const int narrow = BitmapCanvas(small).TextWidth("Measured");
  EXPECT_GT(BitmapCanvas(large).TextWidth("Measured"), 2 * narrow);
  EXPECT_EQ(BitmapCanvas(small).TextWidth("Measured"), narrow);
  EXPECT_GT(BitmapCanvas(large).TextWidth("Measured"), 2 * narrow);
}

TEST(TextDrawing, LinesBreaksAndLayout) {
  TextPicture b(200, 120);
  const int lh = BitmapCanvas(b).TextHeight("W");
  const TRect r{0, 0, 200, 120};
  EXPECT_FALSE(DrawTextRect(BitmapCanvas(b), r, taLeftJustify, tlTop, "a\r\nb", false, 0));
  Ink two = InkOf(b);
  EXPECT_LT(two.Top, lh);
  EXPECT_GE(two.Bottom, lh);  // the second line is below the first
  EXPECT_LT(two.Bottom, 2 * lh);

  // A final line break adds an empty last line, which moves a bottom layout up a line.
  TextPicture one(200, 120), broken(200, 120);
  DrawTextRect(BitmapCanvas(one), r, taLeftJustify, tlBottom, "a", false, 0);
  DrawTextRect(BitmapCanvas(broken), r, taLeftJustify, tlBottom, "a\n", false, 0);
  EXPECT_EQ(InkOf(one).Top - InkOf(broken).Top, lh);

  // Word wrap breaks at blanks.
  TextPicture wrap(200, 120);
  const int w = BitmapCanvas(wrap).TextWidth("word word");
  DrawTextRect(BitmapCanvas(wrap), TRect{0, 0, w + 2, 120}, taLeftJustify, tlTop, "word word word", true, 0);
  EXPECT_GE(InkOf(wrap).Bottom, lh);

  // One line: shortened when too wide, right alignment ends at the right edge.
  TextPicture line(100, 20);
  EXPECT_TRUE(DrawTextLine(BitmapCanvas(line), TRect{0, 0, 30, 20}, "Much too long for this", taLeftJustify, 0));
  TextPicture right(100, 20);
  EXPECT_FALSE(DrawTextLine(BitmapCanvas(right), TRect{0, 0, 100, 20}, "Hi", taRightJustify, 0));
  EXPECT_GT(InkOf(right).Left, 80);
}

TEST(TextDrawing, ShadowsAndEmboss) {
  TextPicture b(120, 40);
  BitmapCanvas(b).Font.Height = -20;
  EXPECT_EQ(ShadowDepth(BitmapCanvas(b)), 1);
  BitmapCanvas(b).Font.Height = -30;
  EXPECT_EQ(ShadowDepth(BitmapCanvas(b)), 2);  // 1.5 rounds away from zero

  TextPicture s(120, 40);
  DrawTextLine(BitmapCanvas(s), TRect{0, 0, 120, 40}, "Shade", taLeftJustify, 2);
  EXPECT_TRUE(HasColour(s, clGray));
  EXPECT_TRUE(HasColour(s, clBlack));
  EXPECT_EQ(BitmapCanvas(s).Font.Color, clBlack);  // the caller's colour is back

  TextPicture t(120, 40);
  ShadowText(BitmapCanvas(t), 2, 2, "Shade", clBlack, clNone);
  EXPECT_TRUE(HasColour(t, RGB(64, 64, 64)));  // black lightened by 64
  EXPECT_EQ(BitmapCanvas(t).Brush.Style, bsClear);

  TextPicture e(120, 40);
  EmbossText(BitmapCanvas(e), TRect{0, 0, 120, 40}, "Raised", RGB(0, 0, 200), clWhite, clBlack, taCenter, tlCenter);
  EXPECT_TRUE(HasColour(e, RGB(0, 0, 200)));
  EXPECT_TRUE(HasColour(e, clBlack));
}

TEST(TextDrawing, SavedFont) {
  TFont f;
  f.Name = "Courier New";
  f.Height = -17;
  f.Style = fsBold;
  f.Color = clRed;
  SaveFont(f);
  TFont g;
  RestoreFont(g);
  EXPECT_EQ(g.Name, "Courier New");
  EXPECT_EQ(g.Height, -17);
  EXPECT_EQ(g.Style, fsBold);
  EXPECT_EQ(g.Color, clRed);
}
