#include "bitmap/uDBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <type_traits>
#include <vector>

#include "bitmap/uPicture.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "platform/uPixelMemory.h"

namespace {

constexpr int32_t MaxWidth = 0x20000000, MaxHeight = 0x40000000;

// Non-negative remainder, for offsets and angles that may come in negative.
int64_t Mod(int64_t A, int64_t B) {
  int64_t r = A % B;
  return r < 0 ? r + B : r;
}

bool ValidEffect(TEffect Effect) { return Effect != ef00 && Effect < EffectCount; }

// Random numbers of the dithered gradients; one stream for the run.
uint64_t RandomState = 0x9E3779B97F4A7C15ull;
uint32_t NextRandom() {
  RandomState ^= RandomState << 13;
  RandomState ^= RandomState >> 7;
  RandomState ^= RandomState << 17;
  return static_cast<uint32_t>(RandomState >> 32);
}
// Uniform in 0 .. N - 1 (N >= 1).
int64_t RandomBelow(int64_t N) {
  if (N <= 1) return 0;
  if (N <= 0xFFFFFFFF)
    return static_cast<int64_t>((static_cast<uint64_t>(NextRandom()) * static_cast<uint64_t>(N)) >> 32);
  return static_cast<int64_t>(((static_cast<uint64_t>(NextRandom()) << 32) | NextRandom()) % static_cast<uint64_t>(N));
}
// A ÷ D with the fraction dithered at random.
int64_t RandRound(int64_t A, int64_t D) {
  int64_t r = RandomBelow(D);
  return (A < 0 ? A - r : A + r) / D;
}

struct Tables {
  std::array<uint32_t, 1536> Hue;  // pixels blue, green, red
  std::array<int32_t, 512> Triangle;
};
const Tables& GradientTables() {
  static const Tables t = [] {
    Tables r{};
    for (int h = 0; h < 1536; ++h) {
      int k = h % 256, b, g, red;
      switch (h / 256) {
        case 0: b = 255, g = k, red = 0; break;
        case 1: b = 255 - k, g = 255, red = 0; break;
        case 2: b = 0, g = 255, red = k; break;
        case 3: b = 0, g = 255 - k, red = 255; break;
        case 4: b = k, g = 0, red = 255; break;
        default: b = 255, g = 0, red = 255 - k; break;
      }
      r.Hue[static_cast<size_t>(h)] = static_cast<uint32_t>(b | g << 8 | red << 16);
    }
    for (int i = 0; i < 512; ++i) r.Triangle[static_cast<size_t>(i)] = i < 256 ? i : 511 - i;
    return r;
  }();
  return t;
}

const std::array<int32_t, 1024>& SineTable() {
  static const std::array<int32_t, 1024> s = [] {
    std::array<int32_t, 1024> r{};
    for (int i = 0; i < 1024; ++i)
      r[static_cast<size_t>(i)] =
          static_cast<int32_t>(std::lround(std::sin(2 * 3.14159265358979323846 * i / 1024) * 32767));
    return r;
  }();
  return s;
}

uint32_t Channel(uint32_t Pixel, int K) { return (Pixel >> (8 * K)) & 0xFF; }
uint32_t PackClamped(const int64_t* C) {
  auto c = [](int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)); };
  return c(C[0]) | c(C[1]) << 8 | c(C[2]) << 16;
}

// Halves of both sums at once: the low bit of each channel drops out.
void FadeTwice(uint32_t* __restrict Out, const uint32_t* __restrict Across, int64_t Count, uint32_t Down) {
  const uint32_t half = (Down & 0xFEFEFE) >> 1, low = Down & 0x010101;
  for (int64_t i = 0; i < Count; ++i) Out[i] = ((Across[i] & 0xFEFEFE) >> 1) + half + (Across[i] & low);
}

// Narrows From .. To to the x with -65536 < N0 + x * Step < Limit.
void InsideRun(int64_t N0, int64_t Step, int64_t Limit, int64_t& From, int64_t& To) {
  int64_t lo = -65536, hi = Limit;
  if (Step < 0) {
    Step = -Step;
    N0 = -N0;
    std::swap(lo, hi);
    lo = -lo;
    hi = -hi;
  }
  if (Step == 0) {
    if (N0 <= lo || N0 >= hi) To = From - 1;
    return;
  }
  auto floorDiv = [](int64_t A, int64_t B) { return A / B - (A % B != 0 && A < 0); };
  From = std::max(From, floorDiv(lo - N0, Step) + 1);
  To = std::min(To, -floorDiv(N0 - hi, Step) - 1);
}

}  // namespace

void SeedGradientRandom(uint32_t Seed) { RandomState = 0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(Seed) << 1 | 1); }

TDBitmap::TDBitmap() = default;

TDBitmap::~TDBitmap() { Release(); }

void TDBitmap::Release() {
  // The canvas lets go of the device context before the pixels go.
  if (FCompanion) FCompanion->PixelsGoing();
  FMemory.reset();
}

uint32_t* TDBitmap::ScanLine(int32_t Y) const {
  if (!FMemory) return nullptr;
  return FMemory->Bits() + static_cast<size_t>(Y) * static_cast<size_t>(FWidth);
}

void* TDBitmap::BitmapHandle() const { return FMemory ? FMemory->BitmapHandle() : nullptr; }
void* TDBitmap::DC() const { return FMemory ? FMemory->DC() : nullptr; }

void TDBitmap::SetSize(int32_t W, int32_t H, TColor FillColor) {
  W = std::clamp(W, 0, MaxWidth);
  H = std::clamp(H, 0, MaxHeight);
  if (W == FWidth && H == FHeight) return;
  Release();
  FWidth = W;
  FHeight = H;
  ClipRect = {0, 0, W - 1, H - 1};
  if (Empty()) return;
  try {
    FMemory = AllocatePixels(W, H);
  } catch (const std::exception& E) {
    FWidth = FHeight = 0;
    ClipRect = {0, 0, -1, -1};
    ExceptionMsg(E, this);
    return;
  }
  if (FillColor != clNone && FillColor != clBlack) {
    uint32_t p = ColorToPixel(FillColor);
    std::fill_n(FMemory->Bits(), static_cast<size_t>(W) * static_cast<size_t>(H), p);
  }
}

