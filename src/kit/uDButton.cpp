/*
 * Draws an owner-drawn system button and tracks the state its look depends on. Windows asks for a
 * drawing through ReflectedMessage, which calls Draw; WndProc follows mouse, size, font and
 * enabling, and invalidates the button so that Draw runs again. Draw composes everything in
 * FBitmap and copies it out at the end, and on the way it also plays the press sound and updates
 * the tip, because both depend on what was really drawn. The picture is loaded late, the first
 * time a drawing or a width calculation needs it.
 */
#include "kit/uDButton.h"

#include <windows.h>

#include <algorithm>

#include "bitmap/uDBitmap.h"
#include "kit/uDForm.h"
#include "kit/uDWinControl.h"
#include "kit/uDrawText.h"
#include "platform/uPlatformFile.h"
#include "text/uStrings.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uForm.h"
#include "toolkit/uHint.h"
#include "toolkit/uMonitor.h"

namespace {

// Built on first use, so the hook can be set no matter in which order the program's static objects
// are initialised.
TButtonSoundHook& SoundHook() {
  static TButtonSoundHook hook;
  return hook;
}

// Frame colours of the default button, the cancel button, and a button that
// is both; plain green, red and yellow when the scheme's border colours
// cannot be told from each other or from the face.
struct TFrameColors {
  TColor Default, Cancel, Both;
};

const TFrameColors& FrameColors() {
  // The choice is made once, at the first call, and kept for the life of the program. Colours are
  // compared as RGB because two different system colour names can stand for the same colour.
  static const TFrameColors colours = [] {
    const TColor face = ColorToRGB(clBtnFace), active = ColorToRGB(clActiveBorder),
                 inactive = ColorToRGB(clInactiveBorder);
    if (face == active || face == inactive || active == inactive) return TFrameColors{clLime, clRed, clYellow};
    return TFrameColors{clActiveBorder, clInactiveBorder, MixColors(clActiveBorder, clInactiveBorder)};
  }();
  return colours;
}

// The direction of an arrow button's caption, else -1.
int ArrowDirection(const std::string& Caption) {
  static const char* const names[] = {"Up", "Left", "Down", "Right"};
  for (int i = 0; i < 4; ++i)
    if (Caption == names[i]) return i;
  return -1;
}

// Text after the slash is kept: "/..." on ButtonSysInfo becomes "Sys Info..." and then "&Sys
// Info...".
std::string PrepareCaption(const std::string& Caption, const std::string& Name) {
  std::string caption = Caption;
  if (!caption.empty() && caption[0] == '/') caption = AddSpaces(ControlKey(Name)) + caption.substr(1);
  // A caption that marks its own accelerator keeps it: two marks would make
  // two underlined letters. A picture button without caption stays so.
  if (!caption.empty() && !AcceleratorKey(caption)) caption.insert(0, "&");
  return caption;
}

}  // namespace

void SetButtonSoundHook(TButtonSoundHook Hook) { SoundHook() = std::move(Hook); }

// The base class gets an empty caption because the real one is prepared from the button's name.
// The parameter Name has been moved from by then, so the body reads this->Name.
TDButton::TDButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption)
    : TButton(Owner, Parent, std::move(Name), "", BS_OWNERDRAW), FBitmap(std::make_unique<TDBitmap>()) {
  SetFont(MessageFont());
  SetText(PrepareCaption(Caption, this->Name));
  SetDesignBounds(0, 0, 75, 25);
}

// Defined here, where TDBitmap and THint are complete types, as the unique_ptr members need for
// deleting them.
TDButton::~TDButton() = default;

void TDButton::SetCaption(const std::string& Value) {
  if (Value == Caption()) return;
  SetText(Value);
  Invalidate();
}

void TDButton::SetDown(bool Value) {
  // Set even when the state does not change, so that the next Draw sees no difference from the
  // last look and stays silent.
  FLastDrawnDown = Value;
  if (Value == FDown) return;
  FDown = Value;
  Invalidate();
}

void TDButton::SetMargin(int Value) {
  if (Value >= -1) Change(FMargin, Value);
}

