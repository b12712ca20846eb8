/*
 * Draws a bitmap-backed view of zoomable content with its own scroll bars, and turns mouse, wheel
 * and keys into scrolling and zooming. UpdateScrollState derives the zoomed size, the bars and the
 * offset limits from the content rectangle, zoom and client size; Render then has OnFill draw the
 * content, places the thumbs and paints the bars over it. Scrolling input ends in ScrollTo, which
 * clamps the offset and asks for a repaint. HitTest uses the bar geometry left by
 * UpdateBarGeometry, so that must follow UpdateScrollState. FPressedArea and FHotArea carry the
 * mouse state between messages, and a timer drives the repeat of a held arrow or track.
 */
#include "kit/uDImage.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "config/uDIniFile.h"
#include "diag/uMsg.h"
#include "kit/uDrawText.h"
#include "platform/uClock.h"
#include "text/uOutputFormat.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uClipboard.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uHandles.h"

namespace {

constexpr unsigned RepeatTimer = 1;
// Pixels scrolled by one arrow step, one arrow key or one wheel line.
constexpr int LineStep = 24;
// Both in milliseconds, the unit of TickCount and SetTimer.
constexpr uint64_t FirstRepeatDelay = 400, RepeatInterval = 40;
// Moves smaller than this after a press (or before any) are not yet a drag.
constexpr int DragThreshold = 8;

// Rounds halves to even and saturates to the int range (NaN gives 0).
int RoundSaturated(double Value) {
  if (std::isnan(Value)) return 0;
  const double r = std::nearbyint(Value);
  // The limits are tested before the cast, because converting a double outside the int range is
  // undefined.
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

int Saturate(int64_t Value) {
  return static_cast<int>(std::clamp<int64_t>(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A ÷ B of a 64-bit product, rounded half away from zero; 0 without a divisor.
int ProductDiv(int64_t A, int64_t B, int64_t Divisor) {
  if (Divisor == 0) return 0;
  return Saturate(RoundDiv(A * B, Divisor));
}

// The test is written as Value > 0 so that NaN fails it too and gives 1.0, as zero and negative
// values do.
double BoundedZoom(double Value) { return Value > 0 ? std::clamp(Value, MinZoom, MaxZoom) : 1.0; }

// Right and Bottom belong to the content: 0..99 is 100 pixels wide, and a rectangle with Right one
// below Left is empty with width 0.
int ContentWidth(const TDRect& R) { return R.Right - R.Left + 1; }
int ContentHeight(const TDRect& R) { return R.Bottom - R.Top + 1; }

// The offset change that brings First..Last into a view of Size pixels at Offset.
int IntoViewDelta(int First, int Last, int Offset, int Size) {
  // A range that sticks out at both ends already fills the view, so moving would gain nothing.
  if (First < Offset && Last > Offset + Size) return 0;
  if (First >= Offset && Last < Offset + Size) return 0;
  // Takes the shorter of the two moves. With Offset 100 and Size 50 the view shows 100..149; for
  // the range 160..170 toFirst is 60 and toLast is 21, so the result 21 moves the view to
  // 121..170.
  const int toFirst = First - Offset, toLast = Last - (Offset + Size - 1);
  return std::abs(toFirst) < std::abs(toLast) ? toFirst : toLast;
}

const TGradientColors HotThumb = {RGB(253, 255, 255), RGB(185, 218, 251), RGB(253, 255, 255), RGB(185, 218, 251)};
const TGradientColors PlainThumb = {RGB(214, 230, 255), RGB(174, 195, 241), RGB(214, 230, 255), RGB(174, 195, 241)};
constexpr TColor GripColour = RGB(238, 244, 254);

}  // namespace

TDImage::TDImage(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TDWinControl(Owner, Parent, std::move(Name)) {
  FBarWidth = GetSystemMetrics(SM_CXVSCROLL);
  FBarHeight = GetSystemMetrics(SM_CYHSCROLL);
  Color = clAppWorkSpace;
  // Without this a dialog would use the arrow keys to move the focus and KeyDown would not get
  // them.
  WantKeys = DLGC_WANTARROWS;
}

TDImage::~TDImage() {
  if (HandleAllocated()) KillTimer(Handle(), RepeatTimer);
}

// Properties

void TDImage::SetZoom(double Value) {
  // Bounded before the comparison, so an out-of-range value that ends at the current zoom causes
  // no repaint. Unlike ZoomCentered this keeps the offsets as they are and does not call
  // OnZoomChange; the next Render clamps them.
  Value = BoundedZoom(Value);
  if (Value == FZoom) return;
  FZoom = Value;
  UpdateScrollState();
  Invalidate();
}

void TDImage::SetDisplayMode(TDisplayMode Value) {
  if (Value == FDisplayMode) return;
  FDisplayMode = Value;
  ApplyDisplayMode();
}

void TDImage::SetHotTrack(bool Value) {
  FHotTrack = Value;
  Invalidate();
}

void TDImage::SetNormalCursor(TCursor Value) {
  if (Value == FNormalCursor) return;
  FNormalCursor = Value;
  UpdateCursor();
}

// Only the scroll state follows the new rectangle; no repaint is requested here, and the offsets
// stay unclamped until the next Render or ScrollTo.
void TDImage::SetContentRect(const TDRect& R) {
  if (R == FContentRect) return;
  FContentRect = R;
  UpdateScrollState();
}

// Scroll state

void TDImage::UpdateScrollState() {
  FZoomedWidth = RoundSaturated(ContentWidth(FContentRect) * FZoom);
  FZoomedHeight = RoundSaturated(ContentHeight(FContentRect) * FZoom);
  // The client size is what the buffer gets at the next render.
  const int W = Width(), H = Height();
  // The value 2 is an interim "only if a vertical bar takes its width"; the branches below settle
  // it to 0 or 1. With a 200 x 100 client and bars of 17, content of 190 x 150 gives 2 here, then
  // the vertical bar is needed and the 2 becomes 1, leaving 183 x 83 visible. Content of 190 x 90
  // also gives 2, but fits once both bars are dropped.
  FHorzBar = W < FZoomedWidth ? 1 : FZoomedWidth > W - FBarWidth ? 2 : 0;
  if (H < FZoomedHeight) {
    FVertBar = 1;
    if (FHorzBar == 2) FHorzBar = 1;
  } else if (FZoomedHeight > H - FBarHeight) {
    // Fits only without a horizontal bar.
    if (FHorzBar == 1) {
      // The horizontal bar is certain here and takes the height the content would have needed, so
      // a vertical bar becomes necessary as well.
      FVertBar = 1;
    } else {
      FVertBar = 0;
      FHorzBar = 0;
    }
  } else {
    FVertBar = 0;
    if (FHorzBar == 2) FHorzBar = 0;
  }
  FVisibleWidth = W - FVertBar * FBarWidth;
  FVisibleHeight = H - (FHorzBar == 1 ? FBarHeight : 0);
  // Negative when the content is smaller than the view. The users of these limits therefore apply
  // the minimum first and the maximum with 0 last, which gives offset 0; std::clamp would be
  // undefined with its bounds reversed.
  FMaxOffsetX = Saturate(int64_t(FZoomedWidth) - FVisibleWidth);
  FMaxOffsetY = Saturate(int64_t(FZoomedHeight) - FVisibleHeight);
}

// The way to scroll from input: any int is accepted, the result lies in 0..maximum, and a repaint
// is requested only when the offset really changes. The limits must already match the current zoom
// and content.
void TDImage::ScrollTo(int X, int Y) {
  X = std::max(std::min(X, FMaxOffsetX), 0);
  Y = std::max(std::min(Y, FMaxOffsetY), 0);
  if (X == FOffsetX && Y == FOffsetY) return;
  FOffsetX = X;
  FOffsetY = Y;
  Invalidate();
}

void TDImage::ScrollIntoView(const TDRect& R) {
  ScrollTo(Saturate(int64_t(FOffsetX) + IntoViewDelta(R.Left, R.Right, FOffsetX, FVisibleWidth)),
           Saturate(int64_t(FOffsetY) + IntoViewDelta(R.Top, R.Bottom, FOffsetY, FVisibleHeight)));
}

// Positive N goes down or right, negative up or left. The sums are made in 64 bits and saturated,
// so a large N ends at the edge instead of wrapping around.
void TDImage::PageVert(int N) { ScrollTo(FOffsetX, Saturate(FOffsetY + int64_t(N) * FVisibleHeight)); }
void TDImage::PageHorz(int N) { ScrollTo(Saturate(FOffsetX + int64_t(N) * FVisibleWidth), FOffsetY); }
void TDImage::LineVert(int N) { ScrollTo(FOffsetX, Saturate(FOffsetY + int64_t(N) * LineStep)); }
void TDImage::LineHorz(int N) { ScrollTo(Saturate(FOffsetX + int64_t(N) * LineStep), FOffsetY); }
void TDImage::ScrollHome() { ScrollTo(FOffsetX, 0); }
void TDImage::ScrollEnd() { ScrollTo(FOffsetX, FMaxOffsetY); }

TImageHit TDImage::HitTest(int X, int Y) const {
  // Points outside the bitmap count as content, and so does the corner square between two visible
  // bars, since it lies past the length of both. The thumb positions are those of the last
  // UpdateBarGeometry, not necessarily those of the current offset.
  const int W = Bitmap()->Width(), H = Bitmap()->Height();
  if (X < 0 || X >= W || Y < 0 || Y >= H) return ihContent;
  TImageHit hit = ihContent;
  if (FVertBar == 1 && X + FBarWidth > W) {
    if (Y < FBarHeight)
      hit = ihUpArrow;
    else if (Y < FVertThumbFirst)
      hit = ihPageUp;
    else if (Y <= FVertThumbLast)
      hit = ihVertThumb;
    else if (Y < FVertBarLength - FBarHeight)
      hit = ihPageDown;
    else if (Y < FVertBarLength)
      hit = ihDownArrow;
  }
  if (FHorzBar != 0 && Y + FBarHeight > H) {
    if (X < FBarWidth)
      hit = ihLeftArrow;
    else if (X < FHorzThumbFirst)
      hit = ihPageLeft;
    else if (X <= FHorzThumbLast)
      hit = ihHorzThumb;
    else if (X < FHorzBarLength - FBarWidth)
      hit = ihPageRight;
    else if (X < FHorzBarLength)
      hit = ihRightArrow;
  }
  return hit;
}

// Zoom

void TDImage::ZoomCentered(double Value) {
  Value = BoundedZoom(Value);
  // Render applies the display mode on each pass, so this return also keeps an unchanged fit from
  // recomputing the offsets and calling OnZoomChange again.
  if (Value == FZoom) return;
  // Keeps the content point in the middle of the view where it is. With offset 100, 200 visible
  // pixels and zoom 1, the centre is content pixel 200; at zoom 2 that pixel lies at 400, so the
  // offset becomes 400 - 100 = 300.
  FOffsetX = RoundSaturated(Value * (FOffsetX + FVisibleWidth / 2.0) / FZoom - FVisibleWidth / 2.0);
  FOffsetY = RoundSaturated(Value * (FOffsetY + FVisibleHeight / 2.0) / FZoom - FVisibleHeight / 2.0);
  FZoom = Value;
  // Clamp with the maxima of the new zoom: the old ones would pull a view
  // near the right or bottom edge away from its centre when zooming in.
  UpdateScrollState();
  FOffsetX = std::max(std::min(FOffsetX, FMaxOffsetX), 0);
  FOffsetY = std::max(std::min(FOffsetY, FMaxOffsetY), 0);
  if (OnZoomChange) OnZoomChange(this);
}

void TDImage::ApplyDisplayMode() {
  const int w = ContentWidth(FContentRect), h = ContentHeight(FContentRect);
  switch (FDisplayMode) {
    case dmFitImage:
      // The whole client size is used because a fitted image needs no bars. The smaller ratio
      // wins: content of 400 x 100 in a 200 x 200 client gives min(2, 0.5) = 0.5.
      if (w > 0 && h > 0) ZoomCentered(std::min(double(Height()) / h, double(Width()) / w));
      break;
    case dmFitWidth:
      // Uses the width left beside a vertical bar, so the result depends on the last
      // UpdateScrollState.
      if (w != 0) ZoomCentered(double(FVisibleWidth) / w);
      break;
    case dmFitHeight:
      if (h != 0) ZoomCentered(double(FVisibleHeight) / h);
      break;
    case dmCustom: break;
  }
}

// Drawing

void TDImage::Render() {
  // The offsets are clamped here because SetZoom, SetContentRect and RWOptions can leave them
  // beyond the limits, and OnFill is to see a valid view.
  UpdateScrollState();
  FOffsetX = std::max(std::min(FOffsetX, FMaxOffsetX), 0);
  FOffsetY = std::max(std::min(FOffsetY, FMaxOffsetY), 0);
  TDWinControl::Render();
  ApplyDisplayMode();
  // An exception from the handler is reported and drawing goes on, so the bars still appear and
  // remain usable.
  if (OnFill) {
    try {
      OnFill(this);
    } catch (const std::exception& E) {
      ExceptionMsg(E, this);
    }
  }
  // The display mode or the handler may have changed the zoom or the content, so the state is
  // derived again before the thumbs are placed. The bars come last because they lie on top of the
  // content in the same bitmap.
  UpdateScrollState();
  UpdateBarGeometry();
  DrawHorzBar();
  DrawVertBar();
  if (DrawFPS) DrawFrameRate();
}

void TDImage::UpdateBarGeometry() {
  // A length of 0 means no bar is drawn, which also covers a view too short to hold both arrows.
  if (FZoomedWidth <= 0 || FHorzBar != 1 || 2 * FBarHeight >= FVisibleWidth) {
    FHorzBarLength = FHorzThumbFirst = FHorzThumbLast = 0;
  } else {
    // The thumb takes the same share of the track as the view does of the content. With 200
    // visible of 400 pixels and arrows of 17, the track is 166 and the thumb 83; at offset 100 of
    // at most 200 it starts at 41.5, rounded to 42, plus 17, so it covers 59..141. The lower limit
    // keeps a thumb for very long content large enough to grab.
    const int track = FVisibleWidth - 2 * FBarWidth;
    const int thumb = std::max(Saturate(int64_t(FVisibleWidth) * track / FZoomedWidth), FBarHeight / 2);
    FHorzBarLength = FVisibleWidth;
    FHorzThumbFirst = ProductDiv(track - thumb, FOffsetX, FMaxOffsetX) + FBarWidth;
    FHorzThumbLast = FHorzThumbFirst + thumb - 1;
  }
  if (FZoomedHeight <= 0 || FVertBar != 1 || 2 * FBarWidth >= FVisibleHeight) {
    FVertBarLength = FVertThumbFirst = FVertThumbLast = 0;
  } else {
    // UpdateScrollState sets FVertBar only when the zoomed height exceeds the visible height, so
    // FMaxOffsetY is at least 1 and can be divided by below.
    const int track = FVisibleHeight - 2 * FBarHeight;
    const int thumb = std::max(Saturate(int64_t(FVisibleHeight) * track / FZoomedHeight), FBarWidth / 2);
    FVertBarLength = FVisibleHeight;
    // Truncated, unlike the horizontal thumb.
    FVertThumbFirst = Saturate(int64_t(track - thumb) * FOffsetY / FMaxOffsetY) + FBarHeight;
    FVertThumbLast = FVertThumbFirst + thumb - 1;
  }
}

void TDImage::DrawHorzBar() {
  if (FHorzBarLength == 0) return;
  TDBitmap& b = *Bitmap();
  const int H = b.Height();
  const int top = H - FBarHeight, bottom = H - 1;
  b.ArrowButton(0, top, FBarWidth - 1, bottom, FPressedArea == ihLeftArrow, FHotTrack && FHotArea == ihLeftArrow, 1,
                ef14);
  b.ArrowButton(FVisibleWidth - FBarWidth, top, FVisibleWidth - 1, bottom, FPressedArea == ihRightArrow,
                FHotTrack && FHotArea == ihRightArrow, 3, ef14);
  const int F = FHorzThumbFirst, E = FHorzThumbLast;

  // A dragged thumb swaps its light and dark edges and so looks pressed in.
  const bool dragged = FPressedArea == ihHorzThumb;
  b.Border(F, top + 1, E, bottom - 1, dragged ? cl3DDkShadow : clBtnHighlight, dragged ? clBtnHighlight : cl3DDkShadow,
           1, ef14);
  const bool hot = FHotTrack && FHotArea == ihHorzThumb && !FLeftDown;
  b.Gradient(F + 1, top + 2, E - 1, bottom - 2, 12, hot ? HotThumb : PlainThumb, 3, ef14, 0);
  // Three grip marks around the middle of the thumb, scaled with the bar. For a bar height of 24
  // they are 4 pixels apart.
  for (int s = -1; s <= 1; ++s) {
    const int x = s * RoundDiv(FBarHeight, 6) + (F + E) / 2 - RoundDiv(FBarHeight, 24);
    b.Box(x, top + 4, x + RoundDiv(FBarHeight, 12), H - 4, GripColour, ef16);
  }

  auto trackPart = [&](int From, int To, bool Pressed) {
    // At offset 0 the thumb touches the left arrow and the part before it runs from FBarWidth to
    // FBarWidth - 1, which is empty.
    if (To < From) return;
    b.Line(From, top, To, top, Darker(clScrollBar), ef12);
    b.Line(From, bottom, To, bottom, Lighter(clScrollBar), ef12);
    b.Bar(From, top + 1, To, bottom - 1, Pressed ? clHighlight : clScrollBar, ef12);
  };
  trackPart(FBarWidth, F - 1, FPressedArea == ihPageLeft);
  trackPart(E + 1, FVisibleWidth - FBarWidth - 1, FPressedArea == ihPageRight);
}

void TDImage::DrawVertBar() {
  if (FVertBarLength == 0) return;
  TDBitmap& b = *Bitmap();
  const int W = b.Width();
  const int left = W - FBarWidth, right = W - 1;
  if (0 <= left && left < W - 1) {
    b.ArrowButton(left, 0, right, FBarHeight - 1, FPressedArea == ihUpArrow, FHotTrack && FHotArea == ihUpArrow, 0,
                  ef14);
    b.ArrowButton(left, FVisibleHeight - FBarHeight, right, FVisibleHeight - 1, FPressedArea == ihDownArrow,
                  FHotTrack && FHotArea == ihDownArrow, 2, ef14);
  }
  const int F = FVertThumbFirst, E = FVertThumbLast;

  const bool dragged = FPressedArea == ihVertThumb;
  b.Border(left + 1, F, right - 1, E, dragged ? cl3DDkShadow : clBtnHighlight, dragged ? clBtnHighlight : cl3DDkShadow,
           1, ef14);
  // While the left button is down the hot look is held back, so a drag that passes over the thumb
  // does not light it up.
  const bool hot = FHotTrack && FHotArea == ihVertThumb && !FLeftDown;
  b.Gradient(left + 2, F + 1, right - 2, E - 1, 12, hot ? HotThumb : PlainThumb, 3, ef14, 0);
  for (int s = -1; s <= 1; ++s) {
    const int y = s * RoundDiv(FBarWidth, 6) + (F + E) / 2 - RoundDiv(FBarWidth, 24);
    b.Box(left + 4, y, W - 4, y + RoundDiv(FBarWidth, 12), GripColour, ef16);
  }

  auto trackPart = [&](int From, int To, bool Pressed) {
    if (To < From) return;
    b.Line(left, From, left, To, Darker(clScrollBar), ef12);
    b.Line(right, From, right, To, Lighter(clScrollBar), ef12);
    b.Bar(left + 1, From, right - 1, To, Pressed ? clHighlight : clScrollBar, ef12);
  };
  trackPart(FBarHeight, F - 1, FPressedArea == ihPageUp);
  trackPart(E + 1, FVisibleHeight - FBarHeight - 1, FPressedArea == ihPageDown);
}

void TDImage::DrawFrameRate() {
  ++FFrames;
  const uint64_t now = TickCount();
  if (FFrameTick == 0) FFrameTick = now;
  const uint64_t elapsed = now - FFrameTick;
  if (elapsed >= 1000) {
    // Kept in thousandths of a frame per second: 30 frames in 1000 ms give 30 * 1000000 / 1000 =
    // 30000, shown with three decimals as 30. Until the first second has passed the rate is 0 and
    // nothing is drawn.
    FFrameRate = Saturate(RoundDiv(int64_t(FFrames) * 1000000, int64_t(elapsed)));
    FFrames = 0;
    FFrameTick = now;
  }
  if (FFrameRate == 0 || Bitmap()->Empty()) return;
  TCanvas& canvas = BitmapCanvas(*Bitmap());
  // The canvas belongs to the bitmap that other drawing uses too, so its font is put back at the
  // end.
  const TFont saved = canvas.Font;
  canvas.Font.Color = clWindowText;
  canvas.Font.Height = -std::clamp(std::min(Width(), Height()) / 4, 8, 11);
  canvas.Brush.Style = bsClear;
  // Frames per second with three decimals.
  DrawTextRect(canvas, TRect{2, 2, Width() - 3, Height() - 3}, taRightJustify, tlTop, NumberText(3, 2, FFrameRate),
               false, ShadowDepth(canvas));
  canvas.Font = saved;
}

void TDImage::CopyToClipboard() {
  if (Bitmap()->Empty()) return;
  // Brings the bitmap up to date first; otherwise a scroll or zoom not yet painted would be
  // missing from the copy. The copy is of the whole buffer, so visible scroll bars are part of it.
  if (NeedRender) Render();
  TOwnedBitmap copy(CopyToBitmap(*Bitmap()));
  if (copy) ClipboardSetBitmap(copy.Get());
}

const TEnumType DisplayModeType{DisplayModeTypeName, DisplayModeNames};

void TDImage::RWOptions(TDIniFile& Ini, bool Save) {
  const std::string section = OptionsSection();
  double zoom = Save ? FZoom : 1.0;
  Ini.RWFloat(section, "Zoom", zoom, Save);
  // A zoom of 0 or below shows nothing; such a value can only come from an edited file.
  if (!Save) SetZoom(zoom > 0 ? zoom : 1.0);
  // Offsets read are applied as they are; the next render clamps them.
  Ini.RWNum(section, "OffsetX", FOffsetX, Save);
  Ini.RWNum(section, "OffsetY", FOffsetY, Save);
  // Read straight into the field, without SetDisplayMode; the next Render applies the mode, and a
  // fitting mode then replaces the zoom read above.
  Ini.RWEnum(section, DisplayModeType, Save, FDisplayMode);
  Ini.RWBool(section, "Center", Center, Save);
  Ini.RWBool(section, "Grate", Grate, Save);
  int32_t grate = static_cast<int32_t>(GrateColor);
  Ini.RWNum(section, "GrateColor", grate, Save);
  GrateColor = static_cast<TColor>(grate);
  if (!Save) Invalidate();
}

// Mouse

void TDImage::SetHotArea(TImageHit Value) {
  if (Value == FHotArea) return;
  // Only the bars change their look with the pointer, so moves between content and outside cost no
  // repaint.
  const bool redraw = FHotTrack && (IsBarPart(Value) || IsBarPart(FHotArea));
  FHotArea = Value;
  if (redraw) Invalidate();
}

void TDImage::MouseDown(TMouseButton Button, unsigned Shift, int X, int Y) {
  FShift = Shift;
  // The press point is in client coordinates, except in a content drag, where it is replaced below
  // by a point in content coordinates.
  FPressX = FLastX = X;
  FPressY = FLastY = Y;
  FMoved = false;
  if (Button == mbRight) {
    FRightDown = true;
  } else if (Button == mbMiddle) {
    FMiddleDown = true;
  } else {
    FLeftDown = true;
    // Drags go on outside the control, and the release always arrives.
    SetCapture();
    const TImageHit P = HitTest(X, Y);
    const bool shift = (Shift & ssShift) != 0;
    if (shift && (P == ihHorzThumb || P == ihPageLeft || P == ihPageRight)) {
      // With Shift the view jumps to the clicked place on the bar. With a track of 166, arrows of
      // 17 and a maximum of 200, a click at X 100 gives 83 * 200 / 166 = offset 100.
      ScrollTo(ProductDiv(X - FBarWidth, FMaxOffsetX, FVisibleWidth - 2 * FBarWidth), FOffsetY);
      UpdateScrollState();
    } else if (shift && (P == ihVertThumb || P == ihPageUp || P == ihPageDown)) {
      ScrollTo(FOffsetX, ProductDiv(Y - FBarHeight, FMaxOffsetY, FVisibleHeight - 2 * FBarHeight));
      UpdateScrollState();
    } else if (P == ihContent) {
      if (SomeOffset() && (HandScroll || shift)) {
        FPressedArea = ihContent;
        // Stores the zoomed content pixel under the pointer. Pressed at X 50 with offset 100 this
        // is 150; when the pointer is at 30, MouseMove sets the offset to 150 - 30 = 120, so the
        // same pixel stays under it.
        FPressX = FOffsetX + X;
        FPressY = FOffsetY + Y;
      } else {
        FPressedArea = ihNone;
      }
    } else if (P == ihHorzThumb) {
      FPressedArea = P;
      // The offset at the start of the drag; MouseMove adds the whole distance from the press to
      // it, so rounding does not build up from move to move.
      FDragOffsetX = FOffsetX;
      Invalidate();
    } else if (P == ihVertThumb) {
      FPressedArea = P;
      FDragOffsetY = FOffsetY;
      Invalidate();
    } else if (IsBarPart(P)) {
      StartRepeat(P);
      // Arrows and track parts belong to the control itself: OnMouseDown is not called for them.
      return;
    }
  }
  UpdateCursor();
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TDImage::MouseMove(unsigned Shift, int X, int Y) {
  if (!FInside) {
    FInside = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
  if (X == FLastX && Y == FLastY) return;
  // FLastX and FLastY stay at the press point until a move gets past this line, so slow small
  // moves add up. A move of 7 pixels both ways is ignored, 8 in either direction starts the drag,
  // and from then on each change of position counts.
  if (!FMoved && std::abs(X - FLastX) < DragThreshold && std::abs(Y - FLastY) < DragThreshold) return;
  FMoved = true;
  FShift = Shift;
  bool dragging = true;
  if (FPressedArea == ihNone) {
    const TImageHit hit = HitTest(X, Y);
    dragging = !IsBarPart(hit) && (HandScroll || (Shift & ssShift)) && SomeOffset();
    SetHotArea(hit);
    if (!FLeftDown) UpdateCursor();
  } else if (FRepeatStep && (X < 0 || Y < 0 || X >= Width() || Y >= Height())) {
    // Held outside the control (the capture keeps the messages coming): as
    // when the mouse leaves, the repeat stops.
    SetHotArea(ihNone);
  }
  int x = FOffsetX, y = FOffsetY;
  bool handDrag = false;
  switch (FPressedArea) {
    case ihContent:
      if (dragging) {
        x = FPressX - X;
        y = FPressY - Y;
        handDrag = true;
      }
      break;
    case ihHorzThumb:
      // Converts thumb pixels to content pixels. With 400 zoomed pixels on a track of 166, moving
      // the thumb by 83 scrolls by 83 * 400 / 166 = 200.
      x = Saturate(int64_t(ProductDiv(X - FPressX, FZoomedWidth, FVisibleWidth - 2 * FBarWidth)) + FDragOffsetX);
      break;
    case ihVertThumb:
      y = Saturate(int64_t(ProductDiv(Y - FPressY, FZoomedHeight, FVisibleHeight - 2 * FBarHeight)) + FDragOffsetY);
      break;
    default: break;
  }
  ScrollTo(x, y);
  if (handDrag) {
    // Against an edge the content follows the pointer again at once on the way back.
    FPressX = FOffsetX + X;
    FPressY = FOffsetY + Y;
  }
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
  FLastX = X;
  FLastY = Y;
}

void TDImage::MouseUp(TMouseButton Button, unsigned Shift, int X, int Y) {
  if (Button == mbLeft) {
    FLeftDown = false;
    // Read before StopRepeat, which resets FPressedArea.
    const TImageHit was = FPressedArea;
    if (FRepeatStep) StopRepeat();
    FPressedArea = ihNone;
    if (IsBarPart(was)) Invalidate();
    // FLeftDown is already false here, so if giving up the capture leads to CaptureLost, that
    // returns at once.
    ReleaseCapture();
  } else if (Button == mbRight) {
    FRightDown = false;
  } else {
    FMiddleDown = false;
  }
  SetHotArea(HitTest(X, Y));
  FShift = Shift;
  UpdateCursor();
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TDImage::MouseLeave() {
  FInside = false;
  SetHotArea(ihNone);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TDImage::CaptureLost() {
  // Another window took the mouse in the middle of a drag: the drag ends.
  if (!FLeftDown) return;
  // Clears the same state as a release of the left button, but OnMouseUp is not called.
  FLeftDown = false;
  if (FRepeatStep) StopRepeat();
  const TImageHit was = FPressedArea;
  FPressedArea = ihNone;
  if (IsBarPart(was)) Invalidate();
  UpdateCursor();
}

// Auto-repeat of a held arrow or track: a step at once, the next 400 ms
// after the press, then one every 40 ms, until the release, until the mouse
// leaves, or until the thumb arrives under the pointer.

void TDImage::StartRepeat(TImageHit Part) {
  FPressedArea = Part;
  FHotArea = Part;
  // A value other than 0 also marks the repeat as running; MouseMove, MouseUp, CaptureLost and
  // Timer test it. Hence the minimum of 1. Vertical steps do not use the distance, as RepeatStep
  // calls LineVert and PageVert for them.
  FRepeatStep = Part == ihPageLeft || Part == ihPageRight ? std::max(FVisibleWidth, 1) : LineStep;
  // A deadline of now makes RepeatStep take the first step at once.
  FRepeatDeadline = TickCount();
  FRepeatFirst = true;
  Invalidate();
  RepeatStep();
}

void TDImage::RepeatStep() {
  const uint64_t now = TickCount();
  // Makes up for late ticks. After a press at 1000 the next deadline is 1400; a tick at 1485 takes
  // the steps due at 1400, 1440 and 1480, leaves the deadline at 1520 and waits 35 ms.
  while (FHotArea == FPressedArea && FRepeatDeadline <= now) {
    FRepeatDeadline += FRepeatFirst ? FirstRepeatDelay : RepeatInterval;
    FRepeatFirst = false;
    switch (FPressedArea) {
      case ihLeftArrow:
      case ihPageLeft: ScrollTo(Saturate(int64_t(FOffsetX) - FRepeatStep), FOffsetY); break;
      case ihRightArrow:
      case ihPageRight: ScrollTo(Saturate(int64_t(FOffsetX) + FRepeatStep), FOffsetY); break;
      case ihUpArrow: LineVert(-1); break;
      case ihDownArrow: LineVert(1); break;
      case ihPageUp: PageVert(-1); break;
      case ihPageDown: PageVert(1); break;
      default: break;
    }
    UpdateScrollState();
    // The thumb where this step puts it, so that a late tick with several
    // steps does not run past the pointer.
    UpdateBarGeometry();
    // Tests the press point, which for bar parts is still in client coordinates. Once the thumb
    // has reached it the areas differ and the loop ends.
    FHotArea = HitTest(FPressX, FPressY);
  }
  // Also reached when MouseMove or MouseLeave has changed FHotArea: the repeat ends at the next
  // tick, not at the move itself.
  if (FHotArea != FPressedArea) {
    StopRepeat();
    return;
  }
  const uint64_t wait = FRepeatDeadline > now ? FRepeatDeadline - now : 1;
  SetTimer(Handle(), RepeatTimer, static_cast<UINT>(std::clamp<uint64_t>(wait, 1, FirstRepeatDelay)), nullptr);
}

void TDImage::StopRepeat() {
  KillTimer(Handle(), RepeatTimer);
  FRepeatStep = 0;
  FPressedArea = ihNone;
  Invalidate();
}

void TDImage::Timer(unsigned Id) {
  // A timer message may already be queued when KillTimer is called; the test of FRepeatStep
  // ignores such a late one. Each timer is used for one tick, and RepeatStep sets the next with a
  // new wait.
  if (Id == RepeatTimer && FRepeatStep) {
    KillTimer(Handle(), RepeatTimer);
    // The thumb position under the pointer is that of the last paint.
    if (NeedRender) UpdateWindow(Handle());
    RepeatStep();
  }
}

void TDImage::UpdateCursor() {
  // Bars show the arrow. The hand appears only when there is something to drag, through HandScroll
  // or a held Shift; otherwise FNormalCursor applies.
  if (IsBarPart(FHotArea))
    FCursor = crArrow;
  else if ((HandScroll || (FShift & ssShift)) && SomeOffset())
    FCursor = FLeftDown ? crHandClosed : crHandOpen;
  else
    FCursor = FNormalCursor;
  // Show it now when the pointer is over the control, not at the next move.
  POINT p;
  // With the capture held the pointer may be over another window, yet the drag cursor must stay.
  if (GetCursorPos(&p) && (WindowFromPoint(p) == Handle() || HasCapture())) {
    HICON cursor = ScreenCursor(FCursor);
    ::SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
  }
}

HICON TDImage::CursorAt(int, int) { return ScreenCursor(FCursor); }

// Wheel and keys

bool TDImage::MouseWheel(int Delta, unsigned Shift, int X, int Y) {
  if (OnMouseWheel) {
    bool handled = false;
    OnMouseWheel(this, Shift, Delta, X, Y, handled);
  }
  if (Shift & ssCtrl) {
    if (EnableZoom) {
      // A fitting mode would set its own zoom again at the next Render and undo the wheel.
      FDisplayMode = dmCustom;
      // Four notches double or halve the zoom, each by a factor of about 1.19. One message is one
      // notch, whatever the size of Delta.
      const double notch = std::pow(2.0, 0.25);
      ZoomCentered(Delta > 0 ? FZoom * notch : FZoom / notch);
      Invalidate();
    }
    return true;
  }
  if (Shift & ssAlt) return true;
  UINT lines = 3;
  if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) lines = 3;
  const bool horizontal = IsHorzBarPart(FHotArea);
  // WHEEL_PAGESCROLL is the largest UINT, not a line count, so it must be caught before the
  // multiplication below.
  if ((Shift & ssShift) || lines == WHEEL_PAGESCROLL) {
    if (horizontal)
      PageHorz(-Delta / WHEEL_DELTA);
    else
      PageVert(-Delta / WHEEL_DELTA);
    return true;
  }
  // A Delta of 120 with 3 lines gives 3 steps of 24, so 72 pixels; a fine wheel sending 40 gives 1
  // step.
  const unsigned steps = static_cast<unsigned>(std::abs(Delta)) * lines / WHEEL_DELTA;
  const int direction = Delta > 0 ? -1 : 1;
  for (unsigned i = 0; i < steps; ++i) {
    if (horizontal)
      LineHorz(direction);
    else
      LineVert(direction);
  }
  return true;
}

void TDImage::KeyDown(unsigned& Key, unsigned Shift) {
  FShift = Shift;
  // Holding Shift can turn on the hand cursor, so the cursor follows the key at once, without a
  // mouse move.
  UpdateCursor();
  const unsigned modifiers = Shift & (ssShift | ssCtrl | ssAlt);
  if (modifiers == ssCtrl && Key == 'C') {
    CopyToClipboard();
  } else if (modifiers == 0) {
    switch (Key) {
      case VK_PRIOR: PageVert(-1); break;
      case VK_NEXT: PageVert(1); break;
      case VK_END: ScrollEnd(); break;
      case VK_HOME: ScrollHome(); break;
      case VK_LEFT: LineHorz(-1); break;
      case VK_UP: LineVert(-1); break;
      case VK_RIGHT: LineHorz(1); break;
      case VK_DOWN: LineVert(1); break;
      default: break;
    }
  }
  // Called after the control has handled the key itself, for keys it used as well.
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

bool TDImage::MouseHWheel(int Delta, unsigned Shift, int X, int Y) {
  // A tilt of the wheel scrolls sideways, right for a positive delta.
  UINT chars = 3;
  if (!SystemParametersInfoW(SPI_GETWHEELSCROLLCHARS, 0, &chars, 0)) chars = 3;
  // Counts as in MouseWheel: a delta of 120 with 3 characters gives 3 steps of LineStep.
  const unsigned steps = static_cast<unsigned>(std::abs(Delta)) * chars / WHEEL_DELTA;
  for (unsigned i = 0; i < steps; ++i) LineHorz(Delta > 0 ? 1 : -1);
  return true;
}

void TDImage::KeyUp(unsigned& Key, unsigned Shift) {
  FShift = Shift;
  UpdateCursor();
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

TLResult TDImage::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_MOUSEWHEEL: {
      // The wheel goes to the focus; an image control under the pointer takes it instead.
      POINT p{GET_X_LPARAM(LParam), GET_Y_LPARAM(LParam)};
      HWND under = WindowFromPoint(p);
      // The control that receives the message finds itself under the pointer, fails this test and
      // handles the wheel, so the message is not sent on in circles.
      if (under && under != Handle() && dynamic_cast<TDImage*>(TWinControl::FromHandle(under)))
        return SendMessageW(under, Msg, WParam, LParam);
      break;
    }
    default: break;
  }
  return TDWinControl::WndProc(Msg, WParam, LParam);
}
