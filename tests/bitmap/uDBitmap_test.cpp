#include "bitmap/uDBitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr TColor Back = RGB(10, 20, 30);
const uint32_t BackPixel = ColorToPixel(Back);

std::vector<uint32_t> Snapshot(const TDBitmap& B) {
  std::vector<uint32_t> out;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) out.push_back(B.Pixel(x, y) & 0xFFFFFF);
  return out;
}

// The pixels that differ from the snapshot.
std::set<std::pair<int, int>> Changed(const TDBitmap& B, const std::vector<uint32_t>& Before) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x)
      if ((B.Pixel(x, y) & 0xFFFFFF) != Before[static_cast<size_t>(y * B.Width() + x)]) out.insert({x, y});
  return out;
}

struct Picture : TDBitmap {
  Picture(int W, int H, TColor Fill = Back) { SetSize(W, H, Fill); }
};

}  // namespace

TEST(DBitmap, SetSize) {
  Picture b(3, 2, clRed);
  EXPECT_EQ(b.Pixel(2, 1), ColorToPixel(clRed));
  EXPECT_EQ(b.ClipRect, (TDRect{0, 0, 2, 1}));
  b.Pixel(0, 0) = 0x123456;
  b.ClipRect = {1, 1, 1, 1};
  b.SetSize(3, 2, clBlue);  // the same size keeps the content
  EXPECT_EQ(b.Pixel(0, 0), 0x123456u);
  EXPECT_EQ(b.ClipRect, (TDRect{1, 1, 1, 1}));
  b.SetSize(-5, 10, clBlue);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 10);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.ScanLine(0), nullptr);
  b.BarAll(clRed, ef16);  // nothing to draw on
  b.SetSize(0, 0, clNone);
  EXPECT_TRUE(b.Empty());

  TDBitmap copy;
  b.SetSize(2, 2, clLime);
  b.Transparent = true;
  b.TransparentColor = clLime;
  copy.CopyFrom(&b);
  EXPECT_EQ(Snapshot(copy), Snapshot(b));
  EXPECT_TRUE(copy.Transparent);
  EXPECT_EQ(copy.TransparentColor, clLime);
}

TEST(DBitmap, LineEdges) {
  Picture b(8, 6);
  auto before = Snapshot(b);
  b.Line(3, 2, 3, 2, clWhite, ef16);
  EXPECT_EQ(Changed(b, before), (std::set<std::pair<int, int>>{{3, 2}}));

  Picture h(8, 6);
  h.Line(-5, 1, 2, 1, clWhite, ef16);  // starts left of the picture: drawn from column 0
  EXPECT_EQ(Changed(h, before), (std::set<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 1}}));

  // Lines wholly outside draw nothing, also after clamping would put them on an edge.
  Picture o(8, 6);
  o.Line(2, -9, 2, -1, clWhite, ef16);
  o.Line(2, 6, 2, 20, clWhite, ef16);
  o.Line(-9, 3, -1, 3, clWhite, ef16);
  o.Line(8, 3, 30, 3, clWhite, ef16);
  o.Line(1, 1, 5, 5, clNone, ef16);
  o.Line(1, 1, 5, 5, clWhite, ef00);
  EXPECT_TRUE(Changed(o, before).empty());

  // x-major and y-major runs, both end points included, drawn either way round.
  const std::set<std::pair<int, int>> flat = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}};
  Picture d(8, 6), e(8, 6);
  d.Line(0, 0, 7, 3, clWhite, ef16);
  e.Line(7, 3, 0, 0, clWhite, ef16);
  EXPECT_EQ(Changed(d, before), flat);
  EXPECT_EQ(Changed(e, before), flat);
  Picture s(8, 6);
  s.Line(1, 0, 3, 5, clWhite, ef16);
  EXPECT_EQ(Changed(s, before),
            (std::set<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}}));

  // ClipRect limits a line at every edge.
  Picture c(8, 6);
  c.ClipRect = {2, 1, 5, 4};
  c.Line(0, 0, 7, 5, clWhite, ef16);
  c.Line(0, 2, 7, 2, clWhite, ef16);
  for (auto [x, y] : Changed(c, before)) EXPECT_TRUE(x >= 2 && x <= 5 && y >= 1 && y <= 4) << x << "," << y;
  EXPECT_EQ(c.Pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(c.Pixel(5, 2) & 0xFFFFFF, 0xFFFFFFu);
}

