/*
 * Blends runs of pixels, or single ones, by a TEffect. Every effect is a small struct whose Px
 * combines one destination pixel with one source pixel; RunOf, FillOf and PixelOf wrap such a
 * struct in a loop or a plain call. MakeTable lists the wrapped functions in the order of TEffect
 * at compile time, one table per routine and rounding rule. The public functions check the effect,
 * then make one indirect call through a table, so the effect is not tested again for each pixel.
 */
#include "bitmap/uDrawStyle.h"

#include <algorithm>
#include <utility>

// Indexed by TEffect, so the order must follow the enum.
const std::array<std::string_view, EffectCount> EffectNames = {
    "0% (None)", "6.25%", "12.5%", "18.75%", "25%", "31.25%", "37.5%", "43.75%", "50%",
    "56.25%", "62.5%", "68.75%", "75%", "81.25%", "87.5%", "93.75%", "100% (Copy)",
    "Add", "Sub", "Add-", "Sub+", "Xor", "Neg", "Dif"};

const std::array<std::string_view, GradientTypeCount> GradientNames = {
    "Spectrum", "Spectrum - Rotated", "Triangle", "Triangle - Rotated", "Linear (C012)",
    "Linear - Rotated (C012)", "Custom Linear (C012)", "Custom Linear -  Rotated (C012)",
    "Random Lines (C0)", "Random (C0)", "Fade (C01)", "Fade - Rotated (C23)", "Fade 2x (C0123)",
    "Fade IO (C01)", "Fade IO - Rotated (C23)", "Fade 2x (C0123)", "None (C0)"};

namespace {

// Blue and red are blended together in one word, green on its own; every sum
// stays below 2^16, so the channels never carry into each other.
template <int N, bool Round>
struct Level {
  // The masks drop the fourth byte, so a blended pixel has 0 there, while Copy passes on the
  // source's.
  static uint32_t Px(uint32_t d, uint32_t s) {
    if constexpr (N == 8) {
      // Half and half never rounds: (D + S) div 2 on both paths.
      uint32_t rb = (((d & 0xFF00FF) + (s & 0xFF00FF)) >> 1) & 0xFF00FF;
      uint32_t g = (((d & 0xFF00) + (s & 0xFF00)) >> 1) & 0xFF00;
      return rb | g;
    } else {
      // Half of the divisor 16, placed under both red and blue, turns the shift into rounding half
      // up. With N = 4, d = 100 and s = 203 the sum is 100 * 12 + 203 * 4 = 2012: truncating gives
      // 125, rounding (2012 + 8) / 16 gives 126.
      constexpr uint32_t r = Round ? 8 : 0;
      uint32_t rb = (((d & 0xFF00FF) * (16 - N) + (s & 0xFF00FF) * N + (r | r << 16)) >> 4) & 0xFF00FF;
      uint32_t g = ((((d >> 8) & 0xFF) * (16 - N) + ((s >> 8) & 0xFF) * N + r) >> 4) << 8;
      return rb | g;
    }
  }
};

// The clamp lets f leave the range 0..255: Add turns 200 and 100 into 255, Sub turns 100 and 200
// into 0.
template <class F>
uint32_t PerChannel(uint32_t d, uint32_t s, F f) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int dc = static_cast<int>((d >> shift) & 0xFF), sc = static_cast<int>((s >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::clamp(f(dc, sc), 0, 255)) << shift;
  }
  return out;
}

