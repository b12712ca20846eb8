/*
 * Converts, mixes, names and reduces colours held as TColor, with red in the low byte, or as a
 * system colour with 0xFF in the top byte. Most of the arithmetic first resolves system colours
 * through ColorToRGB, while the name table and the special pairs of MixColors compare the
 * unresolved values. Hue runs round a circle of 1530 steps, 255 for each sixth, in RGBToHLS,
 * HLSToRGB and Spectrum alike. Integer division and its rounding decide the exact results, so the
 * order of the operations matters.
 */
#include "bitmap/uColors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/uSysColors.h"
#include "text/uStrings.h"

TColor ColorToRGB(TColor Colour) {
  // The low byte is the system colour index. Other values pass unchanged, also those with a
  // different top byte.
  if ((Colour & 0xFF000000) == 0xFF000000) return SysColorRGB(static_cast<int>(Colour & 0xFF));
  return Colour;
}

// Swaps red and blue and drops the top byte: clRed, 0x0000FF, becomes 0xFF0000. PixelToColor makes
// the same swap, so one undoes the other.
uint32_t ColorToPixel(TColor Colour) {
  TColor c = ColorToRGB(Colour);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

TColor PixelToColor(uint32_t Pixel) {
  return ((Pixel & 0xFF) << 16) | (Pixel & 0xFF00) | ((Pixel >> 16) & 0xFF);
}

int RoundDiv(int A, int B) { return static_cast<int>(RoundDiv(static_cast<int64_t>(A), static_cast<int64_t>(B))); }

int64_t RoundDiv(int64_t A, int64_t B) {
  if (B == 0) return 0;
  // Work on magnitudes so that halves round away from zero on either side.
  bool negative = (A < 0) != (B < 0);
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose magnitude has no
  // signed form.
  uint64_t a = A < 0 ? 0 - static_cast<uint64_t>(A) : static_cast<uint64_t>(A);
  uint64_t b = B < 0 ? 0 - static_cast<uint64_t>(B) : static_cast<uint64_t>(B);
  uint64_t q = a / b;
  // Rounds up from half: -7 / 2 has quotient 3 and remainder 1, so q becomes 4 and the result -4.
  if (2 * (a % b) >= b) ++q;
  return negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

// Packs saturation in the top byte, lightness in the next and hue in the low 16 bits. RGB(200,
// 100, 50) gives lightness 125, saturation 153 and hue 85, packed as 0x997D0055.
uint32_t RGBToHLS(TColor Colour) {
  TColor c = ColorToRGB(Colour);
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  int l = (mx + mn) / 2;
  // Greys have no hue and would divide by zero below; the marker HueGrey takes the hue's place,
  // with saturation 0.
  if (mx == mn) return static_cast<uint32_t>(l) << 16 | HueGrey;
  int d = mx - mn;
  // The divisor is the widest spread possible at this lightness, which keeps the saturation within
  // 0 to 255.
  int s = RoundDiv(d * 255, l >= 128 ? 510 - mx - mn : mx + mn);
  int h;
  if (r == mx)
    h = (g - b) * 255 / d;
  else if (g == mx)
    h = RoundDiv((b - r) * 255, d) + 510;
  else
    h = RoundDiv((r - g) * 255, d) + 1020;
  // Reds leaning to blue come out negative and move to the end of the circle.
  if (h < 0) h += 1530;
  return static_cast<uint32_t>(s) << 24 | static_cast<uint32_t>(l) << 16 | static_cast<uint32_t>(h);
}

namespace {
// One channel at hue H, between the low level M1 and the high level M2, both 255 times too large
// until the final division. It rises over the first 255 steps, stays high, falls from 765 to 1020
// and then stays low.
int HLSChannel(int H, int M1, int M2) {
  if (H < 0) H += 1530;
  if (H >= 1530) H -= 1530;
  int v;
  if (H < 255)
    v = M1 + H * (M2 - M1) / 255;
  else if (H <= 764)
    v = M2;
  else if (H < 1020)
    v = M1 + (1020 - H) * (M2 - M1) / 255;
  else
    v = M1;
  return std::clamp(RoundDiv(v, 255), 0, 255);
}
}  // namespace

TColor HLSToRGB(uint32_t Packed) {
  int s = static_cast<int>(Packed >> 24), l = static_cast<int>((Packed >> 16) & 0xFF);
  int h = static_cast<int>(Packed & 0xFFFF);
  if (s == 0 || h == static_cast<int>(HueGrey)) return RGB(l, l, l);
  // Hues beyond the circle (only from hand-made values) wrap instead of
  // falling outside the channel function's single correction.
  h %= 1530;
  // For 0x997D0055, m2 is 125 * 408 = 51000 and m1 is 63750 - 51000 = 12750, which are the channel
  // levels 200 and 50.
  int m2 = l < 128 ? l * (255 + s) : (l + s) * 255 - l * s;
  int m1 = 510 * l - m2;
  // Red and blue are read a third of the circle away from green. The offsets leave the circle by
  // less than one turn, which is what HLSChannel corrects.
  return RGB(HLSChannel(h + 510, m1, m2), HLSChannel(h, m1, m2), HLSChannel(h - 510, m1, m2));
}

namespace {
// Hue and saturation are kept, so a grey stays grey. Lighter turns clRed from lightness 127 to
// 191, giving RGB(255, 127, 127).
TColor ShiftLightness(TColor Colour, int Delta) {
  uint32_t hls = RGBToHLS(ColorToRGB(Colour));
  int l = std::clamp(static_cast<int>((hls >> 16) & 0xFF) + Delta, 0, 255);
  return HLSToRGB((hls & 0xFF00FFFF) | static_cast<uint32_t>(l) << 16);
}
}  // namespace

TColor Lighter(TColor Colour) { return ShiftLightness(Colour, 64); }
TColor Darker(TColor Colour) { return ShiftLightness(Colour, -64); }

// Fully saturated colour at a hue; multiples of 255 are the corners, from red at 0 over yellow,
// green, aqua and blue to fuchsia at 1275. Negative hues wrap: -255 is fuchsia as well.
TColor Spectrum(int Hue) {
  int h = Hue % 1530;
  if (h < 0) h += 1530;
  if (h <= 255) return RGB(255, h, 0);
  if (h <= 510) return RGB(510 - h, 255, 0);
  if (h <= 765) return RGB(0, 255, h - 510);
  if (h <= 1020) return RGB(0, 1020 - h, 255);
  if (h <= 1275) return RGB(h - 1020, 0, 255);
  return RGB(255, 0, 1530 - h);
}

// Factor counts in 65536ths: 131072 doubles, so 100 becomes 200, while 200 passes the limit and
// stays at 255. The product needs 64 bits for large factors.
TColor ScaleColor(TColor Colour, int Factor) {
  TColor c = ColorToRGB(Colour);
  auto scale = [Factor](int v) {
    int64_t p = static_cast<int64_t>(v) * Factor;
    if (p >= (int64_t{1} << 24)) return 255;
    // A negative factor gives black rather than wrapping into another colour.
    return p < 0 ? 0 : static_cast<int>(p / 65536);
  };
  return RGB(scale(GetRValue(c)), scale(GetGValue(c)), scale(GetBValue(c)));
}

TColor MixColors(TColor A, TColor B) {
  // Compares the symbolic values in either order, so it has to come before ColorToRGB replaces
  // them.
  auto pair = [A, B](TColor X, TColor Y) { return (A == X && B == Y) || (A == Y && B == X); };
  if (pair(clBtnShadow, clBtnHighlight)) return cl3DLight;
  if (pair(cl3DDkShadow, cl3DLight)) return clBtnShadow;
  TColor a = ColorToRGB(A), b = ColorToRGB(B);
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2, (GetBValue(a) + GetBValue(b)) / 2);
}

TColor WeightedMix(TColor A, TColor B, int WA, int WB) {
  TColor a = ColorToRGB(A), b = ColorToRGB(B);
  auto mix = [WA, WB](int x, int y) {
    // Weights are 65536ths and 32768 rounds to nearest: 255 and 0 at half each give 128, where
    // MixColors truncates to 127. The clamp covers weights that do not add up to 65536.
    int64_t v = (static_cast<int64_t>(WA) * x + static_cast<int64_t>(WB) * y + 32768) / 65536;
    return static_cast<int>(std::clamp<int64_t>(v, 0, 255));
  };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

TColor ContrastColor(TColor Colour) {
  TColor c = ColorToRGB(Colour);
  // Brightness weighs red 2, green 4 and blue 1, at most 1785. Pure green is exactly 1020 and
  // still gets white; yellow, at 1530, gets black.
  return 2 * GetRValue(c) + 4 * GetGValue(c) + GetBValue(c) <= 1020 ? clWhite : clBlack;
}

namespace {

struct TColorName {
  TColor Colour;
  std::string_view Name;
};

// The size must match the number of rows: a larger one would leave entries with empty names for
// the searches below to meet.
constexpr std::array<TColorName, 47> ColorNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
}};

}  // namespace