TEST(DBitmap, PutPixelRoundsAndBarTruncates) {
  Picture b(2, 1, RGB(100, 100, 100));
  b.PutPixel(0, 0, ColorToPixel(RGB(207, 207, 207)), ef01);
  b.Bar(1, 0, 1, 0, RGB(207, 207, 207), ef01);
  EXPECT_EQ(b.Pixel(0, 0) & 0xFF, 107u);
  EXPECT_EQ(b.Pixel(1, 0) & 0xFF, 106u);
}

TEST(DBitmap, BarClipsAtEveryEdge) {
  struct Case { int X1, Y1, X2, Y2; int Count; };
  // Picture 8 × 6 with ClipRect (1, 1, 6, 4): 6 × 4 pixels may change.
  const Case cases[] = {
      {-5, -5, 20, 20, 24},  // over everything
      {-5, 2, 2, 2, 2},      // through the left edge
      {5, 2, 30, 2, 2},      // through the right edge
      {3, -9, 3, 2, 2},      // through the top
      {3, 3, 3, 99, 2},      // through the bottom
      {6, 4, 1, 1, 24},      // corners in either order
      {0, 0, 0, 5, 0},       // left of the clip area
      {7, 0, 9, 5, 0},       // right of it
      {0, 5, 7, 9, 0},       // below it
      {0, -3, 7, 0, 0},      // above it
  };
  for (const Case& c : cases) {
    Picture b(8, 6);
    b.ClipRect = {1, 1, 6, 4};
    auto before = Snapshot(b);
    b.Bar(c.X1, c.Y1, c.X2, c.Y2, clWhite, ef16);
    EXPECT_EQ(static_cast<int>(Changed(b, before).size()), c.Count) << c.X1 << "," << c.Y1 << "," << c.X2 << "," << c.Y2;
  }
  // A ClipRect set beyond the picture still keeps drawing inside it.
  Picture wide(4, 3);
  wide.ClipRect = {-10, -10, 100, 100};
  wide.Bar(-50, -50, 50, 50, clWhite, ef16);
  EXPECT_EQ(Changed(wide, std::vector<uint32_t>(12, BackPixel)).size(), 12u);
  // BarRect fills its right and bottom edges too.
  struct R { int Left, Top, Right, Bottom; };
  Picture r(8, 6);
  r.BarRect(R{1, 1, 2, 3}, clWhite, ef16);
  EXPECT_EQ(Changed(r, Snapshot(Picture(8, 6))).size(), 6u);
}

TEST(DBitmap, BarLeavesKeyAndDrawsNothingWithoutColour) {
  Picture b(4, 1);
  b.Pixel(1, 0) = ColorToPixel(clLime);
  auto before = Snapshot(b);
  b.Bar(0, 0, 3, 0, clNone, ef16);
  b.Bar(0, 0, 3, 0, clWhite, ef00);
  b.Bar(0, 0, 3, 0, clWhite, static_cast<TEffect>(30));
  EXPECT_TRUE(Changed(b, before).empty());
  b.Transparent = true;
  b.TransparentColor = clLime;
  b.BarAll(clWhite, ef16);
  EXPECT_EQ(Changed(b, before), (std::set<std::pair<int, int>>{{0, 0}, {2, 0}, {3, 0}}));
}

TEST(DBitmap, BorderAndBox) {
  const auto before = Snapshot(Picture(8, 6));
  Picture none(8, 6);
  none.Border(0, 0, 7, 5, clWhite, clBlack, 0, ef16);
  none.BorderAll(clWhite, clBlack, 6, ef16);  // not smaller than the height
  EXPECT_TRUE(Changed(none, before).empty());

  Picture b(8, 6);
  b.Border(1, 1, 4, 3, clWhite, clBlack, 1, ef16);
  EXPECT_EQ(b.Pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);  // top left
  EXPECT_EQ(b.Pixel(4, 3) & 0xFFFFFF, 0u);         // bottom right
  EXPECT_EQ(b.Pixel(4, 1) & 0xFFFFFF, 0x7F7F7Fu);  // where the colours meet
  EXPECT_EQ(b.Pixel(1, 3) & 0xFFFFFF, 0x7F7F7Fu);
  EXPECT_EQ(Changed(b, before).size(), 10u);

  // Box(X - 1, Y - 1, X + 2, Y + 2): the inner 2 × 2 at the effect, the frame of 12 at half of it.
  for (TEffect e : {ef16, ef08, ef02, ef01}) {
    Picture x(8, 6, RGB(100, 100, 100));
    auto gray = Snapshot(x);
    x.Box(2, 1, 5, 4, RGB(200, 200, 200), e);
    auto changed = Changed(x, gray);
    EXPECT_EQ(changed.size(), e == ef01 ? 4u : 16u) << int(e);
    EXPECT_EQ(x.Pixel(3, 2), BlendPixelTrunc(e, ColorToPixel(RGB(100, 100, 100)), ColorToPixel(RGB(200, 200, 200))));
    if (e != ef01) {
      EXPECT_EQ(x.Pixel(2, 1), BlendPixel(static_cast<TEffect>(e / 2), ColorToPixel(RGB(100, 100, 100)), 0));
    }
  }
}