void TDBitmap::CopyFrom(const TDBitmap* Source) {
  if (!Source || Source == this) return;
  SetSize(Source->FWidth, Source->FHeight, clNone);
  if (FMemory && Source->FMemory && FWidth == Source->FWidth && FHeight == Source->FHeight) {
    Source->FMemory->Flush();
    std::memcpy(FMemory->Bits(), Source->FMemory->Bits(),
                static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4);
  }
  Transparent = Source->Transparent;
  TransparentColor = Source->TransparentColor;
}

namespace {
// ClipRect limited to the picture, so a hand-set ClipRect cannot reach outside the pixels.
TDRect EffectiveClip(const TDRect& Clip, int32_t W, int32_t H) {
  return {std::max(Clip.Left, 0), std::max(Clip.Top, 0), std::min(Clip.Right, W - 1), std::min(Clip.Bottom, H - 1)};
}
// Orders the corners and limits the rectangle to Clip; false when nothing is left.
bool ClipRectangle(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2, const TDRect& Clip) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  if (X1 > Clip.Right || Y1 > Clip.Bottom || X2 < Clip.Left || Y2 < Clip.Top) return false;
  X1 = std::max(X1, Clip.Left);
  Y1 = std::max(Y1, Clip.Top);
  X2 = std::min(X2, Clip.Right);
  Y2 = std::min(Y2, Clip.Bottom);
  return X1 <= X2 && Y1 <= Y2;
}
}  // namespace

void TDBitmap::PutPixel(int32_t X, int32_t Y, uint32_t Pixel, TEffect Effect) {
  if (Empty() || !ValidEffect(Effect)) return;
  TDRect c = EffectiveClip(ClipRect, FWidth, FHeight);
  if (X < c.Left || X > c.Right || Y < c.Top || Y > c.Bottom) return;
  uint32_t& d = ScanLine(Y)[X];
  d = BlendPixel(Effect, d, Pixel);
}

void TDBitmap::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect) {
  if (Empty() || !ValidEffect(Effect) || Colour == clNone) return;
  uint32_t p = ColorToPixel(Colour);
  if (X1 == X2) {
    if (X1 < 0 || X1 >= FWidth) return;
    if (Y1 > Y2) std::swap(Y1, Y2);
    // A line wholly above or below the picture draws nothing (clamping would
    // move it onto the edge row).
    if (Y2 < 0 || Y1 >= FHeight) return;
    for (int32_t y = std::max(Y1, 0), last = std::min(Y2, FHeight - 1); y <= last; ++y) PutPixel(X1, y, p, Effect);
    return;
  }
  if (Y1 == Y2) {
    if (Y1 < 0 || Y1 >= FHeight) return;
    if (X1 > X2) std::swap(X1, X2);
    if (X2 < 0 || X1 >= FWidth) return;
    for (int32_t x = std::max(X1, 0), last = std::min(X2, FWidth - 1); x <= last; ++x) PutPixel(x, Y1, p, Effect);
    return;
  }
  int64_t dx = std::abs(static_cast<int64_t>(X2) - X1), dy = std::abs(static_cast<int64_t>(Y2) - Y1);
  if (dy < dx) {
    if (X1 > X2) std::swap(X1, X2), std::swap(Y1, Y2);
    int32_t sy = Y2 > Y1 ? 1 : -1, y = Y1;
    int64_t e = 2 * dy - dx;
    for (int64_t x = X1; x <= X2; ++x) {
      PutPixel(static_cast<int32_t>(x), y, p, Effect);
      if (e >= 0) {
        y += sy;
        e += 2 * (dy - dx);
      } else {
        e += 2 * dy;
      }
    }
  } else {
    if (Y1 > Y2) std::swap(X1, X2), std::swap(Y1, Y2);
    int32_t sx = X2 > X1 ? 1 : -1, x = X1;
    int64_t e = 2 * dx - dy;
    for (int64_t y = Y1; y <= Y2; ++y) {
      PutPixel(x, static_cast<int32_t>(y), p, Effect);
      if (e >= 0) {
        x += sx;
        e += 2 * (dx - dy);
      } else {
        e += 2 * dx;
      }
    }
  }
}

void TDBitmap::Outline(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect) {
  if (X1 == X2 || Y1 == Y2) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  Line(X1, Y1, X2 - 1, Y1, Colour, Effect);
  Line(X1, Y1 + 1, X1, Y2, Colour, Effect);
  Line(X1 + 1, Y2, X2, Y2, Colour, Effect);
  Line(X2, Y1, X2, Y2 - 1, Colour, Effect);
}

void TDBitmap::Bar(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect) {
  if (Empty() || !ValidEffect(Effect) || Colour == clNone) return;
  if (!ClipRectangle(X1, Y1, X2, Y2, EffectiveClip(ClipRect, FWidth, FHeight))) return;
  uint32_t p = ColorToPixel(Colour);
  int n = X2 - X1 + 1;
  bool keyed = Transparent && TransparentColor != clNone;
  uint32_t key = ColorToPixel(TransparentColor);
  for (int32_t y = Y1; y <= Y2; ++y) {
    uint32_t* d = ScanLine(y) + X1;
    if (!keyed) {
      FillRunTrunc(Effect, d, p, n);
      continue;
    }
    for (int i = 0; i < n; ++i)
      if ((d[i] & 0xFFFFFF) != key) d[i] = BlendPixelTrunc(Effect, d[i], p);
  }
}

void TDBitmap::BarAll(TColor Colour, TEffect Effect) { Bar(0, 0, FWidth - 1, FHeight - 1, Colour, Effect); }