void TDButton::SetGlyph(const TDBitmap* Glyph) {
  // Marks the picture as settled, so LoadGlyph does not later bring in the one from the graphics
  // folder, not even after a null Glyph.
  FGlyphLoaded = true;
  FGlyph.reset();
  if (Glyph && !Glyph->Empty()) {
    FGlyph = std::make_unique<TDBitmap>();
    FGlyph->CopyFrom(Glyph);
    FitGlyph();
  }
  Invalidate();
}

void TDButton::Click() {
  if (!Enabled()) return;
  if (AutoChange) {
    // Not through SetDown: the changed look is drawn with its sound.
    FDown = !FDown;
    Invalidate();
  }
  // FDown has already been flipped here, so a click handler that asks Down gets the new state.
  TButton::Click();
}

void TDButton::LoadGlyph() {
  // Set before the file is looked for, so a button without a picture file does not search the disk
  // at each drawing.
  FGlyphLoaded = true;
  const std::string file = FormGraphicsFolder() + "Images\\" + ControlKey(Name) + ".png";
  if (!FileExists(file)) return;
  FGlyph = std::make_unique<TDBitmap>();
  if (!FGlyph->LoadFromFile(file) || FGlyph->Empty()) FGlyph.reset();
  FitGlyph();
}

// Only shrinks, leaving 6 pixels of height free and keeping the proportions: a 64 x 32 picture on
// a button 25 high becomes 38 x 19. A button 6 pixels high or less leaves the picture as it is.
void TDButton::FitGlyph() {
  const int h = ClientRect().Height();
  if (!FGlyph || FGlyph->Height() + 6 <= h || h <= 6) return;
  const int width = std::max(1, RoundDiv(FGlyph->Width() * (h - 6), FGlyph->Height()));
  FGlyph->Resample(width, h - 6);
}

void TDButton::Resized() {
  const TRect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  // A 22 x 22 button is small and keeps square corners; one of 75 x 25 is rounded with a radius of
  // 25 / 2 = 12. Draw uses both values for its frames, so they must follow each change of size.
  FSmall = w <= 22 && h <= 22;
  FRadius = std::min(w, h) / 2;
  // The window owns the region once it is set.
  HRGN region = FSmall ? CreateRectRgn(0, 0, w + 1, h + 1) : CreateRoundRectRgn(0, 0, w + 1, h + 1, FRadius, FRadius);
  if (region && !SetWindowRgn(Handle(), region, TRUE)) DeleteObject(region);
}

void TDButton::SetHint(const std::string& Value) {
  FOwnHint = Value;
  ShowHint();
}

void TDButton::ShowHint() {
  const std::string& text = Hint();
  // The tip object is made only once there is a text. After that an empty text is passed on too,
  // so that an old tip does not remain.
  if (!FHint && text.empty()) return;
  if (!FHint) FHint = std::make_unique<THint>(Handle());
  FHint->SetText(text);
}

const std::string& TDButton::Hint() const { return FShortened ? FFullCaption : FOwnHint; }

void TDButton::PlaySound(bool Pressed) const {
  const TButtonSoundHook& hook = SoundHook();
  if (!hook) return;
  RECT r;
  GetWindowRect(Handle(), &r);
  const TRect area = WorkAreaOf(Handle());
  // The position is relative to the work area: on a monitor whose work area starts at 1920, a
  // button centred at 2020 reports X = 100.
  hook(Pressed ? 1 : 0, (r.left + r.right) / 2 - area.Left, area.Width() - 1);
}

int TDButton::CaptionMargin() {
  if (!FGlyphLoaded) LoadGlyph();
  // Only a picture at the side takes width from the caption; one 16 wide adds 6 + 16 + 2 = 24
  // pixels.
  const bool beside = FGlyph && !FGlyph->Empty() && (FLayout == blGlyphLeft || FLayout == blGlyphRight);
  // The picture's fixed distances, as DrawGlyph places it.
  return ScaleToScreen(16) + (beside ? 6 + FGlyph->Width() + 2 : 0);
}

