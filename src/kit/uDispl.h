#pragma once
// The segment display of a label: its caption drawn as digits of seven
// segments, lit ones in ColorA over dark ones in ColorD. Digits, blank, "-"
// and ":" are shown; any other character is a blank digit.
#include <functional>
#include <string>

#include "bitmap/uColors.h"
#include "kit/uDWinControl.h"

class TDBitmap;

class TDispl {
 public:
  TDispl() = default;
  TDispl(const TDispl&) = delete;
  TDispl& operator=(const TDispl&) = delete;

  // Takes the values of Source (not its OnChange); notifies once when any changed.
  void Assign(const TDispl& Source);

  // Off: the label draws ordinary text.
  bool Enabled() const { return FValues.Enabled; }
  void SetEnabled(bool Value) { Change(FValues.Enabled, Value); }
  // Longer than the caption: the caption is padded with blank digits on the
  // left to its length ("88" shows two digits).
  const std::string& Format() const { return FValues.Format; }
  void SetFormat(const std::string& Value) { Change(FValues.Format, Value); }
  // Length of the horizontal and the vertical segments.
  int SizeX() const { return FValues.SizeX; }
  void SetSizeX(int Value) { Change(FValues.SizeX, Value); }
  int SizeY() const { return FValues.SizeY; }
  void SetSizeY(int Value) { Change(FValues.SizeY, Value); }
  // Space between characters, and between the middle row and each dot of ":".
  int SpaceSX() const { return FValues.SpaceSX; }
  void SetSpaceSX(int Value) { Change(FValues.SpaceSX, Value); }
  int SpaceSY() const { return FValues.SpaceSY; }
  void SetSpaceSY(int Value) { Change(FValues.SpaceSY, Value); }
  // Thickness of a segment.
  int SizeT() const { return FValues.SizeT; }
  void SetSizeT(int Value) { Change(FValues.SizeT, Value); }
  // Gap between neighbouring segments.
  int Spacing() const { return FValues.Spacing; }
  void SetSpacing(int Value) { Change(FValues.Spacing, Value); }
  // Lit and dark segments.
  TColor ColorA() const { return FValues.ColorA; }
  void SetColorA(TColor Value) { Change(FValues.ColorA, Value); }
  TColor ColorD() const { return FValues.ColorD; }
  void SetColorD(TColor Value) { Change(FValues.ColorD, Value); }
  // Above 0: every measure above is multiplied by it.
  int Size() const { return FValues.Size; }
  void SetSize(int Value) { Change(FValues.Size, Value); }

  // A value changed (the owner label repaints).
  std::function<void()> OnChange;

 private:
  struct TValues {
    bool Enabled = false;
    std::string Format;
    int SizeX = 4, SizeY = 4, SpaceSX = 2, SpaceSY = 2, SizeT = 1, Spacing = 0;
    TColor ColorA = 255, ColorD = 128;
    int Size = 0;
    bool operator==(const TValues&) const = default;
  };
  template <class T>
  void Change(T& Field, const T& Value) {
    if (ChangeValue(Field, Value) && OnChange) OnChange();
  }
  TValues FValues;
};

// Text as segment digits, centred in the rectangle (corners included).
void DrawDispl(TDBitmap& Bitmap, int Left, int Top, int Right, int Bottom, const std::string& Text,
               const TDispl& Displ);