void TDBitmap::Border(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor TopLeft, TColor BottomRight, int32_t Width,
                      TEffect Effect) {
  if (Width <= 0 || Empty() || !ValidEffect(Effect)) return;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  TColor t = TopLeft == clNone ? clNone : ColorToRGB(TopLeft);
  TColor b = BottomRight == clNone ? clNone : ColorToRGB(BottomRight);
  TColor m = (t == clNone || b == clNone) ? clNone : MixColors(t, b);
  for (int32_t n = 0; n < Width; ++n) {
    Line(X1 + n, Y1 + n, X2 - n - 1, Y1 + n, t, Effect);
    Line(X1 + n, Y1 + n + 1, X1 + n, Y2 - n - 1, t, Effect);
    Line(X1 + n + 1, Y2 - n, X2 - n, Y2 - n, b, Effect);
    Line(X2 - n, Y1 + n + 1, X2 - n, Y2 - n - 1, b, Effect);
    if (m != clNone) {
      PutPixel(X1 + n, Y2 - n, ColorToPixel(m), Effect);
      PutPixel(X2 - n, Y1 + n, ColorToPixel(m), Effect);
    }
  }
}

void TDBitmap::BorderAll(TColor TopLeft, TColor BottomRight, int32_t Width, TEffect Effect) {
  if (Width < FWidth && Width < FHeight) Border(0, 0, FWidth - 1, FHeight - 1, TopLeft, BottomRight, Width, Effect);
}

void TDBitmap::Box(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect) {
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  Bar(X1 + 1, Y1 + 1, X2 - 1, Y2 - 1, Colour, Effect);
  Border(X1, Y1, X2, Y2, clBlack, clWhite, 1, static_cast<TEffect>(Effect / 2));
}

void TDBitmap::Gradient(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int Type, const TGradientColors& Colours,
                        int Extra, TEffect Effect, int32_t Offset, const TProgress& Progress) {
  if (Empty() || !ValidEffect(Effect)) return;
  if (!ClipRectangle(X1, Y1, X2, Y2, EffectiveClip(ClipRect, FWidth, FHeight))) return;
  const Tables& tab = GradientTables();
  const int64_t wn = int64_t{X2} - X1 + 1, hn = int64_t{Y2} - Y1 + 1;
  const int64_t wm = std::max<int64_t>(1, wn - 1), hm = std::max<int64_t>(1, hn - 1);
  int64_t c[4][3];
  for (int i = 0; i < 4; ++i) {
    uint32_t p = Colours[static_cast<size_t>(i)] == clNone ? 0 : ColorToPixel(Colours[static_cast<size_t>(i)]);
    for (int k = 0; k < 3; ++k) c[i][k] = Channel(p, k);
  }
  auto tri = [&tab](int64_t x) { return tab.Triangle[static_cast<size_t>(Mod(8 * x, 512))]; };

  // Type 12 fades once per call, so its dithering repeats in every row and column.
  std::vector<uint32_t> hz, vt;
  if (Type == 12) {
    hz.resize(static_cast<size_t>(wn));
    vt.resize(static_cast<size_t>(hn));
    for (int64_t u = 0; u < wn; ++u) {
      int64_t v3[3];
      for (int k = 0; k < 3; ++k) v3[k] = RandRound((wm - u) * c[0][k] + u * c[1][k], wm);
      hz[static_cast<size_t>(u)] = PackClamped(v3);
    }
    for (int64_t v = 0; v < hn; ++v) {
      int64_t v3[3];
      for (int k = 0; k < 3; ++k) v3[k] = RandRound((hm - v) * c[2][k] + v * c[3][k], hm);
      vt[static_cast<size_t>(v)] = PackClamped(v3);
    }
  }
  int64_t running[3] = {127, 127, 127};
  bool keyed = Transparent && TransparentColor != clNone;
  uint32_t key = ColorToPixel(TransparentColor);
  std::vector<uint32_t> row(static_cast<size_t>(wn));
  const int64_t u0 = Mod(Offset, wn);

  for (int32_t y = Y1; y <= Y2; ++y) {
    const int64_t v = Mod(int64_t{y} - Y1 + Offset, hn);
    if (Progress && Progress(static_cast<int>(v * 1024 / hn))) return;
    const int64_t tr = tri(v);
    int64_t u = u0;
    if (Type == 12) {
      // The common window background: a tight loop over the two fades, in
      // two straight pieces around the offset's wrap so that it vectorises,
      // and straight into the picture when nothing is blended.
      const uint32_t t = vt[static_cast<size_t>(v)];
      const bool direct = !keyed && Effect == ef16;
      uint32_t* out = direct ? ScanLine(y) + X1 : row.data();
      const uint32_t* from = hz.data() + u0;
      const int64_t first = wn - u0;
      FadeTwice(out, from, first, t);
      FadeTwice(out + first, hz.data(), u0, t);
      if (direct) continue;
    } else {
      for (int64_t i = 0; i < wn; ++i) {
        int64_t px[3] = {0, 0, 0};  // blue, green, red
        switch (Type) {
          case 0: row[static_cast<size_t>(i)] = tab.Hue[static_cast<size_t>(u * 1536 / wn)]; goto next;
          case 1: row[static_cast<size_t>(i)] = tab.Hue[static_cast<size_t>(v * 1536 / hn)]; goto next;
          case 2:
            px[0] = 355 - 256 * u / wn - 256 * v / hn;
            px[1] = 320 - 256 * (hm - v) / hn - 128 * std::abs(2 * u - wm) / wn;
            px[2] = 355 - 256 * (wm - u) / wn - 256 * v / hn;
            break;
          case 3:
            px[0] = 355 - 256 * u / wn - 256 * v / hn;
            px[1] = 320 - 256 * (wm - u) / wn - 256 * std::abs(v - hm / 2) / hn;
            px[2] = 355 - 256 * (hm - v) / hn - 256 * u / wn;
            break;
          case 4: px[0] = tr, px[1] = tri(u), px[2] = 256 * (hm - v) / hn; break;
          case 5: px[0] = tri(u), px[1] = tr, px[2] = 256 * (wm - u) / wn; break;
          case 6:
            for (int k = 0; k < 3; ++k)
              px[k] = c[0][k] * tr / 256 + c[1][k] * tri(u) / 256 + c[2][k] * (256 * (hm - v) / hn) / 256;
            break;
          case 7:
            for (int k = 0; k < 3; ++k)
              px[k] = c[0][k] * tri(u) / 256 + c[1][k] * tr / 256 + c[2][k] * (256 * (wm - u) / wn) / 256;
            break;
          case 8:
            for (int k = 0; k < 3; ++k) px[k] = running[k] += RandomBelow(2 * c[0][k] + 1) - c[0][k];
            break;
          case 9:
            for (int k = 0; k < 3; ++k) px[k] = RandomBelow(c[0][k] + 1);
            break;
          case 10:
            for (int k = 0; k < 3; ++k) px[k] = RandRound((wm - u) * c[0][k] + u * c[1][k], wm);
            break;
          case 11:
            for (int k = 0; k < 3; ++k) px[k] = RandRound((hm - v) * c[2][k] + v * c[3][k], hm);
            break;
          case 13: {
            int64_t a = 2 * (wn - 1 - u), b = 2 * (hn - 1 - v);
            for (int k = 0; k < 3; ++k) px[k] = a * c[1][k] / (2 * wn) + b * c[0][k] / (2 * hn);
            break;
          }
          case 14: {
            int64_t a = 2 * (wn - 1 - u), b = 2 * (hn - 1 - v);
            for (int k = 0; k < 3; ++k) px[k] = (2 * wn - a) * c[3][k] / (2 * wn) + (2 * hn - b) * c[2][k] / (2 * hn);
            break;
          }
          case 15: {
            int64_t a = 2 * (wn - 1 - u), b = 2 * (hn - 1 - v);
            for (int k = 0; k < 3; ++k)
              px[k] =
                  (a * c[1][k] + (2 * wn - a) * c[3][k]) / (2 * wn) + (b * c[0][k] + (2 * hn - b) * c[2][k]) / (2 * hn);
            break;
          }
          case 16:
            for (int k = 0; k < 3; ++k) px[k] = c[0][k];
            break;
          default: break;
        }
        row[static_cast<size_t>(i)] = PackClamped(px);
      next:
        if (++u == wn) u = 0;
      }
    }
    uint32_t* d = ScanLine(y) + X1;
    if (keyed)
      BlendKeyed(d, row.data(), static_cast<int>(wn), key, Effect);
    else
      BlendRun(Effect, d, row.data(), static_cast<int>(wn));
  }
}

