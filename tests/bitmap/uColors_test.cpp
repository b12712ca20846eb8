/*
 * Checks the colour arithmetic against worked values: rounding, conversion to hue, lightness and
 * saturation and back, shades and mixes, names, and reduction to fewer bits. A TColor keeps red in
 * its lowest byte, then green, then blue, and the top byte can mark system colours. The tests
 * share no state and can run in any order.
 */
#include "bitmap/uColors.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Colors, RoundDivRoundsHalvesAwayFromZero) {
  struct Case { int A, B, Want; };
  // Exact halves move away from zero on both sides: 7 / 2 is 3.5 and gives 4, -7 / 2 gives -4.
  // Others go to the nearest, so 9 / 4 gives 2.
  for (const Case& c : {Case{7, 2, 4}, Case{-7, 2, -4}, Case{7, -2, -4}, Case{5, 3, 2}, Case{-5, 3, -2},
                        Case{1, 2, 1}, Case{-1, 2, -1}, Case{0, 5, 0}, Case{6, 4, 2}, Case{9, 4, 2}})
    EXPECT_EQ(RoundDiv(c.A, c.B), c.Want) << c.A << " / " << c.B;
}

TEST(Colors, HLSOfPrimariesAndGreys) {
  // Saturation is in the top byte, lightness in the next and the hue in the low 16 bits. Red has
  // lightness (255 + 0) / 2, cut to 127.
  EXPECT_EQ(RGBToHLS(clRed), 255u << 24 | 127u << 16 | 0);
  EXPECT_EQ(RGBToHLS(clLime), 255u << 24 | 127u << 16 | 510);
  EXPECT_EQ(RGBToHLS(clBlue), 255u << 24 | 127u << 16 | 1020);
  EXPECT_EQ(RGBToHLS(RGB(128, 128, 128)), 128u << 16 | HueGrey);
  // The half lost in lightness 127 shows here: twice 127 is 254, so blue does not return as 255.
  EXPECT_EQ(HLSToRGB(255u << 24 | 127u << 16 | 1020), RGB(0, 0, 254));
  EXPECT_EQ(HLSToRGB(200u << 16 | HueGrey), RGB(200, 200, 200));
  // With saturation 0 the hue has no effect.
  EXPECT_EQ(HLSToRGB(0u << 24 | 90u << 16 | 300), RGB(90, 90, 90));
}

TEST(Colors, HLSRoundTripStaysWithinOneStep) {
  int worst = 0;
  for (int r = 0; r <= 255; r += 15)
    for (int g = 0; g <= 255; g += 15)
      for (int b = 0; b <= 255; b += 15) {
        TColor back = HLSToRGB(RGBToHLS(RGB(r, g, b)));
        int d = std::max({std::abs(GetRValue(back) - r), std::abs(GetGValue(back) - g), std::abs(GetBValue(back) - b)});
        worst = std::max(worst, d);
        // Rounding in both directions may move a channel by up to 2.
        ASSERT_LE(d, 2) << r << "," << g << "," << b;
      }
  // Greys come back exactly.
  for (TColor c : {clBlack, clWhite, clGray, clSilver, RGB(1, 1, 1)})
    EXPECT_EQ(HLSToRGB(RGBToHLS(c)), c) << std::hex << c;
}

TEST(Colors, ShadesMixesAndContrast) {
  EXPECT_EQ(Lighter(clWhite), clWhite);
  EXPECT_EQ(Darker(clBlack), clBlack);
  // The step is 64 for these greys: 0 becomes 64 and 200 becomes 136.
  EXPECT_EQ(Lighter(clBlack), RGB(64, 64, 64));
  EXPECT_EQ(Darker(RGB(200, 200, 200)), RGB(136, 136, 136));
  // The 3-D pairs name a system colour instead of averaging.
  EXPECT_EQ(MixColors(clBtnShadow, clBtnHighlight), cl3DLight);
  EXPECT_EQ(MixColors(clBtnHighlight, clBtnShadow), cl3DLight);
  EXPECT_EQ(MixColors(cl3DLight, cl3DDkShadow), clBtnShadow);
  // The average is cut, not rounded: 255 / 2 gives 127, 101 / 2 gives 50 and 3 / 2 gives 1.
  EXPECT_EQ(MixColors(RGB(0, 0, 0), RGB(255, 101, 3)), RGB(127, 50, 1));
  // The button face depends on the user's settings, so the expected mix is computed from its
  // resolved value.
  const TColor face = ColorToRGB(clBtnFace);
  EXPECT_EQ(MixColors(clBtnFace, clBlack), RGB(GetRValue(face) / 2, GetGValue(face) / 2, GetBValue(face) / 2));
  EXPECT_EQ(ContrastColor(clYellow), clBlack);
  EXPECT_EQ(ContrastColor(clNavy), clWhite);
  // Weights are parts of 65536. Half of 255 is 127.5 and is rounded up here, unlike in MixColors.
  EXPECT_EQ(WeightedMix(clWhite, clBlack, 32768, 32768), RGB(128, 128, 128));
  EXPECT_EQ(ScaleColor(RGB(100, 200, 40), 81920), RGB(125, 250, 50));
  // 81920 / 65536 is 1.25, and 250 * 1.25 is beyond a byte, so red stops at 255.
  EXPECT_EQ(ScaleColor(RGB(250, 100, 0), 81920), RGB(255, 125, 0));
  EXPECT_EQ(ScaleColor(RGB(100, 200, 40), 49152), RGB(75, 150, 30));
}