std::string ColorToString(TColor Colour) {
  for (const TColorName& entry : ColorNames)
    if (entry.Colour == Colour) return std::string(entry.Name);
  char text[16];
  // Eight hex digits behind "$", a form StringToColor reads back: RGB(1, 2, 3) is "$00030201".
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(Colour));
  return text;
}

// Takes a name in either case, or a decimal or hex number with an optional sign. Blanks around it
// are ignored; anything left over after the number gives nullopt.
std::optional<TColor> StringToColor(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  for (const TColorName& entry : ColorNames)
    if (SameTextAscii(entry.Name, Text)) return entry.Colour;
  bool negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  int base = 10;
  if (!Text.empty() && Text.front() == '$') {
    base = 16;
    Text.remove_prefix(1);
  } else if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    base = 16;
    Text.remove_prefix(2);
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value, base);
  if (Text.empty() || error != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
  // Negative numbers are the signed 32-bit reading of a colour: -16777201 becomes 0xFF00000F, a
  // system colour.
  if (negative ? value > 0x80000000u : value > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<TColor>(negative ? 0u - value : value);
}

// Works on the bytes as they stand, so a system colour has to go through ColorToRGB first.
TColor Reduce(TColor Colour, int Depth) {
  const int r = GetRValue(Colour), g = GetGValue(Colour), b = GetBValue(Colour);
  switch (Depth) {
    case 1: return 2 * r + 4 * g + b <= 1020 ? clBlack : clWhite;
    case 4: {
      static constexpr std::array<TColor, 16> standard = {clBlack, clMaroon,  clGreen,  clOlive, clNavy, clPurple,
                                                          clTeal,  clGray,    clSilver, clRed,   clLime, clYellow,
                                                          clBlue,  clFuchsia, clAqua,   clWhite};
      TColor best = clBlack;
      int bestDistance = INT32_MAX;
      for (TColor c : standard) {
        // Distance is the sum of the channel differences: RGB(64, 0, 0) is 64 away from both black
        // and maroon, and maroon, being later, is taken.
        const int d = std::abs(GetRValue(c) - r) + std::abs(GetGValue(c) - g) + std::abs(GetBValue(c) - b);
        // On a tie the later colour wins.
        if (d <= bestDistance) {
          bestDistance = d;
          best = c;
        }
      }
      return best;
    }
    // Keeps 5 bits a channel and spreads them over 0 to 255 again: 200 / 8 is 25, then 25 * 255 /
    // 31 is 205. The division must come first, as it drops the low bits.
    case 15: return RGB(r / 8 * 255 / 31, g / 8 * 255 / 31, b / 8 * 255 / 31);
    case 18: return RGB(r / 4 * 255 / 63, g / 4 * 255 / 63, b / 4 * 255 / 63);
    case 24: return Colour & 0xFFFFFF;
    default: return Colour;
  }
}

TColor BasicColor(int Index) {
  if (Index < 0 || Index >= BasicColorCount) return clNone;
  // Twelve hues, half a sixth apart. The odd term makes the half level 128 on rising and falling
  // sides alike: index 1 is hue 128, RGB(255, 128, 0), and index 3 is hue 382, RGB(128, 255, 0).
  if (Index < 12) return Spectrum((255 * Index + 1 - (Index / 2) % 2) / 2);
  if (Index < 24) {
    // The same twelve hues at half brightness, 255 becoming 128 and 128 becoming 64.
    const TColor c = BasicColor(Index - 12);
    return RGB((GetRValue(c) + 1) / 2, (GetGValue(c) + 1) / 2, (GetBValue(c) + 1) / 2);
  }
  if (Index < 32) {
    // Greys from black over 64, 96 and so on to white; index 31 would reach 256 without the limit.
    const int v = Index == 24 ? 0 : std::min(255, (Index - 23) * 32);
    return RGB(v, v, v);
  }
  static constexpr std::array<TColor, 4> pastels = {RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240),
                                                    RGB(160, 160, 164)};
  // Indexes 32 to 35 land here, so BasicColorCount must not exceed 36 unless the table grows.
  return pastels[static_cast<size_t>(Index - 32)];
}