void TDBitmap::BlendKeyed(uint32_t* Row, const uint32_t* Source, int Count, uint32_t Key, TEffect Effect) {
  for (int i = 0; i < Count; ++i)
    if ((Row[i] & 0xFFFFFF) != Key) Row[i] = BlendPixel(Effect, Row[i], Source[i]);
}

void TDBitmap::GradientAll(int Type, const TGradientColors& Colours, const TProgress& Progress, TEffect Effect,
                           int Extra) {
  Gradient(0, 0, FWidth - 1, FHeight - 1, Type, Colours, Extra, Effect, 0, Progress);
}

void TDBitmap::TextureBackground(TColor Colour, const std::string& GraphicsFolder) {
  // Read from disk once per run and shared by every window.
  static std::unique_ptr<TDBitmap> texture;
  if (!texture) {
    texture = std::make_unique<TDBitmap>();
    for (const char* ext : {"png", "gif", "jpg", "jpeg", "ico"}) {
      std::string name = GraphicsFolder + "Form." + ext;
      if (!FileExists(name)) continue;
      texture->LoadFromFile(name);
      break;
    }
  }
  TColor l = Lighter(Colour), d = Darker(Colour);
  GradientAll(12, {l, d, l, d}, {}, ef16, 3);
  if (!texture->Empty()) TileBitmap(texture.get(), ef04);
}

void TDBitmap::DrawBitmap(int32_t X, int32_t Y, const TDBitmap* Source, TEffect Effect) {
  if (!ValidEffect(Effect) || !Source || Source->Empty() || Empty()) return;
  if (Source == this) {
    // Drawing a picture onto itself reads from a copy, so rows do not feed back.
    TDBitmap copy;
    copy.CopyFrom(this);
    copy.ClipRect = ClipRect;
    DrawBitmap(X, Y, &copy, Effect);
    return;
  }
  Source->FMemory->Flush();
  TDRect sc = EffectiveClip(Source->ClipRect, Source->FWidth, Source->FHeight);
  int64_t sx1 = 0, sy1 = 0, sx2 = Source->FWidth - 1, sy2 = Source->FHeight - 1;
  int64_t dx = X, dy = Y;
  if (sx1 < sc.Left) dx += sc.Left - sx1, sx1 = sc.Left;
  if (sy1 < sc.Top) dy += sc.Top - sy1, sy1 = sc.Top;
  sx2 = std::min<int64_t>(sx2, sc.Right);
  sy2 = std::min<int64_t>(sy2, sc.Bottom);
  if (sx1 > sx2 || sy1 > sy2) return;
  TDRect c = EffectiveClip(ClipRect, FWidth, FHeight);
  if (dx < c.Left) sx1 += c.Left - dx, dx = c.Left;
  if (dy < c.Top) sy1 += c.Top - dy, dy = c.Top;
  sx2 = std::min<int64_t>(sx2, sx1 + (c.Right - dx));
  sy2 = std::min<int64_t>(sy2, sy1 + (c.Bottom - dy));
  if (sx1 > sx2 || sy1 > sy2) return;
  const int n = static_cast<int>(sx2 - sx1 + 1);
  const bool keyed = Source->Transparent && Source->TransparentColor != clNone;
  const uint32_t key = ColorToPixel(Source->TransparentColor);
  for (int64_t sy = sy1; sy <= sy2; ++sy) {
    const uint32_t* s = Source->ScanLine(static_cast<int32_t>(sy)) + sx1;
    uint32_t* d = ScanLine(static_cast<int32_t>(dy + (sy - sy1))) + dx;
    if (!keyed) {
      BlendRunTrunc(Effect, d, s, n);
      continue;
    }
    for (int i = 0; i < n; ++i)
      if ((s[i] & 0xFFFFFF) != key) d[i] = BlendPixelTrunc(Effect, d[i], s[i]);
  }
}