struct Keep { static uint32_t Px(uint32_t d, uint32_t) { return d; } };
struct Copy { static uint32_t Px(uint32_t, uint32_t s) { return s; } };
struct Add { static uint32_t Px(uint32_t d, uint32_t s) { return PerChannel(d, s, [](int a, int b) { return a + b; }); } };
struct Sub { static uint32_t Px(uint32_t d, uint32_t s) { return PerChannel(d, s, [](int a, int b) { return a - b; }); } };
// Here and in Sub127 a source channel of 127 is neutral; 137 brightens by 10 here and darkens by
// 10 there.
struct Add127 { static uint32_t Px(uint32_t d, uint32_t s) { return PerChannel(d, s, [](int a, int b) { return a + b - 127; }); } };
struct Sub127 { static uint32_t Px(uint32_t d, uint32_t s) { return PerChannel(d, s, [](int a, int b) { return a - b + 127; }); } };
struct Xor { static uint32_t Px(uint32_t d, uint32_t s) { return (d ^ s) & 0xFFFFFF; } };
// The threshold is always taken from the destination.
struct Neg { static uint32_t Px(uint32_t d, uint32_t) { return PerChannel(d, 0, [](int a, int) { return a < 127 ? 255 : 0; }); } };

template <class Op>
void RunOf(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = Op::Px(d[i], s[i]);
}
template <class Op>
void FillOf(uint32_t* d, uint32_t s, int n) {
  for (int i = 0; i < n; ++i) d[i] = Op::Px(d[i], s);
}
template <class Op>
uint32_t PixelOf(uint32_t d, uint32_t s) {
  return Op::Px(d, s);
}

using RunFn = void (*)(uint32_t*, const uint32_t*, int);
using FillFn = void (*)(uint32_t*, uint32_t, int);
using PixelFn = uint32_t (*)(uint32_t, uint32_t);

// The slots must follow TEffect: Keep for ef00, the levels N = 1..15, Copy for ef16, then the
// channel effects. The slot of efDif holds Keep, so that effect leaves the destination as it is.
template <template <class> class Fn, class FnType, bool Round, size_t... N>
constexpr std::array<FnType, EffectCount> MakeTable(std::index_sequence<N...>) {
  return {Fn<Keep>::f, Fn<Level<N + 1, Round>>::f..., Fn<Copy>::f, Fn<Add>::f, Fn<Sub>::f,
          Fn<Add127>::f, Fn<Sub127>::f, Fn<Xor>::f, Fn<Neg>::f, Fn<Keep>::f};
}
template <class Op> struct RunT { static constexpr RunFn f = RunOf<Op>; };
template <class Op> struct FillT { static constexpr FillFn f = FillOf<Op>; };
template <class Op> struct PixelT { static constexpr PixelFn f = PixelOf<Op>; };

// Yields 0..14; MakeTable adds 1 to get the sixteenths.
constexpr auto Levels = std::make_index_sequence<15>();
constexpr auto RoundRuns = MakeTable<RunT, RunFn, true>(Levels);
constexpr auto TruncRuns = MakeTable<RunT, RunFn, false>(Levels);
constexpr auto TruncFills = MakeTable<FillT, FillFn, false>(Levels);
constexpr auto RoundPixels = MakeTable<PixelT, PixelFn, true>(Levels);
constexpr auto TruncPixels = MakeTable<PixelT, PixelFn, false>(Levels);

}  // namespace

// A TEffect is one byte and can exceed the table, so it is tested before it serves as an index.
void BlendRun(TEffect Effect, uint32_t* Dest, const uint32_t* Source, int Count) {
  if (Effect < EffectCount && Count > 0) RoundRuns[Effect](Dest, Source, Count);
}
void BlendRunTrunc(TEffect Effect, uint32_t* Dest, const uint32_t* Source, int Count) {
  if (Effect < EffectCount && Count > 0) TruncRuns[Effect](Dest, Source, Count);
}
void FillRunTrunc(TEffect Effect, uint32_t* Dest, uint32_t Pixel, int Count) {
  if (Effect < EffectCount && Count > 0) TruncFills[Effect](Dest, Pixel, Count);
}
uint32_t BlendPixel(TEffect Effect, uint32_t Dest, uint32_t Source) {
  return Effect < EffectCount ? RoundPixels[Effect](Dest, Source) : Dest;
}
uint32_t BlendPixelTrunc(TEffect Effect, uint32_t Dest, uint32_t Source) {
  return Effect < EffectCount ? TruncPixels[Effect](Dest, Source) : Dest;
}