TEST(Colors, SpectrumRunsAroundTheCircle) {
  struct Case { int Hue; TColor Want; };
  // Six sections of 255 steps make a circle of 1530, and hues outside it wrap. 1830 is hue 300, 45
  // past yellow, so red has fallen to 210.
  for (const Case& c : {Case{0, RGB(255, 0, 0)}, Case{255, RGB(255, 255, 0)}, Case{510, RGB(0, 255, 0)},
                        Case{765, RGB(0, 255, 255)}, Case{1020, RGB(0, 0, 255)}, Case{1275, RGB(255, 0, 255)},
                        Case{1529, RGB(255, 0, 1)}, Case{1530, RGB(255, 0, 0)}, Case{1530 + 300, RGB(210, 255, 0)},
                        Case{-1, RGB(255, 0, 1)}})
    EXPECT_EQ(Spectrum(c.Hue), c.Want) << c.Hue;
}

TEST(Colors, SystemColoursResolveAndPixelsSwapRedAndBlue) {
  EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(ColorToRGB(clBtnFace) & 0xFF000000u, 0u);
  // A pixel has red in the third byte and blue in the lowest, the reverse of TColor. The way back
  // drops the top byte.
  EXPECT_EQ(ColorToPixel(RGB(1, 2, 3)), 0x010203u);
  EXPECT_EQ(PixelToColor(0xAA010203u), RGB(1, 2, 3));
}

TEST(Colors, NamesAndNumbersRoundTrip) {
  struct Case {
    TColor Colour;
    const char* Name;
  };
  for (const Case& c : {Case{clRed, "clRed"}, Case{clBtnFace, "clBtnFace"}, Case{clNone, "clNone"},
                        Case{clMenuBar, "clMenuBar"}, Case{RGB(1, 2, 3), "$00030201"}, Case{0xFF0000FF, "$FF0000FF"}}) {
    EXPECT_EQ(ColorToString(c.Colour), c.Name);
    EXPECT_EQ(StringToColor(c.Name), c.Colour) << c.Name;
  }
  EXPECT_EQ(StringToColor(" CLBTNFACE "), clBtnFace);
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("0x00FF00"), clLime);
  // The signed form of 0xFF00000F: 15 - 16777216.
  EXPECT_EQ(StringToColor("-16777201"), clBtnFace);
  // The two long decimal numbers lie one past the unsigned and one below the signed 32-bit range.
  for (const char* bad : {"", "$", "clRedd", "12a", "$1FFFFFFFF", "4294967296", "-2147483649", "0x"})
    EXPECT_FALSE(StringToColor(bad)) << bad;
}

TEST(Colors, ReduceToBitDepths) {
  struct Case { TColor In; int Depth; TColor Want; };
  // Depth 1 weighs 2r + 4g + b: 200, 200, 0 gives 1200 and turns white. Depth 15 keeps 5 bits a
  // channel, so 7 falls to 0 and 8 stays. Depth 24 drops the top byte, depth 32 keeps it.
  for (const Case& c : {Case{RGB(100, 100, 100), 4, RGB(128, 128, 128)}, Case{RGB(200, 200, 0), 1, clWhite},
                        Case{RGB(255, 7, 8), 15, RGB(255, 0, 8)},
                        // 2r + 4g + b at 1020 is still dark.
                        Case{RGB(0, 255, 0), 1, clBlack}, Case{RGB(0, 255, 1), 1, clWhite},
                        // Halfway between black and maroon: the later of the two.
                        Case{RGB(64, 0, 0), 4, clMaroon}, Case{RGB(63, 0, 0), 4, clBlack},
                        Case{RGB(250, 5, 5), 4, clRed}, Case{RGB(190, 200, 180), 4, clSilver},
                        Case{RGB(255, 255, 255), 15, clWhite}, Case{RGB(12, 100, 255), 18, RGB(12, 101, 255)},
                        Case{0xFF00000F, 24, 0x0F}, Case{0xFF00000F, 32, 0xFF00000F}})
    EXPECT_EQ(Reduce(c.In, c.Depth), c.Want) << std::hex << c.In << " at " << std::dec << c.Depth;
}

TEST(Colors, BasicColorsAreTheHuesTheirHalvesGreysAndPastels) {
  struct Case { int Index; TColor Want; };
  // Entry 12 + n halves hue n, so 13 is half of 1. Indexes outside 0 to 35 give clNone.
  for (const Case& c : {Case{0, clRed}, Case{1, RGB(255, 128, 0)}, Case{2, clYellow}, Case{3, RGB(128, 255, 0)},
                        Case{4, clLime}, Case{8, clBlue}, Case{11, RGB(255, 0, 128)}, Case{12, RGB(128, 0, 0)},
                        Case{13, RGB(128, 64, 0)}, Case{20, RGB(0, 0, 128)}, Case{24, clBlack},
                        Case{25, RGB(64, 64, 64)}, Case{30, RGB(224, 224, 224)}, Case{31, clWhite},
                        Case{32, RGB(192, 220, 192)}, Case{35, RGB(160, 160, 164)}, Case{-1, clNone},
                        Case{36, clNone}})
    EXPECT_EQ(BasicColor(c.Index), c.Want) << c.Index;
}