void TDBitmap::TileBitmap(const TDBitmap* Source, TEffect Effect) {
  if (!Source || Source->Empty() || Empty()) return;
  const int32_t sw = Source->FWidth, sh = Source->FHeight;
  const int64_t cols = (int64_t{FWidth} + sw - 1) / sw, rows = (int64_t{FHeight} + sh - 1) / sh;
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < cols; ++c)
      DrawBitmap(static_cast<int32_t>(c * sw), static_cast<int32_t>(r * sh), Source, Effect);
}

namespace {

// A target row or column of Resample: the first source row or column it
// overlaps and the overlap with each, in grid units.
struct ResampleSpan {
  int32_t From = 0;
  std::vector<int64_t> Weights;
  // The same source and weights as the span before: the same pixels.
  bool SameAsPrevious = false;
  // All weights equal (whole-number shrinking): sums need no products.
  bool Even = false;
};

std::vector<ResampleSpan> ResampleSpans(int64_t Count, int64_t SourceSize) {
  std::vector<ResampleSpan> out(static_cast<size_t>(Count));
  for (int64_t i = 0; i < Count; ++i) {
    const int64_t g1 = i * SourceSize, g2 = (i + 1) * SourceSize;
    ResampleSpan& s = out[static_cast<size_t>(i)];
    s.From = static_cast<int32_t>(g1 / Count);
    for (int64_t x = s.From; x * Count < g2; ++x)
      s.Weights.push_back(std::min(g2, (x + 1) * Count) - std::max(g1, x * Count));
    const ResampleSpan* before = i > 0 ? &out[static_cast<size_t>(i - 1)] : nullptr;
    s.SameAsPrevious = before && before->From == s.From && before->Weights == s.Weights;
    s.Even = std::all_of(s.Weights.begin(), s.Weights.end(), [&s](int64_t w) { return w == s.Weights[0]; });
  }
  return out;
}

// RoundDiv(A, B) of one B for non-negative A, by multiplying with the
// reciprocal: a division per channel and pixel was most of the time. The
// quotients are at most 255, so below 2^32 for 2B the error of the product
// stays under the nudge and under the gap to the next integer: the guess is
// exact. Larger divisors correct it.
class TRoundDivider {
 public:
  explicit TRoundDivider(uint64_t B)
      : FB(B), FTwiceB(2 * B), FInverse(1.0 / static_cast<double>(2 * B)), FExact(2 * B < (uint64_t{1} << 32)) {}
  uint64_t Divisor() const { return FB; }
  // Half up: floor((2A + B) / 2B).
  uint32_t operator()(uint64_t A) const {
    const uint64_t n = 2 * A + FB;
    // Signed conversions are single instructions; n stays far below 2^63.
    auto q =
        static_cast<uint64_t>(static_cast<int64_t>(static_cast<double>(static_cast<int64_t>(n)) * FInverse + 0x1p-40));
    if (!FExact) {
      while (q * FTwiceB > n) --q;
      while ((q + 1) * FTwiceB <= n) ++q;
    }
    return static_cast<uint32_t>(q);
  }

 private:
  uint64_t FB, FTwiceB;
  double FInverse;
  bool FExact;
};

// One target row: the rows it covers are summed per source column once,
// then the column sums are weighted per target pixel. Every sum is the one
// of area times channel over the covered pixels, so the pixels are those of
// the direct double sum. Acc holds 255 times the source height.
template <class Acc>
void ResampleRow(const TDBitmap& Source, const ResampleSpan& Row, const std::vector<ResampleSpan>& Cols,
                 bool SingleCols, const std::vector<uint8_t>& Shrink, bool Keyed, uint32_t Key,
                 const TRoundDivider& Divide, std::vector<Acc> (&Sums)[4], uint32_t* Dest) {
  const size_t sw = static_cast<size_t>(Source.Width());
  // Whole-number enlarging: every target pixel lies in one source pixel.
  if (Row.Weights.size() == 1 && SingleCols) {
    const uint32_t* s = Source.ScanLine(Row.From);
    for (size_t i = 0; i < Cols.size(); ++i) Dest[i] = s[Cols[i].From] & 0xFFFFFF;
    return;
  }
  for (auto& s : Sums) s.resize(sw);
  Acc* __restrict blue = Sums[0].data();
  Acc* __restrict green = Sums[1].data();
  Acc* __restrict red = Sums[2].data();
  Acc* __restrict keyed = Sums[3].data();
  if (Keyed) std::fill_n(keyed, sw, Acc{0});
  // Equal row weights come out of the sums and into the column weights: the
  // row loops then only add, which vectorises.
  const bool even = Row.Even;
  const uint64_t rowFactor = even ? static_cast<uint64_t>(Row.Weights[0]) : 1;
  for (size_t ry = 0; ry < Row.Weights.size(); ++ry) {
    const uint32_t* __restrict s = Source.ScanLine(Row.From + static_cast<int32_t>(ry));
    const auto wy = static_cast<Acc>(even ? 1 : Row.Weights[ry]);
    if (ry == 0 && even) {
      for (size_t x = 0; x < sw; ++x) {
        blue[x] = s[x] & 0xFF;
        green[x] = (s[x] >> 8) & 0xFF;
        red[x] = (s[x] >> 16) & 0xFF;
      }
    } else if (ry == 0) {
      for (size_t x = 0; x < sw; ++x) {
        blue[x] = (s[x] & 0xFF) * wy;
        green[x] = ((s[x] >> 8) & 0xFF) * wy;
        red[x] = ((s[x] >> 16) & 0xFF) * wy;
      }
    } else if (even) {
      for (size_t x = 0; x < sw; ++x) {
        blue[x] += s[x] & 0xFF;
        green[x] += (s[x] >> 8) & 0xFF;
        red[x] += (s[x] >> 16) & 0xFF;
      }
    } else {
      for (size_t x = 0; x < sw; ++x) {
        blue[x] += (s[x] & 0xFF) * wy;
        green[x] += ((s[x] >> 8) & 0xFF) * wy;
        red[x] += ((s[x] >> 16) & 0xFF) * wy;
      }
    }
    if (Keyed)
      for (size_t x = 0; x < sw; ++x)
        if ((s[x] & 0xFFFFFF) == Key) keyed[x] += wy;
  }
  // Whole-number shrinking: target pixel i sums source columns i*n ..
  // i*n+n-1 with one weight, and the quotients come from a table.
  if (!Shrink.empty()) {
    const size_t n = Cols[0].Weights.size();
    const uint8_t* q = Shrink.data();
    for (size_t i = 0; i < Cols.size(); ++i) {
      Acc b = 0, g = 0, r = 0;
      for (size_t c = i * n; c < i * n + n; ++c) b += blue[c], g += green[c], r += red[c];
      Dest[i] = q[b] | uint32_t{q[g]} << 8 | uint32_t{q[r]} << 16;
    }
    return;
  }
  // One source pixel covering the whole target pixel: its colour as it is
  // (the key colour too).
  const uint32_t* single = Row.Weights.size() == 1 ? Source.ScanLine(Row.From) : nullptr;
  const uint64_t total = Divide.Divisor();
  for (size_t i = 0; i < Cols.size(); ++i) {
    const ResampleSpan& cs = Cols[i];
    if (cs.SameAsPrevious) {
      Dest[i] = Dest[i - 1];
      continue;
    }
    if (single && cs.Weights.size() == 1) {
      Dest[i] = single[cs.From] & 0xFFFFFF;
      continue;
    }
    uint64_t b = 0, g = 0, r = 0, k = 0;
    const int64_t* w = cs.Weights.data();
    const size_t x0 = static_cast<size_t>(cs.From), n = cs.Weights.size();
    if (cs.Even) {
      for (size_t cx = 0; cx < n; ++cx) {
        b += blue[x0 + cx];
        g += green[x0 + cx];
        r += red[x0 + cx];
      }
      const uint64_t f = static_cast<uint64_t>(w[0]) * rowFactor;
      b *= f;
      g *= f;
      r *= f;
    } else {
      for (size_t cx = 0; cx < n; ++cx) {
        const uint64_t wx = static_cast<uint64_t>(w[cx]) * rowFactor;
        b += wx * blue[x0 + cx];
        g += wx * green[x0 + cx];
        r += wx * red[x0 + cx];
      }
    }
    if (Keyed) {
      for (size_t cx = 0; cx < n; ++cx) k += static_cast<uint64_t>(w[cx]) * rowFactor * keyed[x0 + cx];
      // At least half key colour keeps the key, so transparent edges stay sharp.
      if (2 * k >= total) {
        Dest[i] = Key;
        continue;
      }
    }
    Dest[i] = Divide(b) | Divide(g) << 8 | Divide(r) << 16;
  }
}

}  // namespace

