/*
 * Loads small sample pictures in several formats and compares them with one 4 × 3 table of colours
 * held in the code. Files go through LoadFromFile and SaveToFile, whose failures show as a false
 * result and, for some, an entry in the global MessageList; the tests with handmade headers call
 * DecodePicture on bytes in memory and look at its status. Lossless formats must match exactly,
 * while JPEG is only compared within a tolerance or by size. Pictures with clear areas must also
 * come back with Transparent set and their key colour in the clear pixels.
 */
#include "bitmap/uPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bitmap/uDBitmap.h"
#include "diag/uMsg.h"
#include "support/ScratchDir.h"

namespace {

std::string Data(const std::string& Name) { return std::string(TK_TEST_DATA_DIR) + "/pictures/" + Name; }

// Converts to a TColor so that a pixel can be compared directly with RGB() values.
TColor At(const TDBitmap& B, int X, int Y) { return PixelToColor(B.Pixel(X, Y)); }

// The list is shared by the whole program and keeps older entries, so call this straight after the
// operation that should have reported something.
std::string LastMessage() { return MessageList.empty() ? "" : MessageList.back().Text; }

// The 4 × 3 picture every lossless test file holds, top row first.
const TColor Source[3][4] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
                             {RGB(0, 0, 0), RGB(10, 20, 30), RGB(200, 100, 50), RGB(255, 255, 0)},
                             {RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 128, 128), RGB(60, 70, 80)}};

// Looks only at the 4 × 3 area starting at Left, Top. The caller has to check the picture's size
// and whatever surrounds that area.
void ExpectSource(const TDBitmap& B, int Left, int Top) {
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(B, Left + x, Top + y), Source[y][x]) << x << "," << y;
}

}  // namespace

TEST(Picture, LosslessFormats) {
  for (const char* name : {"rgb24.bmp", "rgb32.bmp", "palette4.bmp", "palette8.bmp", "rle8.bmp", "topdown24.bmp",
                           "ascii.ppm", "binary.ppm", "rgb.tga", "opaque.png"}) {
    SCOPED_TRACE(name);
    TDBitmap b;
    ASSERT_TRUE(b.LoadFromFile(Data(name)));
    // The size is asserted because the pixel reads that follow rely on it; a failure here ends the
    // test, so later formats in the list are not tried.
    ASSERT_EQ(b.Width(), 4);
    ASSERT_EQ(b.Height(), 3);
    ExpectSource(b, 0, 0);
    EXPECT_FALSE(b.Transparent);
  }
}

TEST(Picture, TransparentFormats) {
  // A 6 × 5 picture: the 4 × 3 inside a clear border.
  TDBitmap png;
  ASSERT_TRUE(png.LoadFromFile(Data("clear.png")));
  EXPECT_EQ(png.Width(), 6);
  ExpectSource(png, 1, 1);
  EXPECT_TRUE(png.Transparent);
  // The key colour itself is left open for PNG: it only has to be the colour found in the clear
  // corners.
  EXPECT_EQ(At(png, 0, 0), png.TransparentColor);
  EXPECT_EQ(At(png, 5, 4), png.TransparentColor);

  TDBitmap gif;
  ASSERT_TRUE(gif.LoadFromFile(Data("clear.gif")));
  EXPECT_EQ(gif.Height(), 5);
  ExpectSource(gif, 1, 1);
  EXPECT_TRUE(gif.Transparent);
  EXPECT_EQ(gif.TransparentColor, gif.GuessTransparentColor());
  EXPECT_EQ(At(gif, 0, 4), gif.TransparentColor);

  // Icons: alpha channel (32 bits) and AND mask (4 bits); the key is always RGB(131, 130, 129).
  for (const char* name : {"clear.ico", "mask4.ico"}) {
    SCOPED_TRACE(name);
    TDBitmap ico;
    ASSERT_TRUE(ico.LoadFromFile(Data(name)));
    EXPECT_EQ(ico.Width(), 8);
    EXPECT_EQ(ico.Height(), 8);
    // The source covers columns 1 to 4 and rows 1 to 3 of the 8 × 8 icon, which leaves both
    // corners checked below clear.
    ExpectSource(ico, 1, 1);
    EXPECT_TRUE(ico.Transparent);
    EXPECT_EQ(ico.TransparentColor, RGB(131, 130, 129));
    EXPECT_EQ(At(ico, 0, 0), RGB(131, 130, 129));
    EXPECT_EQ(At(ico, 7, 7), RGB(131, 130, 129));
  }
}