TEST(DBitmap, GradientEdgeCases) {
  const TColor c = RGB(90, 140, 210);
  Picture b(37, 23, clBlack);
  SeedGradientRandom(7);
  b.GradientAll(12, {c, c, c, c}, {}, ef16, 3);
  for (uint32_t p : Snapshot(b)) ASSERT_EQ(p, ColorToPixel(c));

  Picture o1(40, 3), o2(40, 3);
  o1.Gradient(0, 0, 39, 2, 0, {}, 3, ef16, 0);
  o2.Gradient(0, 0, 39, 2, 0, {}, 3, ef16, 40);
  EXPECT_EQ(Snapshot(o1), Snapshot(o2));

  // A rectangle reaching outside stretches the pattern over the visible part.
  Picture s(4, 1);
  s.Gradient(-4, 0, 3, 0, 10, {clBlack, clWhite, 0, 0}, 3, ef16, 0);
  EXPECT_EQ(s.Pixel(0, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(s.Pixel(3, 0) & 0xFFFFFF, 0xFFFFFFu);

  // Unknown types paint black; key pixels stay.
  Picture k(3, 1, clWhite);
  k.Pixel(1, 0) = ColorToPixel(clLime);
  k.Transparent = true;
  k.TransparentColor = clLime;
  k.Gradient(0, 0, 2, 0, 99, {}, 3, ef16, 0);
  EXPECT_EQ(Snapshot(k), (std::vector<uint32_t>{0, ColorToPixel(clLime), 0}));

  // Progress sees each row and can stop the drawing.
  Picture p(2, 4);
  std::vector<int> seen;
  p.Gradient(0, 0, 1, 3, 16, {clWhite}, 3, ef16, 0, [&](int v) {
    seen.push_back(v);
    return v >= 512;
  });
  EXPECT_EQ(seen, (std::vector<int>{0, 256, 512}));
  EXPECT_EQ(p.Pixel(0, 1) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(p.Pixel(0, 2), BackPixel);
}

TEST(DBitmap, DrawAndTile) {
  Picture src(3, 2);
  for (int i = 0; i < 6; ++i) src.Pixel(i % 3, i / 3) = static_cast<uint32_t>(0x101010 * (i + 1));
  // Clipped at the destination's left and top edges.
  Picture d(4, 4);
  d.DrawBitmap(-1, -1, &src, ef16);
  EXPECT_EQ(d.Pixel(0, 0), src.Pixel(1, 1));
  EXPECT_EQ(d.Pixel(1, 0), src.Pixel(2, 1));
  EXPECT_EQ(d.Pixel(2, 0), BackPixel);
  EXPECT_EQ(d.Pixel(0, 1), BackPixel);
  // ...and at the right and bottom, with the source's own ClipRect.
  Picture e(4, 4);
  src.ClipRect = {1, 0, 2, 1};
  e.DrawBitmap(2, 3, &src, ef16);
  EXPECT_EQ(e.Pixel(3, 3), src.Pixel(1, 0));  // the source's column 0 was cut
  EXPECT_EQ(Changed(e, Snapshot(Picture(4, 4))).size(), 1u);
  src.ClipRect = {0, 0, 2, 1};
  // Source key pixels are skipped.
  src.Transparent = true;
  src.TransparentColor = PixelToColor(src.Pixel(0, 0));
  Picture k(3, 2);
  k.DrawBitmap(0, 0, &src, ef16);
  EXPECT_EQ(k.Pixel(0, 0), BackPixel);
  EXPECT_EQ(k.Pixel(1, 0), src.Pixel(1, 0));
  src.Transparent = false;

  Picture t(7, 5);
  t.TileBitmap(&src, ef16);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(t.Pixel(x, y), src.Pixel(x % 3, y % 2)) << x << "," << y;
}

TEST(DBitmap, Resample) {
  Picture src(3, 2);
  for (int i = 0; i < 6; ++i) src.Pixel(i % 3, i / 3) = static_cast<uint32_t>(0x0F0F0F * (i + 1));
  TDBitmap same;
  same.Resample(3, 2, {}, &src);
  EXPECT_EQ(Snapshot(same), Snapshot(src));
  src.Resample(3, 2);  // itself at its own size: unchanged
  EXPECT_EQ(Snapshot(same), Snapshot(src));

  // Area averages, rounded half away from zero.
  Picture four(2, 2, clBlack);
  four.Pixel(0, 0) = 0x000301;
  four.Pixel(1, 0) = 0x000301;
  four.Pixel(0, 1) = 0x000300;
  four.Pixel(1, 1) = 0x000200;
  four.Resample(1, 1);
  EXPECT_EQ(four.Width(), 1);
  EXPECT_EQ(four.Pixel(0, 0) & 0xFFFFFF, 0x000301u);  // blue 2/4 rounds up, green 11/4 to 3
  // Doubling repeats each pixel.
  Picture twice(2, 1);
  twice.Pixel(0, 0) = 0x102030;
  twice.Pixel(1, 0) = 0x405060;
  twice.Resample(4, 2);
  EXPECT_EQ(Snapshot(twice), (std::vector<uint32_t>{0x102030, 0x102030, 0x405060, 0x405060, 0x102030, 0x102030,
                                                    0x405060, 0x405060}));

  // A target pixel at least half key colour gets the key exactly.
  Picture key(2, 2, clWhite);
  key.Pixel(0, 0) = ColorToPixel(clLime);
  key.Pixel(1, 1) = ColorToPixel(clLime);
  key.Transparent = true;
  key.TransparentColor = clLime;
  TDBitmap k1;
  k1.Resample(1, 1, {}, &key);
  EXPECT_EQ(k1.Pixel(0, 0) & 0xFFFFFF, ColorToPixel(clLime));
  EXPECT_TRUE(k1.Transparent);
  key.Pixel(1, 1) = ColorToPixel(clWhite);
  k1.Resample(1, 1, {}, &key);
  EXPECT_NE(k1.Pixel(0, 0) & 0xFFFFFF, ColorToPixel(clLime));
  // A one-pixel source without the key stays its colour when enlarged.
  Picture dot(1, 1, clRed);
  dot.Transparent = true;
  dot.TransparentColor = clLime;
  dot.Resample(3, 3);
  for (uint32_t p : Snapshot(dot)) EXPECT_EQ(p, ColorToPixel(clRed));

  TDBitmap empty;
  empty.Resample(5, 4);
  EXPECT_EQ(empty.Width(), 5);
  empty.Resample(0, 4);
  EXPECT_EQ(empty.Width(), 5);
}

// Every target pixel is the area average of the source pixels it covers, in
// exact arithmetic, whichever way the work is split up.
TEST(DBitmap, ResampleGivesTheAreaAverages) {
  struct Case {
    int SW, SH, NW, NH;
  };
  const Case cases[] = {{7, 5, 3, 2}, {6, 4, 3, 2}, {3, 2, 7, 5}, {3, 2, 6, 4},
                        {5, 3, 8, 2}, {9, 1, 4, 3}, {1, 6, 1, 4}, {9, 6, 3, 2}};
  uint32_t seed = 99;
  for (const Case& c : cases) {
    for (bool keyed : {false, true}) {
      Picture src(c.SW, c.SH);
      for (int y = 0; y < c.SH; ++y)
        for (int x = 0; x < c.SW; ++x) {
          seed = seed * 1103515245u + 12345u;
          src.Pixel(x, y) = seed % 5 == 0 ? ColorToPixel(clLime) : (seed >> 8) & 0xFFFFFF;
        }
      src.Transparent = keyed;
      src.TransparentColor = clLime;
      TDBitmap dst;
      dst.Resample(c.NW, c.NH, {}, &src);
      const int64_t total = int64_t{c.SW} * c.SH;
      auto overlap = [](int64_t a1, int64_t a2, int64_t b1, int64_t b2) {
        return std::max<int64_t>(0, std::min(a2, b2) - std::max(a1, b1));
      };
      for (int j = 0; j < c.NH; ++j)
        for (int i = 0; i < c.NW; ++i) {
          int64_t sum[3] = {0, 0, 0}, keyArea = 0;
          for (int y = 0; y < c.SH; ++y)
            for (int x = 0; x < c.SW; ++x) {
              const int64_t area =
                  overlap(int64_t{i} * c.SW, int64_t{i + 1} * c.SW, int64_t{x} * c.NW, int64_t{x + 1} * c.NW) *
                  overlap(int64_t{j} * c.SH, int64_t{j + 1} * c.SH, int64_t{y} * c.NH, int64_t{y + 1} * c.NH);
              const uint32_t p = src.Pixel(x, y) & 0xFFFFFF;
              for (int k = 0; k < 3; ++k) sum[k] += area * ((p >> (8 * k)) & 0xFF);
              if (p == ColorToPixel(clLime)) keyArea += area;
            }
          uint32_t want = 0;
          for (int k = 0; k < 3; ++k) want |= static_cast<uint32_t>(RoundDiv(sum[k], total)) << (8 * k);
          if (keyed && 2 * keyArea >= total) want = ColorToPixel(clLime);
          ASSERT_EQ(dst.Pixel(i, j) & 0xFFFFFF, want) << c.SW << "x" << c.SH << " to " << c.NW << "x" << c.NH
                                                      << (keyed ? " keyed" : "") << " at " << i << "," << j;
        }
    }
  }
}

TEST(DBitmap, RotateByZeroCopies) {
  Picture src(4, 2);
  for (int i = 0; i < 8; ++i) src.Pixel(i % 4, i / 4) = static_cast<uint32_t>(0x111111 * (i + 1));
  Picture d(10, 7);
  d.RotateDraw(&src, 0, ef16, 0);
  const int cx = 5, cy = 3;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.Pixel(cx - 2 + x, cy - 1 + y), src.Pixel(x, y)) << x << "," << y;
  EXPECT_EQ(Changed(d, Snapshot(Picture(10, 7))).size(), 8u);

  // Odd width: the columns right of the middle land one column further left.
  Picture odd(3, 1);
  odd.Pixel(0, 0) = 0x0000AA, odd.Pixel(1, 0) = 0x0000BB, odd.Pixel(2, 0) = 0x0000CC;
  Picture o(7, 1);
  o.RotateDraw(&odd, 0, ef16, 1024);
  EXPECT_EQ(Snapshot(o), (std::vector<uint32_t>{BackPixel, BackPixel, 0x0000AA, 0x0000CC, BackPixel, BackPixel,
                                                BackPixel}));

  // Itself, even sizes: unchanged; key pixels of the source are skipped.
  auto before = Snapshot(src);
  src.RotateDraw(&src, 0, ef16, 0);
  EXPECT_EQ(Snapshot(src), before);
  src.Transparent = true;
  src.TransparentColor = PixelToColor(src.Pixel(0, 0));
  Picture k(4, 2);
  k.RotateDraw(&src, 0, ef16, 0);
  EXPECT_EQ(k.Pixel(0, 0), BackPixel);
  EXPECT_EQ(k.Pixel(1, 0), src.Pixel(1, 0));
  // Types above 14 and ef00 draw nothing.
  Picture n(4, 2);
  n.RotateDraw(&odd, 15, ef16, 0);
  n.RotateDraw(&odd, 0, ef00, 0);
  EXPECT_EQ(Changed(n, Snapshot(Picture(4, 2))).size(), 0u);
}

TEST(DBitmap, CountColors) {
  Picture two(5, 5, clWhite);
  two.Pixel(2, 2) = 0;
  EXPECT_EQ(two.CountColors(15), 2);
  EXPECT_EQ(two.CountColors(1), 2);
  Picture hundred(10, 10);
  for (int i = 0; i < 100; ++i) hundred.Pixel(i % 10, i / 10) = static_cast<uint32_t>(i * 7);
  EXPECT_EQ(hundred.CountColors(15), 16);
  EXPECT_EQ(hundred.CountColors(1000), 100);
  // Beyond 1024 colours the count goes on in a table.
  Picture many(50, 50);
  for (int i = 0; i < 2500; ++i) many.Pixel(i % 50, i / 50) = static_cast<uint32_t>(i % 2000) * 131;
  EXPECT_EQ(many.CountColors(100000), 2000);
  EXPECT_EQ(many.CountColors(1500), 1501);
  EXPECT_EQ(TDBitmap().CountColors(10), 0);
}

TEST(DBitmap, GuessTransparentColor) {
  Picture b(5, 4, clWhite);
  EXPECT_EQ(b.GuessTransparentColor(), clWhite);
  // Two corners each, then four of the next ring each: decided by the third ring.
  for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {4, 2}, {3, 0}, {0, 1}, {4, 1}, {1, 0}})
    b.Pixel(x, y) = ColorToPixel(clRed);
  EXPECT_EQ(b.GuessTransparentColor(), clRed);
  Picture tie(2, 2, clWhite);
  tie.Pixel(0, 0) = 0, tie.Pixel(1, 0) = 0;
  EXPECT_EQ(tie.GuessTransparentColor(), clNone);
  EXPECT_EQ(Picture(1, 5).GuessTransparentColor(), clNone);
}