void TDBitmap::Resample(int32_t NewWidth, int32_t NewHeight, const TProgress& Progress, const TDBitmap* Source) {
  if (NewWidth <= 0 || NewHeight <= 0) return;
  const TDBitmap* src = Source ? Source : this;
  const int64_t sw = src->FWidth, sh = src->FHeight;
  if (sw == NewWidth && sh == NewHeight) {
    if (src != this) CopyFrom(src);
    return;
  }
  if (src->Empty()) {
    SetSize(NewWidth, NewHeight, clNone);
    return;
  }
  src->FMemory->Flush();
  std::unique_ptr<TDBitmap> temp;
  TDBitmap* target = this;
  if (src == this) {
    temp = std::make_unique<TDBitmap>();
    target = temp.get();
  }
  const bool keyed = src->Transparent && src->TransparentColor != clNone;
  const uint32_t key = ColorToPixel(src->TransparentColor);
  target->SetSize(NewWidth, NewHeight, clNone);
  target->Transparent = src->Transparent;
  target->TransparentColor = src->TransparentColor;
  if (target->Empty()) return;

  // Target column i covers grid columns i*SW .. (i+1)*SW-1, source column x
  // covers x*NW .. (x+1)*NW-1: the overlaps, once per column.
  const std::vector<ResampleSpan> cols = ResampleSpans(NewWidth, sw), rows = ResampleSpans(NewHeight, sh);
  const TRoundDivider divide(static_cast<uint64_t>(sw * sh));
  const bool singleCols =
      std::all_of(cols.begin(), cols.end(), [](const ResampleSpan& c) { return c.Weights.size() == 1; });
  // Whole-number shrinking without a key: every target pixel is the sum of
  // the same number of source pixels, each of the same weight, so the
  // rounded quotient of each possible sum can be looked up.
  std::vector<uint8_t> shrink;
  const int64_t perCol = static_cast<int64_t>(cols[0].Weights.size()),
                perRow = static_cast<int64_t>(rows[0].Weights.size());
  auto uniform = [](const std::vector<ResampleSpan>& Spans, int64_t Count) {
    for (size_t i = 0; i < Spans.size(); ++i) {
      const ResampleSpan& s = Spans[i];
      if (!s.Even || static_cast<int64_t>(s.Weights.size()) != Count || s.From != static_cast<int64_t>(i) * Count ||
          s.Weights[0] != Spans[0].Weights[0])
        return false;
    }
    return true;
  };
  if (!keyed && 255 * perCol * perRow < 0x10000 && uniform(cols, perCol) && uniform(rows, perRow)) {
    const auto f = static_cast<uint64_t>(cols[0].Weights[0] * rows[0].Weights[0]);
    shrink.resize(static_cast<size_t>(255 * perCol * perRow + 1));
    for (size_t v = 0; v < shrink.size(); ++v) shrink[v] = static_cast<uint8_t>(divide(v * f));
  }
  // Column sums of one target row fit 32 bits unless the source is very tall.
  const bool narrow = 255 * sh <= int64_t{UINT32_MAX};
  std::vector<uint32_t> narrowSums[4];
  std::vector<uint64_t> wideSums[4];
  for (int32_t j = 0; j < NewHeight; ++j) {
    if (Progress && Progress(static_cast<int>(int64_t{j} * 1024 / NewHeight))) break;
    uint32_t* d = target->ScanLine(j);
    if (rows[static_cast<size_t>(j)].SameAsPrevious) {
      std::memcpy(d, target->ScanLine(j - 1), static_cast<size_t>(NewWidth) * 4);
      continue;
    }
    if (narrow)
      ResampleRow<uint32_t>(*src, rows[static_cast<size_t>(j)], cols, singleCols, shrink, keyed, key & 0xFFFFFF, divide,
                            narrowSums, d);
    else
      ResampleRow<uint64_t>(*src, rows[static_cast<size_t>(j)], cols, singleCols, shrink, keyed, key & 0xFFFFFF, divide,
                            wideSums, d);
  }
  if (temp) {
    SetSize(NewWidth, NewHeight, clNone);
    CopyFrom(temp.get());
  }
}

