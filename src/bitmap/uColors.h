#pragma once
// Colours: TColor values, system colours, and the colour functions the kit
// draws with (shades, spectrum, mixes, contrast).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 0x00BBGGRR, or a system colour 0xFF0000nn resolved when drawing.
using TColor = uint32_t;

// "No colour": draws nothing wherever a colour is taken.
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = 0xFF000000, clBackground = 0xFF000001, clActiveCaption = 0xFF000002,
                 clInactiveCaption = 0xFF000003, clMenu = 0xFF000004, clWindow = 0xFF000005,
                 clWindowFrame = 0xFF000006, clMenuText = 0xFF000007, clWindowText = 0xFF000008,
                 clCaptionText = 0xFF000009, clActiveBorder = 0xFF00000A, clInactiveBorder = 0xFF00000B,
                 clAppWorkSpace = 0xFF00000C, clHighlight = 0xFF00000D, clHighlightText = 0xFF00000E,
                 clBtnFace = 0xFF00000F, clBtnShadow = 0xFF000010, clGrayText = 0xFF000011,
                 clBtnText = 0xFF000012, clInactiveCaptionText = 0xFF000013, clBtnHighlight = 0xFF000014,
                 cl3DDkShadow = 0xFF000015, cl3DLight = 0xFF000016, clInfoText = 0xFF000017,
                 clInfoBk = 0xFF000018, clHotLight = 0xFF00001A, clGradientActiveCaption = 0xFF00001B,
                 clGradientInactiveCaption = 0xFF00001C, clMenuHighlight = 0xFF00001D, clMenuBar = 0xFF00001E;

// windows.h defines these as macros of the same meaning; declare ours past them.
#pragma push_macro("RGB")
#pragma push_macro("GetRValue")
#pragma push_macro("GetGValue")
#pragma push_macro("GetBValue")
#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
constexpr TColor RGB(int R, int G, int B) {
  return static_cast<TColor>((R & 0xFF) | ((G & 0xFF) << 8) | ((B & 0xFF) << 16));
}
constexpr int GetRValue(TColor C) { return static_cast<int>(C & 0xFF); }
constexpr int GetGValue(TColor C) { return static_cast<int>((C >> 8) & 0xFF); }
constexpr int GetBValue(TColor C) { return static_cast<int>((C >> 16) & 0xFF); }
#pragma pop_macro("GetBValue")
#pragma pop_macro("GetGValue")
#pragma pop_macro("GetRValue")
#pragma pop_macro("RGB")

// A system colour resolved to 0x00BBGGRR through the platform's scheme; any
// other value unchanged.
TColor ColorToRGB(TColor Colour);
// The colour as a pixel in memory: bytes blue, green, red, 0.
uint32_t ColorToPixel(TColor Colour);
// The colour of a pixel (the fourth byte ignored).
TColor PixelToColor(uint32_t Pixel);

// A ÷ B rounding halves away from zero.
int RoundDiv(int A, int B);
int64_t RoundDiv(int64_t A, int64_t B);

// Packed hue-lightness-saturation: saturation << 24 | lightness << 16 | hue,
// hue 0..1529 (red 0, green 510, blue 1020) or 0xFFFF for a grey.
constexpr uint32_t HueGrey = 0xFFFF;
uint32_t RGBToHLS(TColor Colour);
TColor HLSToRGB(uint32_t Packed);

TColor Lighter(TColor Colour);
TColor Darker(TColor Colour);
// The fully saturated colour of a hue; hues outside 0..1529 wrap around.
TColor Spectrum(int Hue);
// Each channel × Factor / 65536, at most 255.
TColor ScaleColor(TColor Colour, int Factor);
TColor MixColors(TColor A, TColor B);
// Weights in 1/65536.
TColor WeightedMix(TColor A, TColor B, int WA, int WB);
// White or black, whichever reads better on Colour.
TColor ContrastColor(TColor Colour);

// The colour's name: "clRed" for a standard colour, "clBtnFace" for a system
// colour, "clNone"; any other as "$" and eight upper-case hexadecimal digits.
std::string ColorToString(TColor Colour);
// The colour of a name (any letter case) or of a number: decimal, "$" or
// "0x" hexadecimal, negative numbers as their 32-bit pattern. Nothing for
// any other text.
std::optional<TColor> StringToColor(std::string_view Text);

// The colour as a screen of that many bits per pixel shows it: 1 black or
// white, 4 the nearest of the 16 standard colours, 15 and 18 fewer levels per
// channel, 24 without the high byte, 32 (and any other depth) unchanged.
TColor Reduce(TColor Colour, int Depth);
// The 36 basic colours of the colour dialog: twelve hues, the same at half
// brightness, eight greys, four pastels; clNone beyond 0..35.
constexpr int BasicColorCount = 36;
TColor BasicColor(int Index);
