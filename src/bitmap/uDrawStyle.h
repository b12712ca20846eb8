#pragma once
// How a drawing primitive combines its colour with the picture: the blending
// levels TEffect, their names, and the pixel-run routines behind them.
#include <array>
#include <cstdint>
#include <string_view>

// ef00..ef16 are opacities in sixteenths (ef16 a plain copy); the others
// combine channel by channel. Stored in one byte; values above efDif draw nothing.
enum TEffect : uint8_t {
  ef00, ef01, ef02, ef03, ef04, ef05, ef06, ef07, ef08,
  ef09, ef10, ef11, ef12, ef13, ef14, ef15, ef16,
  efAdd, efSub, efAdd127, efSub127, efXor, efNeg, efDif
};
constexpr int EffectCount = 24;

// Display names, "0% (None)" .. "Dif".
extern const std::array<std::string_view, EffectCount> EffectNames;

// Display names of the gradient types 0..16.
constexpr int GradientTypeCount = 17;
extern const std::array<std::string_view, GradientTypeCount> GradientNames;

// Pixels are 32-bit: blue, green, red, and a fourth byte without meaning.
//
// Two rounding rules: the run routines of PutPixel, Line and Gradient round
// the sixteenth levels half up; Bar, DrawBitmap and RotateDraw truncate.
// Each routine combines Count source pixels into Dest. Effects above efDif
// leave Dest unchanged.
void BlendRun(TEffect Effect, uint32_t* Dest, const uint32_t* Source, int Count);
void BlendRunTrunc(TEffect Effect, uint32_t* Dest, const uint32_t* Source, int Count);
// One colour over Count pixels, truncating (Bar).
void FillRunTrunc(TEffect Effect, uint32_t* Dest, uint32_t Pixel, int Count);

// One pixel by the same rules.
uint32_t BlendPixel(TEffect Effect, uint32_t Dest, uint32_t Source);
uint32_t BlendPixelTrunc(TEffect Effect, uint32_t Dest, uint32_t Source);