void TDButton::DrawGlyph(TRect& Face, bool Enabled) {
  if (!FGlyphLoaded) LoadGlyph();
  if (!FGlyph || FGlyph->Empty()) return;
  // Fixed distances with a picture, whatever Margin and Spacing say.
  const int margin = 6, spacing = 2;
  const int bw = FBitmap->Width(), bh = FBitmap->Height(), pw = FGlyph->Width(), ph = FGlyph->Height();
  // Starts centred, and the layout then moves one axis to an edge and takes the picture's room
  // from Face. Without a caption the picture stays centred. With a picture 16 wide on the left, x
  // is 6 and Face.Left goes from 2 to 26.
  int x = (bw - pw + 1) / 2, y = (bh - ph + 1) / 2;
  if (!RemoveAccelerators(Caption()).empty()) {
    switch (FLayout) {
      case blGlyphLeft:
        x = margin;
        Face.Left += margin + pw + spacing;
        break;
      case blGlyphRight:
        x = bw - margin - pw;
        Face.Right -= pw + spacing;
        break;
      case blGlyphTop:
        y = margin;
        Face.Top += margin + ph + spacing;
        break;
      case blGlyphBottom:
        y = bh - margin - ph;
        Face.Bottom -= ph + spacing;
        break;
    }
  }
  FBitmap->DrawBitmap(x, y, FGlyph.get(), Enabled ? ef16 : ef04);
}

void TDButton::Draw(HDC DC, unsigned ItemState) {
  // Holding the mouse reverses the latched look, so a latched button looks raised while held. For
  // a raised toggle button, holding gives true here, but the next test puts it back to FDown;
  // after the click FDown itself is true and the new look passes.
  bool pressed = ((ItemState & ODS_SELECTED) != 0) != FDown;
  // A toggle button changes its look by clicks only, not while held.
  if (AutoChange && pressed != FDown && pressed != FLastDrawnDown) pressed = FDown;
  const TRect client = ClientRect();
  const int w = client.Width(), h = client.Height();
  FBitmap->SetSize(w, h, clBtnFace);
  // Without an area nothing is drawn, and FLastDrawnDown stays as it was, so a change of look
  // still gets its sound at the next real drawing.
  if (FBitmap->Empty()) return;
  FBitmap->BarAll(clBtnFace, ef16);
  if (pressed != FLastDrawnDown) {
    PlaySound(pressed);
    FLastDrawnDown = pressed;
  }
  const bool enabled = Enabled();

  TRect face{2, 2, w - 2, h - 2};
  if (!FSmall && BackgroundTexture()) {
    const TColor light = ScaleColor(FColor, 81920), dark = ScaleColor(FColor, 49152);
    FBitmap->Gradient(2, 2, w - 3, h - 3, 12, {light, dark, light, dark}, 3, ef16, 0);
  } else {
    FBitmap->Bar(face.Left, face.Top, face.Right - 1, face.Bottom - 1, pressed ? Lighter(FColor) : FColor, ef16);
  }
  const int shift = pressed ? 1 : 0;
  face = {face.Left + shift, face.Top + shift, face.Right + shift, face.Bottom + shift};

  TCanvas& canvas = BitmapCanvas(*FBitmap);
  auto font = reinterpret_cast<HFONT>(SendMessageW(Handle(), WM_GETFONT, 0, 0));
  canvas.Font.AssignHandle(font ? font : MessageFont());
  // Both styles are cleared first, because on a toggle button they show the state: underlined when
  // down, struck out when up.
  canvas.Font.Style &= ~(fsUnderline | fsStrikeOut);
  if (AutoChange) canvas.Font.Style |= FDown ? fsUnderline : fsStrikeOut;

  const std::string caption = Caption();
  const int arrow = ArrowDirection(RemoveAccelerators(caption));
  if (arrow >= 0) {
    FBitmap->ArrowButton(face.Left - 1, face.Top - 1, face.Right, face.Bottom, FDown, FHot && enabled, arrow, ef16);
    FShortened = false;
  } else {
    DrawGlyph(face, enabled);
    canvas.Font.Color = enabled ? FFontColor : clBtnShadow;
    canvas.Brush.Style = bsClear;
    FShortened = DrawTextRect(canvas, face, taCenter, tlCenter, caption, true, ShadowDepth(canvas));
    FFullCaption = RemoveAccelerators(caption);
  }
  // Comes after FShortened and FFullCaption are set, since Hint chooses its text by them.
  ShowHint();

  // The form is found through the top-level window, so the button may sit on a nested panel. If
  // that window is no TForm, no cancel frame is drawn.
  auto* form = dynamic_cast<TForm*>(FromHandle(GetAncestor(Handle(), GA_ROOT)));
  const bool isCancel = form && form->CancelButton() == this;
  if (ShownAsDefault() || isCancel) {
    const TFrameColors& c = FrameColors();
    canvas.FrameRoundRect({2, 2, w - 2, h - 2}, FRadius, ShownAsDefault() ? (isCancel ? c.Both : c.Default) : c.Cancel);
  }
  if (arrow < 0 && FHot && enabled) {
    const TColor glow = ScaleColor(FColor, 21504);
    if (BackgroundTexture())
      FBitmap->Gradient(0, 0, w - 1, h - 1, 12, {glow, clBlack, glow, clBlack}, 3, efAdd, 0);
    else
      FBitmap->BarAll(glow, efAdd);
  }
  // Every focused button shows it, not only the default one: the default
  // look stays with the form's default button wherever the focus is.
  if (ItemState & ODS_FOCUS) FBitmap->Bar(2, 2, w - 3, h - 3, clHighlight, ef08);
  // The two outer frames come last, so the hot light and the focus tint do not cover them.
  // Pressing swaps their colours, which makes the button look sunken.
  canvas.FrameRoundRect({0, 0, w, h}, FSmall ? 0 : FRadius + 2,
                        pressed  ? clBtnShadow
                        : FSmall ? FColor
                                 : clBtnHighlight);
  canvas.FrameRoundRect({1, 1, w - 1, h - 1}, FSmall ? 0 : FRadius,
                        pressed  ? clBtnHighlight
                        : FSmall ? FColor
                                 : clBtnShadow);
  BlitTo(*FBitmap, DC, 0, 0);
}

