// Golden checksums of whole pictures: one per gradient type, rotation type
// and arrow direction. They were generated once and the pictures reviewed by
// eye; set TK_GOLDEN_DIR to a folder to get them again as PNG files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bitmap/uDBitmap.h"

namespace {

uint32_t Checksum(const TDBitmap& B) {
  uint32_t h = 2166136261u;
  for (int y = 0; y < B.Height(); ++y)
    for (int x = 0; x < B.Width(); ++x) {
      uint32_t p = B.Pixel(x, y) & 0xFFFFFF;
      for (int k = 0; k < 3; ++k) h = (h ^ ((p >> (8 * k)) & 0xFF)) * 16777619u;
    }
  return h;
}

void Keep(const TDBitmap& B, const std::string& Name) {
  if (const char* dir = std::getenv("TK_GOLDEN_DIR")) B.SaveToFile(std::string(dir) + "/" + Name + ".png");
}

const TGradientColors Colours = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(240, 220, 60)};

// An asymmetric source: a triangle gradient with a frame and a diagonal, so
// turns and mirrors show.
void MakeSource(TDBitmap& S) {
  S.SetSize(48, 32, clNone);
  S.GradientAll(2, Colours, {}, ef16, 3);
  S.Box(2, 2, 20, 12, clYellow, ef16);
  S.Line(0, 31, 47, 0, clBlack, ef16);
}

}  // namespace

TEST(DBitmapGolden, Gradients) {
  const uint32_t want[GradientTypeCount] = {
      0xaa28a1c5, 0x418feb45, 0x8eb56f49, 0x6c625962, 0xbcda0ec5, 0xf33e15c5, 0x3637485a, 0xf6dfac38, 0x60697a1c,
      0x1734f1d9, 0xc760aa18, 0xefe36c80, 0xfd81917f, 0x7315ad45, 0xd90291f7, 0xdcb94b52, 0xf1653dc5,
  };
  for (int type = 0; type < GradientTypeCount; ++type) {
    TDBitmap b;
    b.SetSize(96, 64, clBlack);
    SeedGradientRandom(12345);
    b.Gradient(0, 0, 95, 63, type, Colours, 3, ef16, 0);
    Keep(b, "gradient" + std::to_string(type));
    EXPECT_EQ(Checksum(b), want[type]) << "type " << type << ": 0x" << std::hex << Checksum(b);
  }
}

TEST(DBitmapGolden, Rotations) {
  const uint32_t want[15] = {
      0xf3a25079, 0x3c9a21df, 0xbe6bd01b, 0x65f4dfb2, 0x588d124c, 0x8d1dc686, 0xd254638d, 0x99ed92b5,
      0xcbcd95f7, 0xd27770cd, 0xff34fef7, 0x6b9b3522, 0xccfa66e2, 0x34d0ddd8, 0xb0b561c3,
  };
  TDBitmap src;
  MakeSource(src);
  for (int type = 0; type < 15; ++type) {
    TDBitmap b;
    b.SetSize(96, 96, clGray);
    b.RotateDraw(&src, type, ef16, 100);
    Keep(b, "rotate" + std::to_string(type));
    EXPECT_EQ(Checksum(b), want[type]) << "type " << type << ": 0x" << std::hex << Checksum(b);
  }
}

// Pictures smaller than the turned source and of odd sizes: every edge
// clips; a second, keyed source blends over the first.
TEST(DBitmapGolden, ClippedRotations) {
  const uint32_t want[15] = {
      0xa6c79889, 0xfd661c9a, 0xfbc76071, 0x01159f3b, 0x9c66de54, 0x8435e059, 0x40c1d494, 0xb19d7366,
      0x7292aa0d, 0xc04cfa8e, 0x53b33376, 0x2c935b4e, 0xdf0e304a, 0x9032fe62, 0xdaf7abfa,
  };
  TDBitmap src, keyed;
  MakeSource(src);
  MakeSource(keyed);
  keyed.Transparent = true;
  keyed.TransparentColor = clYellow;
  for (int type = 0; type < 15; ++type) {
    uint32_t h = 0;
    for (auto [w, ht] : {std::pair{30, 20}, std::pair{31, 57}}) {
      TDBitmap b;
      b.SetSize(w, ht, clGray);
      b.RotateDraw(&src, type, ef16, 100);
      b.RotateDraw(&keyed, type, ef08, 700);
      h = h * 31 + Checksum(b);
    }
    EXPECT_EQ(h, want[type]) << "type " << type << ": 0x" << std::hex << h;
  }
}

TEST(DBitmapGolden, ArrowButtons) {
  TDBitmap b;
  b.SetSize(4 * 17, 2 * 17, RGB(212, 208, 200));  // not a system colour: the same everywhere
  for (int dir = 0; dir < 4; ++dir) {
    b.ArrowButton(dir * 17, 0, dir * 17 + 15, 15, false, dir % 2 == 0, dir, ef16);
    b.ArrowButton(dir * 17, 17, dir * 17 + 15, 32, true, false, dir, ef16);
  }
  Keep(b, "arrows");
  EXPECT_EQ(Checksum(b), 0x6d08e03au) << std::hex << "0x" << Checksum(b);
}