void TDBitmap::RotateDraw(const TDBitmap* Source, int Type, TEffect Effect, int Angle) {
  if (!ValidEffect(Effect) || Type < 0 || Type > 14 || !Source || Source->Empty() || Empty()) return;
  if (Source == this) {
    TDBitmap temp;
    temp.SetSize(FWidth, FHeight, RGB(128, 0, 128));
    if (temp.Empty()) return;
    RotateInto(temp, *this, Type, Effect, Angle);
    std::memcpy(FMemory->Bits(), temp.FMemory->Bits(), static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight) * 4);
    return;
  }
  RotateInto(*this, *Source, Type, Effect, Angle);
}

void TDBitmap::RotateInto(TDBitmap& Dest, const TDBitmap& Source, int Type, TEffect Effect, int Angle) const {
  // Per type the sine-table indexes p, q, r, s: the angle plus an offset, or a fixed index.
  struct Index {
    bool WithAngle;
    int Value;
  };
  constexpr Index A0{true, 0}, A256{true, 256}, A512{true, 512}, Am256{true, -256};
  constexpr Index F0{false, 0}, F256{false, 256}, F512{false, 512}, F768{false, 768};
  static constexpr Index Indexes[15][4] = {{A256, A0, A512, A256},  {A256, Am256, A0, A0},    {F256, F768, A0, A0},
                                           {F256, F0, F0, A0},      {A256, F0, F0, A0},       {A0, F0, F0, A0},
                                           {F256, A0, A512, F256},  {F256, A0, Am256, F256},  {A256, A0, A512, Am256},
                                           {A256, A0, Am256, A256}, {A512, A256, A512, A512}, {A256, A0, F512, A256},
                                           {A0, F0, Am256, A0},     {Am256, A0, A512, F512},  {Am256, A512, A0, A256}};
  const auto& S = SineTable();
  const int64_t a = Mod(Angle, 1024);
  int32_t f[4];
  for (int k = 0; k < 4; ++k) {
    const Index& e = Indexes[Type][k];
    f[k] = S[static_cast<size_t>(Mod(e.WithAngle ? a + e.Value : e.Value, 1024))];
  }
  Source.FMemory->Flush();
  const int64_t sw = Source.FWidth, sh = Source.FHeight;
  const int64_t cx = Dest.FWidth / 2, cy = Dest.FHeight / 2;
  const bool keyed = Source.Transparent && Source.TransparentColor != clNone;
  const uint32_t key = ColorToPixel(Source.TransparentColor);
  uint32_t* const bits = Dest.ScanLine(0);
  const int64_t dw = Dest.FWidth, dh = Dest.FHeight;
  // Along a row both numerators step by a constant. A quotient truncated
  // toward zero lies in 0 .. size-1 exactly when its numerator lies strictly
  // between -65536 and size*65536, so each row's pixels inside the picture
  // form one run of x, found before the loop.
  auto rows = [&](auto Put, auto Keyed) {
    const int64_t stepX = 2 * int64_t{f[0]}, stepY = 2 * int64_t{f[2]};
    for (int64_t y = 0; y < sh; ++y) {
      const uint32_t* s = Source.ScanLine(static_cast<int32_t>(y));
      const int64_t dy = 2 * y - (sh - 1);
      const int64_t nx0 = cx * 65536 + dy * f[1] - (sw - 1) * f[0], ny0 = cy * 65536 + dy * f[3] - (sw - 1) * f[2];
      int64_t from = 0, to = sw - 1;
      InsideRun(nx0, stepX, dw * 65536, from, to);
      InsideRun(ny0, stepY, dh * 65536, from, to);
      int64_t nx = nx0 + from * stepX, ny = ny0 + from * stepY;
      for (int64_t x = from; x <= to; ++x, nx += stepX, ny += stepY) {
        const uint32_t p = s[x];
        if (Keyed && (p & 0xFFFFFF) == key) continue;
        // Numerators above -65536: truncation makes the negative ones 0.
        uint32_t& d = bits[(std::max<int64_t>(ny, 0) >> 16) * dw + (std::max<int64_t>(nx, 0) >> 16)];
        d = Put(d, p);
      }
    }
  };
  // A plain copy, the usual case, without a call per pixel.
  auto copy = [](uint32_t, uint32_t p) { return p; };
  auto blend = [Effect](uint32_t d, uint32_t p) { return BlendPixelTrunc(Effect, d, p); };
  if (Effect != ef16)
    keyed ? rows(blend, std::true_type{}) : rows(blend, std::false_type{});
  else
    keyed ? rows(copy, std::true_type{}) : rows(copy, std::false_type{});
}