bool TDButton::ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) {
  switch (Msg) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(LParam);
      Draw(item->hDC, item->itemState);
      Result = TRUE;
      return true;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(LParam);
      const TRect client = ClientRect();
      item->itemWidth = static_cast<UINT>(client.Width());
      item->itemHeight = static_cast<UINT>(client.Height());
      Result = TRUE;
      return true;
    }
    default: return TButton::ReflectedMessage(Msg, WParam, LParam, Result);
  }
}

TLResult TDButton::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_LBUTTONDBLCLK:
      // The system button reports a double click of an owner-drawn button
      // instead of pressing it: here it is a second press.
      return TButton::WndProc(WM_LBUTTONDOWN, WParam, LParam);
    case WM_MOUSEMOVE:
      if (!FHot) {
        // Windows sends WM_MOUSELEAVE only on request, and one request gives one message, so it is
        // made anew each time the mouse enters. Without it FHot would stay set.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&tme);
        FHot = true;
        Invalidate();
      }
      break;
    case WM_MOUSELEAVE:
      if (FHot) {
        FHot = false;
        Invalidate();
      }
      break;
    case WM_SIZE:
      Resized();
      Invalidate();
      break;
    case WM_ENABLE:
    case WM_SETFONT: Invalidate(); break;
    default: break;
  }
  return TButton::WndProc(Msg, WParam, LParam);
}

void ArrangeButtons(std::span<TWinControl* const> Buttons, int Right, int Bottom) {
  // The window's own flag: IsWindowVisible is false on a form not shown yet.
  auto shown = [](TWinControl* B) { return B && B->Handle() && (GetWindowLongW(B->Handle(), GWL_STYLE) & WS_VISIBLE); };
  // One width for the row, wide enough for the longest caption.
  int width = ScaleToScreen(76);
  for (TWinControl* button : Buttons)
    if (auto* captioned = dynamic_cast<TStdControl*>(button); captioned && shown(button))
      width = std::max(width, captioned->CaptionFitWidth());
  int right = Right - ScaleToScreen(8);
  // Unscaled, with Right = 400 and two shown buttons 76 wide, the last spans 316 to 392 and the
  // one before it 232 to 308. Null entries are skipped like hidden ones.
  for (auto it = Buttons.rbegin(); it != Buttons.rend(); ++it) {
    if (!shown(*it)) continue;
    (*it)->SetBounds(right - width, Bottom - ScaleToScreen(32), width, ScaleToScreen(24));
    right -= width + ScaleToScreen(8);
  }
}