TEST(Picture, Jpeg) {
  TDBitmap b;
  ASSERT_TRUE(b.LoadFromFile(Data("solid.jpg")));
  EXPECT_EQ(b.Width(), 16);
  EXPECT_EQ(b.Height(), 16);
  // JPEG is lossy, so one pixel from the middle is compared with a tolerance of 3 per channel: red
  // may be 37 to 43.
  TColor c = At(b, 8, 8);
  EXPECT_NEAR(GetRValue(c), 40, 3);
  EXPECT_NEAR(GetGValue(c), 120, 3);
  EXPECT_NEAR(GetBValue(c), 200, 3);
}

TEST(Picture, Failures) {
  TDBitmap b;
  // Gives the bitmap content first, so that Empty() after the failed load shows the old picture
  // was dropped.
  b.SetSize(2, 2, clRed);
  EXPECT_FALSE(b.LoadFromFile(Data("truncated.bmp")));
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(LastMessage(), "File is truncated.\n%1");

  ScratchDir dir;
  EXPECT_FALSE(b.LoadFromFile(dir.Write("short.bmp", "BM")));
  EXPECT_EQ(LastMessage(), "File is truncated.\n%1");
  // Sixty bytes are more than the 54 of a plain BMP header, so the missing BM signature is what
  // gets reported, not the length.
  EXPECT_FALSE(b.LoadFromFile(dir.Write("text.bmp", std::string(60, 'x'))));
  EXPECT_EQ(LastMessage(), "File is not bitmap.\n%1");
  // Another extension: reported as an exception, logged only.
  size_t before = MessageList.size();
  EXPECT_FALSE(b.LoadFromFile(dir.Write("notes.txt", "hello")));
  EXPECT_EQ(MessageList.size(), before);
  EXPECT_FALSE(b.LoadFromFile(dir.Write("bad.png", "\x89PNG\r\n\x1a\nbroken")));
  // The header promises 4 × 3 pixels of three bytes, 36 in all, but only three bytes follow.
  EXPECT_FALSE(b.LoadFromFile(dir.Write("bad.ppm", "P6 4 3 255\nabc")));
  EXPECT_TRUE(b.Empty());
  // A missing file asks whether to retry; unanswered means no.
  EXPECT_FALSE(b.LoadFromFile(dir.File("missing.png")));
  EXPECT_EQ(MessageList.back().RetryKind, true);
}