void TDBitmap::ArrowButton(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Down, bool Hot, int Direction,
                           TEffect Effect) {
  TColor l = Down ? RGB(192, 192, 192) : clWhite;
  Line(X1 + 1, Y1 + 1, X2 - 1, Y1 + 1, l, Effect);
  Line(X1 + 2, Y2 - 1, X2 - 2, Y2 - 1, l, Effect);
  Line(X1 + 1, Y1 + 1, X1 + 1, Y2 - 2, l, Effect);
  Line(X2 - 1, Y1 + 1, X2 - 1, Y2 - 2, l, Effect);
  TColor c0 = Hot ? RGB(253, 255, 255) : RGB(214, 230, 255);
  TColor c1 = Hot ? RGB(185, 218, 251) : RGB(174, 195, 241);
  Gradient(X1 + 2, Y1 + 2, X2 - 2, Y2 - 2, 12, {c0, c1, c0, c1}, 3, Effect, 0);

  int32_t bx = X1 + (Down ? 1 : 0), by = Y1 + (Down ? 1 : 0);
  int32_t boxW = X2 - X1 + 1, boxH = Y2 - Y1 + 1;
  if (boxW < 7 || boxH < 7) return;
  const int32_t iw = boxW - 6, ih = boxH - 6, ix = bx + 3, iy = by + 3;
  const bool sideways = Direction == 1 || Direction == 3;
  const int32_t w = sideways ? ih : iw, h = sideways ? iw : ih;
  const int32_t m = std::max(w / 2, h / 2);
  auto map = [&](int32_t x, int32_t y, int32_t& ox, int32_t& oy) {
    switch (Direction) {
      case 1: ox = y, oy = x; break;
      case 2: ox = x, oy = ih - 1 - y; break;
      case 3: ox = iw - 1 - y, oy = ih - 1 - x; break;
      default: ox = x, oy = y; break;
    }
    ox += ix;
    oy += iy;
  };
  const TColor chevron = RGB(77, 97, 133);
  for (int32_t i = 0; i < m; ++i) {
    int32_t ax, ay, px, py;
    const int32_t apexY = i * h / (3 * m) + h / 4;
    const int32_t footY = h - 1 - i * h / (6 * m) - h / 4;
    map(w / 2, apexY, ax, ay);
    map(i * w / (6 * m) + w / 12, footY, px, py);
    Line(ax, ay, px, py, chevron, Effect);
    map(w - w / 12 - i * w / (6 * m) - 1, footY, px, py);
    Line(ax, ay, px, py, chevron, Effect);
  }
}

int TDBitmap::CountColors(int Limit) const {
  if (Empty()) return 0;
  FMemory->Flush();
  const size_t count = static_cast<size_t>(FWidth) * static_cast<size_t>(FHeight);
  const uint32_t* p = FMemory->Bits();
  std::vector<uint32_t> seen;  // sorted, searched by halving
  int n = 0;
  size_t i = 0;
  for (; i < count; ++i) {
    uint32_t v = p[i] & 0xFFFFFF;
    auto at = std::lower_bound(seen.begin(), seen.end(), v);
    if (at != seen.end() && *at == v) continue;
    if (seen.size() == 1024 && n + 1 <= Limit) break;  // many colours: count again with a table
    seen.insert(at, v);
    if (++n > Limit) return n;
  }
  if (i == count) return n;
  std::vector<bool> table(size_t{1} << 24);
  n = 0;
  for (i = 0; i < count; ++i) {
    uint32_t v = p[i] & 0xFFFFFF;
    if (table[v]) continue;
    table[v] = true;
    if (++n > Limit) break;
  }
  return n;
}

TColor TDBitmap::GuessTransparentColor() const {
  if (FWidth <= 1 || FHeight <= 1) return clNone;
  FMemory->Flush();
  std::vector<std::pair<uint32_t, int>> votes;
  auto vote = [&](int32_t x, int32_t y) {
    uint32_t v = Pixel(x, y) & 0xFFFFFF;
    for (auto& e : votes)
      if (e.first == v) return void(++e.second);
    votes.emplace_back(v, 1);
  };
  auto decide = [&]() -> TColor {
    int best = 0;
    TColor answer = clNone;
    for (const auto& e : votes) {
      if (e.second > best) {
        best = e.second;
        answer = PixelToColor(e.first);
      } else if (e.second == best) {
        answer = clNone;
      }
    }
    return answer;
  };
  const int32_t w = FWidth, h = FHeight;
  vote(0, 0), vote(w - 1, 0), vote(w - 1, h - 1), vote(0, h - 1);
  if (h < 3) return decide();
  vote(0, h - 2), vote(w - 1, h - 2), vote(w - 2, 0), vote(w - 2, h - 1);
  TColor c = decide();
  if (c != clNone) return c;
  vote(0, 1), vote(w - 1, 1), vote(1, 0), vote(1, h - 1);
  return decide();
}

namespace {
std::string LowerExt(const std::string& FileName) {
  std::string ext = ExtractFileExt(FileName);
  if (!ext.empty()) ext.erase(0, 1);
  for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  return ext;
}

// The one place a picture file is read from disk.
bool ReadPictureFile(const std::string& FileName, std::vector<uint8_t>& Data) {
  return ReadFileToMemory(FileName, Data);
}
}  // namespace

bool TDBitmap::LoadFromFile(const std::string& FileName) {
  SetSize(0, 0, clNone);
  Transparent = false;
  TransparentColor = clNone;
  while (!FileExists(FileName))
    if (!IOErrorRetryMessage(FileName, ErrorCodeToStr(3))) return false;
  try {
    const std::string ext = LowerExt(FileName);
    if (!IsPictureExtension(ext)) throw std::runtime_error("Picture format not supported.");
    std::vector<uint8_t> data;
    if (!ReadPictureFile(FileName, data)) return false;
    TDecodeResult r = DecodePicture(ext, data.data(), data.size(), *this);
    switch (r.Status) {
      case TDecodeStatus::Ok: return true;
      case TDecodeStatus::Truncated: IOErrorMessage(FileName, "File is truncated."); break;
      case TDecodeStatus::NotBitmap: IOErrorMessage(FileName, "File is not bitmap."); break;
      default: throw std::runtime_error(r.Error);
    }
  } catch (const std::exception& E) {
    ExceptionMsg(E, this);
  }
  SetSize(0, 0, clNone);
  return false;
}

bool TDBitmap::SaveToFile(const std::string& FileName) const {
  const std::string ext = LowerExt(FileName);
  try {
    std::vector<uint8_t> data;
    if (!EncodePicture(ext, *this, data)) {
      IOErrorMessage(FileName, "Picture format not supported.");
      return false;
    }
    return WriteMemoryToFile(FileName, data.data(), data.size());
  } catch (const std::exception& E) {
    ExceptionMsg(E, this);
    return false;
  }
}
