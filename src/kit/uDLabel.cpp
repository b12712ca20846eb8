/*
 * Paints a static text control from the outside in and turns mouse and accelerator messages into a
 * click or a focus move. Render peels one rectangle with inclusive edges inward: sunken frame,
 * outer bevel, plain border, inner bevel, gradient, then either the segment display or the
 * caption. Setters store a value and invalidate, so a change becomes visible at the next Render.
 * WndProc pairs button down and up through FPressed and the mouse capture, and answers the dialog
 * manager's BM_CLICK by focusing the linked control.
 */
#include "kit/uDLabel.h"

#include <windows.h>

#include "bitmap/uDBitmap.h"
#include "kit/uDForm.h"
#include "toolkit/uDBitmapWin.h"

namespace {

// Right and Bottom are inclusive, so an inset of 2 turns 0..63 into 2..61. A large inset can leave
// the rectangle inverted, as nothing is clamped here.
void Inset(TDRect& R, int By) {
  R.Left += By;
  R.Top += By;
  R.Right -= By;
  R.Bottom -= By;
}

}  // namespace

TDLabel::TDLabel(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TDWinControl(Owner, Parent, std::move(Name)), FCaption(Caption) {
  // A label is passed over by Tab.
  SetWindowLongW(Handle(), GWL_STYLE, GetWindowLongW(Handle(), GWL_STYLE) & ~WS_TABSTOP);
  if (auto* form = dynamic_cast<TDForm*>(Parent))
    Color = form->Color;
  else if (auto* control = dynamic_cast<TDWinControl*>(Parent))
    Color = control->Color;
  else
    Color = clBtnFace;
  // The window text carries the accelerator for the dialog manager.
  SetText(FCaption);
  // The display is a member of the label, so the captured pointer is valid as long as the callback
  // can run.
  FDispl.OnChange = [this] { Invalidate(); };
  SetDesignBounds(0, 0, 64, 64);
}

TDLabel::~TDLabel() = default;

void TDLabel::SetCaption(const std::string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  SetText(Value);
  Invalidate();
}

void TDLabel::SetBevelWidth(int Value) { Change(FBevelWidth, Value < 1 ? 1 : Value); }
void TDLabel::SetBorderWidth(int Value) { Change(FBorderWidth, Value < 0 ? 0 : Value); }

TWinControl* TDLabel::FocusControl() const { return FromHandle(FFocusControl); }
void TDLabel::SetFocusControl(TWinControl* Value) { FFocusControl = Value ? Value->Handle() : nullptr; }

bool TDLabel::FocusTargetReady() const {
  return FFocusControl && IsWindowVisible(FFocusControl) && IsWindowEnabled(FFocusControl);
}

unsigned TDLabel::DialogCode(unsigned Key) {
  // As a button the dialog manager sends it BM_CLICK on its accelerator.
  return FocusTargetReady() ? DLGC_BUTTON : 0;
}

// Area has inclusive edges while the text routine gets exclusive ones, hence the added 1 on the
// right and bottom.
void TDLabel::DrawCaption(TDBitmap& Into, const TDRect& Area) {
  TCanvas& canvas = BitmapCanvas(Into);
  canvas.Font.AssignHandle(Font());
  canvas.Font.Color = FFontColor;
  canvas.Brush.Style = bsClear;
  DrawTextRect(canvas, {Area.Left, Area.Top, Area.Right + 1, Area.Bottom + 1}, FAlignment, FLayout, FCaption, FWordWrap,
               FFontShadow);
}

void TDLabel::Render() {
  TDWinControl::Render();
  TDBitmap& bitmap = *Bitmap();
  if (bitmap.Empty()) return;
  const int w = bitmap.Width(), h = bitmap.Height();
  TDRect r{0, 0, w - 1, h - 1};
  if (FBorderStyle == TBorderStyle::bsSingle) {
    bitmap.BorderAll(clBtnShadow, clBtnHighlight, 1, ef16);
    bitmap.Border(1, 1, w - 2, h - 2, cl3DDkShadow, cl3DLight, 1, ef16);
    Inset(r, 2);
  }
  // Draws one bevel and moves r inside it, so the next layer starts where this one ends. A lowered
  // cut puts the shadow at the top left; bvRaised and bvSpace both take the raised colours.
  auto bevel = [&](TBevelCut Cut) {
    if (Cut == bvNone) return;
    const bool lowered = Cut == bvLowered;
    bitmap.Border(r.Left, r.Top, r.Right, r.Bottom, lowered ? clBtnShadow : clBtnHighlight,
                  lowered ? clBtnHighlight : clBtnShadow, FBevelWidth, ef16);
    Inset(r, FBevelWidth);
  };
  bevel(FBevelOuter);
  if (Color != clNone)
    for (int i = 0; i < FBorderWidth; ++i)
      bitmap.Outline(r.Left + i, r.Top + i, r.Right - i, r.Bottom - i, Color, ef16);
  // The inset happens even for clNone, so an unpainted border still takes up its room.
  Inset(r, FBorderWidth);
  bevel(FBevelInner);
  if (Color != clNone) {
    const TColor light = Lighter(Color), dark = Darker(Color);
    bitmap.Gradient(r.Left, r.Top, r.Right, r.Bottom, 12, {light, dark, light, dark}, 3, ef16, 0);
  }
  if (FDispl.Enabled()) {
    DrawDispl(bitmap, r.Left, r.Top, r.Right, r.Bottom, FCaption, FDispl);
    return;
  }
  if (FCaption.empty() || FFontEffect == ef00) return;
  Inset(r, 1);
  // Unturned, fully opaque text needs no layer and is drawn straight onto the gradient.
  if (FFontAngle == 0 && FFontEffect == ef16) {
    DrawCaption(bitmap, r);
    return;
  }
  // The text on a layer whose background is a key colour, then blended or turned.
  TColor key = Color != clNone ? ColorToRGB(Color) : RGB(131, 130, 129);
  // Text in the key colour would vanish with the background, so the lowest bit is flipped to make
  // the two differ by one step of red.
  if (key == ColorToRGB(FFontColor)) key ^= 1;
  TDBitmap layer;
  // The layer is as large as the whole label, so r holds for it unchanged and it can be laid on at
  // 0, 0.
  layer.SetSize(w, h, key);
  if (layer.Empty()) return;
  DrawCaption(layer, r);
  layer.Transparent = true;
  layer.TransparentColor = key;
  if (FFontAngle != 0)
    bitmap.RotateDraw(&layer, 0, FFontEffect, FFontAngle);
  else
    bitmap.DrawBitmap(0, 0, &layer, FFontEffect);
}

TLResult TDLabel::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A click leaves the focus where it is.
      FPressed = true;
      SetCapture();
      return 0;
    case WM_LBUTTONUP: {
      // A button released without a press on the label, or after the capture was lost, is no
      // click.
      if (!FPressed) return 0;
      FPressed = false;
      ReleaseCapture();
      // With the capture held the mouse may be left of or above the label. The cast to short keeps
      // such coordinates negative, so 65535 reads as -1 and fails the client test.
      const POINT p{static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))};
      RECT client;
      GetClientRect(Handle(), &client);
      if (PtInRect(&client, p) && OnClick) OnClick(this);
      return 0;
    }
    case BM_CLICK:
      if (FocusTargetReady()) ::SetFocus(FFocusControl);
      return 0;
    default: return TDWinControl::WndProc(Msg, WParam, LParam);
  }
}