TEST(Picture, SavedPicturesReadBack) {
  TDBitmap src;
  src.SetSize(4, 3, clNone);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) src.Pixel(x, y) = ColorToPixel(Source[y][x]);
  ScratchDir dir;
  for (const char* name : {"a.bmp", "a.png", "a.ppm", "a.tga"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(src.SaveToFile(dir.File(name)));
    TDBitmap back;
    ASSERT_TRUE(back.LoadFromFile(dir.File(name)));
    ExpectSource(back, 0, 0);
  }
  // A transparent PNG keeps its key as clear pixels.
  src.Transparent = true;
  // Black occurs once in Source, at column 0 of row 1, so exactly that pixel becomes clear and its
  // neighbour must keep its colour. After loading, the clear pixel is compared with the loaded
  // key, which need not be black.
  src.TransparentColor = RGB(0, 0, 0);
  ASSERT_TRUE(src.SaveToFile(dir.File("key.png")));
  TDBitmap key;
  ASSERT_TRUE(key.LoadFromFile(dir.File("key.png")));
  EXPECT_TRUE(key.Transparent);
  EXPECT_EQ(At(key, 0, 1), key.TransparentColor);
  EXPECT_EQ(At(key, 1, 1), RGB(10, 20, 30));

  // GIF is reduced to a fixed palette with dithering: close, not exact; a flat area stays flat.
  TDBitmap flat;
  flat.SetSize(40, 30, RGB(0, 255, 0));
  // Fills columns 10 to 29 and rows 10 to 19, so the points (0, 0) and (15, 15) read below lie
  // inside flat areas.
  flat.Bar(10, 10, 29, 19, RGB(255, 0, 255), ef16);
  ASSERT_TRUE(flat.SaveToFile(dir.File("a.gif")));
  TDBitmap gif;
  ASSERT_TRUE(gif.LoadFromFile(dir.File("a.gif")));
  EXPECT_EQ(gif.Width(), 40);
  EXPECT_EQ(At(gif, 0, 0), RGB(0, 255, 0));
  EXPECT_EQ(At(gif, 15, 15), RGB(255, 0, 255));
  ASSERT_TRUE(flat.SaveToFile(dir.File("a.jpg")));
  TDBitmap jpg;
  ASSERT_TRUE(jpg.LoadFromFile(dir.File("a.jpg")));
  EXPECT_EQ(jpg.Height(), 30);

  EXPECT_FALSE(src.SaveToFile(dir.File("a.xyz")));
  EXPECT_EQ(LastMessage(), "Picture format not supported.\n%1");
}

TEST(Picture, HostileHeadersAreRefused) {
  // A BMP header claiming 30000 × 30000 pixels in 54 bytes.
  std::string bmp(54, '\0');
  bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40, bmp[26] = 1, bmp[28] = 24;
  // Width and height are little-endian: the bytes 0x30, 0x75 make 0x7530, which is 30000. No pixel
  // data follows the header.
  bmp[18] = 0x30, bmp[19] = 0x75, bmp[22] = 0x30, bmp[23] = 0x75;
  TDBitmap b;
  TDecodeResult r = DecodePicture("bmp", reinterpret_cast<const uint8_t*>(bmp.data()), bmp.size(), b);
  // Any refusal will do here, whereas the two cases below pin the exact status.
  EXPECT_NE(r.Status, TDecodeStatus::Ok);
  EXPECT_TRUE(b.Empty());
  const std::string ppm = "P6 100000 100000 255\n";
  r = DecodePicture("ppm", reinterpret_cast<const uint8_t*>(ppm.data()), ppm.size(), b);
  EXPECT_EQ(r.Status, TDecodeStatus::Failed);
  // An icon directory pointing past the end.
  const std::string ico("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0\xFF\xFF\0\0\x16\0\0\0", 22);
  r = DecodePicture("ico", reinterpret_cast<const uint8_t*>(ico.data()), ico.size(), b);
  EXPECT_EQ(r.Status, TDecodeStatus::Truncated);
}

TEST(Picture, RunLength4WithDeltaAndAbsoluteRuns) {
  // Bottom row: a run of 1, 2, 1, 2 and an absolute run 3, 4, 5 cut at the
  // width; the row above: a delta of one pixel, then two pixels of 7.
  TDBitmap b;
  ASSERT_TRUE(b.LoadFromFile(Data("rle4.bmp")));
  ASSERT_EQ(b.Width(), 5);
  ASSERT_EQ(b.Height(), 3);
  // Rebuilds the file's palette: entry 7 is RGB(56, 143, 112). Entry 0 is pure green, so pixels
  // the runs skip must really get entry 0; a buffer left black would fail.
  auto pal = [](int i) { return RGB(i * 8, 255 - i * 16, i * 16); };
  // Rows are listed top first, so the bottom row described above comes last. Four pixels of it are
  // filled when the absolute run starts, which leaves room for the 3 but not for 4 and 5.
  const int want[3][5] = {{0, 0, 0, 0, 0}, {0, 7, 7, 0, 0}, {1, 2, 1, 2, 3}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(b, x, y), pal(want[y][x])) << x << "," << y;
}
