#pragma once
// TDBitmap: the picture every self-drawn surface is composed in. 32-bit
// pixels (blue, green, red, unused) addressed directly in memory, drawing
// primitives with blending levels (TEffect), gradients, resampling, rotation,
// and loading and saving of picture files.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bitmap/uColors.h"
#include "bitmap/uDrawStyle.h"

class TPixelMemory;

// A rectangle whose right and bottom edges belong to it.
struct TDRect {
  int32_t Left = 0, Top = 0, Right = -1, Bottom = -1;
  bool operator==(const TDRect&) const = default;
};

// Receives 0..1023 before each row; returning true stops the drawing.
using TProgress = std::function<bool(int Progress)>;

using TGradientColors = std::array<TColor, 4>;

class TDBitmap {
 public:
  TDBitmap();
  ~TDBitmap();
  TDBitmap(const TDBitmap&) = delete;
  TDBitmap& operator=(const TDBitmap&) = delete;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // Bytes per pixel row.
  int32_t LineSize() const { return 4 * FWidth; }
  bool Empty() const { return FWidth < 1 || FHeight < 1; }
  // Row y (0 at the top); null for an empty picture. y must lie in 0..Height-1.
  uint32_t* ScanLine(int32_t Y) const;
  uint32_t& Pixel(int32_t X, int32_t Y) const { return ScanLine(Y)[X]; }

  // The area the primitives may change, both corners included; reset to the
  // whole picture by every change of size.
  TDRect ClipRect;
  // Pixels of TransparentColor are a key colour (clNone: none).
  bool Transparent = false;
  TColor TransparentColor = clNone;

  // Picture operations.
  // W is clamped to 0..0x20000000, H to 0..0x40000000. The same size keeps
  // the content; otherwise the new pixels are filled with FillColor (clNone:
  // left black). Without memory the picture becomes 0 × 0.
  void SetSize(int32_t W, int32_t H, TColor FillColor);
  void CopyFrom(const TDBitmap* Source);
  bool LoadFromFile(const std::string& FileName);
  bool SaveToFile(const std::string& FileName) const;
  // Distinct colours, counting stopped once beyond Limit.
  int CountColors(int Limit) const;
  // The key colour most corners agree on, clNone when undecided.
  TColor GuessTransparentColor() const;

  // Primitives: each does nothing on an empty picture or with ef00; all but
  // RotateDraw change only pixels inside ClipRect.
  void PutPixel(int32_t X, int32_t Y, uint32_t Pixel, TEffect Effect);
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect);
  void Outline(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect);
  void Bar(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect);
  void BarAll(TColor Colour, TEffect Effect);
  // Any rectangle with Left, Top, Right, Bottom; Right and Bottom are filled too.
  template <class R>
  void BarRect(const R& Rect, TColor Colour, TEffect Effect) {
    Bar(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Colour, Effect);
  }
  void Border(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor TopLeft, TColor BottomRight, int32_t Width,
              TEffect Effect);
  void BorderAll(TColor TopLeft, TColor BottomRight, int32_t Width, TEffect Effect);
  void Box(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Colour, TEffect Effect);
  // Extra has no effect (callers pass 3).
  void Gradient(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int Type, const TGradientColors& Colours, int Extra,
                TEffect Effect, int32_t Offset, const TProgress& Progress = {});
  void GradientAll(int Type, const TGradientColors& Colours, const TProgress& Progress, TEffect Effect, int Extra);
  void TextureBackground(TColor Colour, const std::string& GraphicsFolder);
  void DrawBitmap(int32_t X, int32_t Y, const TDBitmap* Source, TEffect Effect);
  void TileBitmap(const TDBitmap* Source, TEffect Effect);
  // Source null: the picture itself.
  void Resample(int32_t NewWidth, int32_t NewHeight, const TProgress& Progress = {}, const TDBitmap* Source = nullptr);
  void RotateDraw(const TDBitmap* Source, int Type, TEffect Effect, int Angle);
  // Direction 0 up, 1 left, 2 down, 3 right.
  void ArrowButton(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Down, bool Hot, int Direction, TEffect Effect);

  // The platform's bitmap and memory device context holding the pixels (null
  // natively and for an empty picture). The window toolkit draws and copies
  // through them (toolkit/uDBitmapWin).
  void* BitmapHandle() const;
  void* DC() const;

  // What a layer above keeps with the picture (the toolkit's canvas): it
  // lives as long as the picture and lets go of the pixels' device context
  // when told, before they are freed or replaced.
  class TCompanion {
   public:
    virtual ~TCompanion() = default;
    virtual void PixelsGoing() = 0;
  };
  TCompanion* Companion() const { return FCompanion.get(); }
  void SetCompanion(std::unique_ptr<TCompanion> Companion) { FCompanion = std::move(Companion); }

 private:
  void Release();
  void BlendKeyed(uint32_t* Row, const uint32_t* Source, int Count, uint32_t Key, TEffect Effect);
  void RotateInto(TDBitmap& Dest, const TDBitmap& Source, int Type, TEffect Effect, int Angle) const;

  int32_t FWidth = 0, FHeight = 0;
  std::unique_ptr<TPixelMemory> FMemory;
  std::unique_ptr<TCompanion> FCompanion;
};

// Restarts the random numbers of the dithered gradients (types 8 to 12), so
// that a drawing can be repeated exactly.
void SeedGradientRandom(uint32_t Seed);
