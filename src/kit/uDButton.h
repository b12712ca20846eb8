#pragma once
// The kit's push button: a system button that draws itself into a TDBitmap
// (gradient face, rounded shape, a picture from the graphics folder, a hot
// light under the mouse, toggle and arrow looks), and the row layout of a
// dialog's buttons.
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "bitmap/uColors.h"
#include "kit/uDWinControl.h"
#include "toolkit/uStdCtrls.h"

class TDBitmap;
class THint;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum THighlight { hlNone, hlRect, hlBar, hlRectMov, hlBarHorz, hlBarVert, hlUnderlight };

// The sound events of a button's look: 0 when it becomes raised, 1 when it
// becomes pressed; the sounds unit registers them under these names.
constexpr std::array<const char*, 2> ButtonSoundEvents = {"BDown", "BUp"};
// X: the button's centre from the left of its monitor's work area; Width:
// that area's width - 1 (for a stereo position).
using TButtonSoundHook = std::function<void(int Event, int X, int Width)>;
// Without a hook buttons are silent.
void SetButtonSoundHook(TButtonSoundHook Hook);

class TDButton : public TButton {
 public:
  // Size 75 x 25 design pixels. The caption is prepared: a leading "/"
  // becomes the spaced short name of the button (ButtonSysInfo: "Sys Info"),
  // and a caption that marks no accelerator gets "&" in front, so that its
  // first letter is the accelerator. SetCaption shows its text as given.
  TDButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption);
  ~TDButton() override;

  std::string Caption() const { return Text(); }
  void SetCaption(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { Change(FColor, Value); }
  // The caption's colour while enabled.
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { Change(FFontColor, Value); }
  // The latched state; set from code it plays no sound.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // A toggle button: each click flips Down.
  bool AutoChange = false;
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value) { Change(FLayout, Value); }
  // Picture distance from the edge; values below -1 are ignored.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  // Gap between picture and text.
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value) { Change(FSpacing, Value); }
  // Kept and repainted; it changes nothing drawn.
  THighlight Highlight() const { return FHighlight; }
  void SetHighlight(THighlight Value) { Change(FHighlight, Value); }
  // The picture (copied), instead of the one from the graphics folder; null
  // or an empty picture: none.
  void SetGlyph(const TDBitmap* Glyph);
  // The mouse is over the button.
  bool Hot() const { return FHot; }
  // The last drawing of the button.
  const TDBitmap* Bitmap() const { return FBitmap.get(); }
  // The tip shown over the button: the full caption while the caption is
  // shown shortened, otherwise the button's own hint (empty: no tip).
  const std::string& Hint() const;
  void SetHint(const std::string& Value);

  // Nothing while disabled; a toggle button flips Down; then OnClick.
  void Click() override;

 protected:
  // Frame, shadow and air, and the picture beside the text when there is one.
  int CaptionMargin() override;
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) override;

 private:
  // Setters: a changed value repaints.
  template <class T>
  void Change(T& Field, const T& Value) {
    if (ChangeValue(Field, Value)) Invalidate();
  }
  void Draw(HDC DC, unsigned ItemState);
  void DrawGlyph(TRect& Face, bool Enabled);
  void LoadGlyph();
  void FitGlyph();
  void Resized();
  void ShowHint();
  void PlaySound(bool Pressed) const;

  TColor FColor = clBtnFace;
  TColor FFontColor = clBtnText;
  bool FDown = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  THighlight FHighlight = hlUnderlight;
  bool FHot = false;
  // The pressed look of the last drawing, for the sounds.
  bool FLastDrawnDown = false;
  bool FSmall = false;
  // Corner size of the rounded shape.
  int FRadius = 0;
  bool FGlyphLoaded = false;
  std::unique_ptr<TDBitmap> FGlyph;
  std::unique_ptr<TDBitmap> FBitmap;
  std::unique_ptr<THint> FHint;
  std::string FOwnHint;
  // The last drawing shortened the caption, shown whole in the tip.
  bool FShortened = false;
  std::string FFullCaption;
};

// Places the visible ones of Buttons in a row from right to left: the last
// visible one ends 8 pixels left of Right, each is 76 x 24 (wider, all
// alike, when a caption needs more) with 8 between them, 8 above Bottom
// (design pixels scaled to the screen; Right and Bottom are client
// coordinates of the parent). Hidden ones leave no gap; a button counts as
// visible by its own flag, so a form may be arranged before it shows.
void ArrangeButtons(std::span<TWinControl* const> Buttons, int Right, int Bottom);
