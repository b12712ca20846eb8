#pragma once
// The kit's label: drawn by itself with a sunken border, bevels, a plain
// frame and a gradient background, its text shadowed, blended or turned, or
// shown as a segment display. It takes no focus; Alt + the caption's
// underlined letter moves the focus to its FocusControl.
#include <cstdint>
#include <string>

#include "bitmap/uDrawStyle.h"
#include "kit/uDWinControl.h"
#include "kit/uDispl.h"
#include "kit/uDrawText.h"
#include "toolkit/uForm.h"

class TDBitmap;
struct TDRect;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TDLabel : public TDWinControl {
 public:
  // Size 64 x 64 design pixels, coloured like its parent.
  TDLabel(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption = "");
  ~TDLabel() override;

  // Every setter repaints when the value changed.
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { Change(FAlignment, Value); }
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value) { Change(FLayout, Value); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value) { Change(FWordWrap, Value); }
  // Shadow depth of the text in pixels.
  int FontShadow() const { return FFontShadow; }
  void SetFontShadow(int Value) { Change(FFontShadow, Value); }
  // How the text is blended over the background; ef00 hides it.
  TEffect FontEffect() const { return FFontEffect; }
  void SetFontEffect(TEffect Value) { Change(FFontEffect, Value); }
  // Text rotation, 1024 a full turn.
  int16_t FontAngle() const { return FFontAngle; }
  void SetFontAngle(int16_t Value) { Change(FFontAngle, Value); }
  TColor FontColor() const { return FFontColor; }
  void SetFontColor(TColor Value) { Change(FFontColor, Value); }
  // The background; clNone leaves it unpainted.
  void SetColor(TColor Value) { Change(Color, Value); }
  TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value) { Change(FBevelOuter, Value); }
  TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value) { Change(FBevelInner, Value); }
  // At least 1.
  int BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(int Value);
  // The plain frame between the bevels; at least 0.
  int BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(int Value);
  // bsSingle: a sunken frame of 2 pixels outside everything; other values draw none.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value) { Change(FBorderStyle, Value); }
  // Where the caption's accelerator sends the focus; null: nowhere.
  TWinControl* FocusControl() const;
  void SetFocusControl(TWinControl* Value);
  // Changes of the segment display repaint the label.
  TDispl& Displ() { return FDispl; }
  const TDispl& Displ() const { return FDispl; }
  void SetDispl(const TDispl& Value) { FDispl.Assign(Value); }

  // A left click on the label.
  TNotifyEvent OnClick;

  void Render() override;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  unsigned DialogCode(unsigned Key) override;
  void CaptureLost() override { FPressed = false; }

 private:
  template <class T>
  void Change(T& Field, const T& Value) {
    if (ChangeValue(Field, Value)) Invalidate();
  }
  void DrawCaption(TDBitmap& Into, const TDRect& Area);
  bool FocusTargetReady() const;

  std::string FCaption;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlCenter;
  bool FWordWrap = false;
  int FFontShadow = 0;
  TEffect FFontEffect = ef16;
  int16_t FFontAngle = 0;
  TColor FFontColor = clWindowText;
  TBevelCut FBevelOuter = bvRaised;
  TBevelCut FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = TBorderStyle::bsNone;
  // Looked up when used, so a freed control is never focused.
  HWND FFocusControl = nullptr;
  TDispl FDispl;
  // The left button went down on the label and is still down.
  bool FPressed = false;
};
