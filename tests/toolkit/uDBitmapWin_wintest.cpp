#include <windows.h>

#include <gtest/gtest.h>

#include "bitmap/uDBitmap.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"

TEST(DBitmapWin, TextAndPixelsShareOneBuffer) {
  TDBitmap b;
  b.SetSize(60, 20, clWhite);
  ASSERT_NE(b.BitmapHandle(), nullptr);
  ASSERT_NE(b.DC(), nullptr);
  TCanvas& c = BitmapCanvas(b);
  c.Font.Height = -14;
  c.Font.Color = clBlack;
  c.Brush.Style = bsClear;
  c.TextAt(2, 2, "Hi");
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 60; ++x) ink += (b.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_GT(ink, 5);
  // A bar drawn after the text covers it: GDI has finished before the pixels change.
  b.BarAll(clWhite, ef16);
  EXPECT_EQ(b.CountColors(5), 1);

  // The canvas and its font outlive a change of size and draw into the new pixels.
  b.SetSize(80, 30, clWhite);
  EXPECT_EQ(&BitmapCanvas(b), &c);
  EXPECT_EQ(c.Font.Height, -14);
  c.TextAt(2, 2, "Hi");
  EXPECT_GT(b.CountColors(5), 1);
}

TEST(DBitmapWin, CopiesThroughPlatformBitmapsAndDCs) {
  TDBitmap src;
  src.SetSize(5, 4, clNone);
  for (int i = 0; i < 20; ++i) src.Pixel(i % 5, i / 5) = static_cast<uint32_t>(0x0A0B0C * (i + 1)) & 0xFFFFFF;
  HBITMAP copy = CopyToBitmap(src);
  ASSERT_NE(copy, nullptr);
  TDBitmap back;
  ASSERT_TRUE(AssignBitmap(back, copy));
  DeleteObject(copy);
  ASSERT_EQ(back.Width(), 5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(back.Pixel(i % 5, i / 5) & 0xFFFFFF, src.Pixel(i % 5, i / 5)) << i;

  TDBitmap screen;
  screen.SetSize(8, 8, clBlack);
  BlitTo(src, static_cast<HDC>(screen.DC()), 2, 3);
  GdiFlush();
  EXPECT_EQ(screen.Pixel(2, 3) & 0xFFFFFF, src.Pixel(0, 0));
  EXPECT_EQ(screen.Pixel(6, 6) & 0xFFFFFF, src.Pixel(4, 3));
  EXPECT_EQ(screen.Pixel(1, 3) & 0xFFFFFF, 0u);
}
