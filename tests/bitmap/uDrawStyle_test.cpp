/*
 * Checks the blending arithmetic against a table of worked values, one grey level laid over
 * another. Each row drives a rounding and a truncating single-pixel blend, then the run routines,
 * which must agree with the single pixel of their kind. Grey input keeps the channels equal, so a
 * second test uses unlike channels and an effect number past the last. The final test pins some
 * display names.
 */
#include "bitmap/uDrawStyle.h"

#include <gtest/gtest.h>

namespace {
// Copies V into the three colour bytes, so 100 gives 0x646464. V must stay within 0 to 255, as a
// larger value would carry into the next byte.
uint32_t Grey(int V) { return static_cast<uint32_t>(V) * 0x010101u; }
}  // namespace

// Every effect on both paths: PutPixel, Line and Gradient round the
// sixteenth levels half up, Bar, DrawBitmap and RotateDraw truncate.
TEST(DrawStyle, BlendTable) {
  struct Case { TEffect Effect; int S, D, Rounded, Truncated; };
  // ef01 to ef15 move D towards S by sixteenths: ef04 with S 207 and D 100 gives 126.75, hence 127
  // and 126. efAdd127 is S + D - 127 and efSub127 is D - S + 127, both held within 0 to 255, so
  // 200 + 200 - 127 = 273 ends as 255.
  const Case cases[] = {
      {ef00, 207, 100, 100, 100},     {ef01, 207, 100, 107, 106},     {ef02, 207, 100, 113, 113},
      {ef03, 207, 100, 120, 120},     {ef04, 207, 100, 127, 126},     {ef05, 207, 100, 133, 133},
      {ef06, 207, 100, 140, 140},     {ef07, 207, 100, 147, 146},     {ef08, 207, 100, 153, 153},
      {ef08, 201, 100, 150, 150},     {ef09, 207, 100, 160, 160},     {ef10, 207, 100, 167, 166},
      {ef11, 207, 100, 174, 173},     {ef12, 207, 100, 180, 180},     {ef13, 207, 100, 187, 186},
      {ef14, 207, 100, 194, 193},     {ef15, 207, 100, 200, 200},     {ef16, 207, 100, 207, 207},
      {efAdd, 207, 100, 255, 255},    {efAdd, 100, 20, 120, 120},     {efSub, 207, 100, 0, 0},
      {efSub, 50, 100, 50, 50},       {efAdd127, 207, 100, 180, 180}, {efAdd127, 20, 10, 0, 0},
      {efAdd127, 200, 200, 255, 255}, {efSub127, 207, 100, 20, 20},   {efSub127, 200, 10, 0, 0},
      {efSub127, 10, 200, 255, 255},  {efXor, 207, 100, 171, 171},    {efXor, 240, 15, 255, 255},
      {efNeg, 207, 100, 255, 255},    {efNeg, 0, 126, 255, 255},      {efNeg, 0, 127, 0, 0},
      {efDif, 207, 100, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << EffectNames[c.Effect] << " S=" << c.S << " D=" << c.D);
    EXPECT_EQ(BlendPixel(c.Effect, Grey(c.D), Grey(c.S)), Grey(c.Rounded));
    EXPECT_EQ(BlendPixelTrunc(c.Effect, Grey(c.D), Grey(c.S)), Grey(c.Truncated));
    // The run routines agree with the single pixel.
    uint32_t run[3] = {Grey(c.D), Grey(c.D), Grey(c.D)}, src[3] = {Grey(c.S), Grey(c.S), Grey(c.S)};
    BlendRun(c.Effect, run, src, 3);
    EXPECT_EQ(run[2], Grey(c.Rounded));
    uint32_t trunc[3] = {Grey(c.D), Grey(c.D), Grey(c.D)};
    BlendRunTrunc(c.Effect, trunc, src, 3);
    EXPECT_EQ(trunc[2], Grey(c.Truncated));
    FillRunTrunc(c.Effect, trunc, Grey(c.S), 0);  // an empty run changes nothing
    FillRunTrunc(c.Effect, run, Grey(c.S), 1);
    // Starts from a fresh D, because run and trunc already hold blended values.
    uint32_t fill = Grey(c.D);
    FillRunTrunc(c.Effect, &fill, Grey(c.S), 1);
    EXPECT_EQ(fill, Grey(c.Truncated));
  }
}

TEST(DrawStyle, ChannelsBlendApartAndUnknownEffectsKeep) {
  // Blue 0 over 255, green 255 over 0, red 10 over 250: no carry between channels.
  EXPECT_EQ(BlendPixel(ef04, 0x00FA00FFu, 0x000AFF00u), 0x00BE40BFu);
  // One sixteenth of 255 is 15.94, which truncates to 0x0F.
  EXPECT_EQ(BlendPixelTrunc(ef15, 0x00FFFFFFu, 0x00000000u), 0x000F0F0Fu);
  const auto beyond = static_cast<TEffect>(EffectCount);
  EXPECT_EQ(BlendPixel(beyond, 0x123456u, 0xFFFFFFu), 0x123456u);
  uint32_t d = 0x123456u;
  FillRunTrunc(beyond, &d, 0xFFFFFFu, 1);
  EXPECT_EQ(d, 0x123456u);
}

TEST(DrawStyle, Names) {
  EXPECT_EQ(EffectNames[ef00], "0% (None)");
  EXPECT_EQ(EffectNames[ef08], "50%");
  EXPECT_EQ(EffectNames[ef16], "100% (Copy)");
  EXPECT_EQ(EffectNames[efAdd127], "Add-");
  EXPECT_EQ(EffectNames[efDif], "Dif");
  EXPECT_EQ(GradientNames[7], "Custom Linear -  Rotated (C012)");
  // Types 12 and 15 share a name, so a name alone does not identify a type.
  EXPECT_EQ(GradientNames[12], GradientNames[15]);
}
