#pragma once
// TDImage: a focusable self-drawn control that shows a content area of any
// size through a window of its own size. It keeps a zoom factor and a scroll
// position, draws its own scroll bars into the back buffer, scrolls by keys,
// wheel, bar clicks, thumb and hand dragging, and zooms with Ctrl + wheel.
// What lies inside the content area is drawn by the OnFill handler.
#include <array>
#include <cstdint>
#include <string_view>

#include "bitmap/uDBitmap.h"
#include "config/uEnumType.h"
#include "kit/uDWinControl.h"
#include "toolkit/uCursors.h"

class TDIniFile;

// Fit rule for the zoom; stored by name.
enum TDisplayMode : uint8_t { dmCustom, dmFitImage, dmFitWidth, dmFitHeight };
constexpr std::string_view DisplayModeTypeName = "TDisplayMode";
constexpr std::array<std::string_view, 4> DisplayModeNames = {"dmCustom", "dmFitImage", "dmFitWidth",
                                                              "dmFitHeight"};
extern const TEnumType DisplayModeType;

// The part of the control at a client point.
enum TImageHit : uint8_t {
  ihNone,       // nothing (mouse outside, or no part pressed)
  ihContent,    // the content area, or the corner between the bars
  ihHorzThumb,
  ihLeftArrow,
  ihRightArrow,
  ihPageLeft,   // horizontal track left of the thumb
  ihPageRight,
  ihVertThumb,
  ihUpArrow,
  ihDownArrow,
  ihPageUp,     // vertical track above the thumb
  ihPageDown
};
constexpr bool IsHorzBarPart(TImageHit Hit) { return Hit >= ihHorzThumb && Hit <= ihPageRight; }
constexpr bool IsBarPart(TImageHit Hit) { return Hit >= ihHorzThumb && Hit <= ihPageDown; }

// The zoom stays within these: zoomed sizes of contents of millions of rows
// or pixels still fit an int, and a zoom step of the wheel always has an end.
constexpr double MinZoom = 1.0 / 64, MaxZoom = 64.0;

class TDImage : public TDWinControl {
 public:
  TDImage(TComponent* Owner, TWinControl* Parent, std::string Name);
  ~TDImage() override;

  // Zoom, scale of the content; SetZoom is the setter (raises no event). Both
  // setters clamp to MinZoom..MaxZoom; 0, below and NaN give 1.0.
  double Zoom() const { return FZoom; }
  virtual void SetZoom(double Value);
  // Ctrl + wheel zooms.
  bool EnableZoom = false;
  TDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TDisplayMode Value);
  // Draws a frame-rate figure over the content.
  bool DrawFPS = false;
  // Left-button drag in the content scrolls it without holding Shift.
  bool HandScroll = false;
  bool HotTrack() const { return FHotTrack; }
  void SetHotTrack(bool Value);
  // The cursor shown when neither the arrow nor a hand applies.
  TCursor NormalCursor() const { return FNormalCursor; }
  void SetNormalCursor(TCursor Value);

  // Raised during Render to draw the content into Bitmap.
  TNotifyEvent OnFill;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  // Raised by ZoomCentered.
  TNotifyEvent OnZoomChange;

  // Picture settings that are only stored and restored.
  bool Center = true;
  bool Grate = false;
  TColor GrateColor = 0;

  // Content in unzoomed units, right and bottom included.
  const TDRect& ContentRect() const { return FContentRect; }
  // Stores a changed rectangle and updates the scroll state; does not repaint.
  void SetContentRect(const TDRect& R);

  // Scroll position in zoomed pixels: the content point at the client's top-left.
  int OffsetX() const { return FOffsetX; }
  int OffsetY() const { return FOffsetY; }
  int ZoomedWidth() const { return FZoomedWidth; }
  int ZoomedHeight() const { return FZoomedHeight; }
  int VisibleWidth() const { return FVisibleWidth; }
  int VisibleHeight() const { return FVisibleHeight; }
  // May be negative when the content fits.
  int MaxOffsetX() const { return FMaxOffsetX; }
  int MaxOffsetY() const { return FMaxOffsetY; }
  // System sizes of the scroll bars, read at construction.
  int BarWidth() const { return FBarWidth; }
  int BarHeight() const { return FBarHeight; }
  // 0 none, 1 shown, 2 needed only if the vertical bar is shown.
  int HorzBar() const { return FHorzBar; }
  int VertBar() const { return FVertBar; }
  TImageHit HotArea() const { return FHotArea; }
  TImageHit PressedArea() const { return FPressedArea; }
  // Bar geometry of the last render (lengths 0 when a bar was not drawn).
  int HorzBarLength() const { return FHorzBarLength; }
  int HorzThumbFirst() const { return FHorzThumbFirst; }
  int HorzThumbLast() const { return FHorzThumbLast; }
  int VertBarLength() const { return FVertBarLength; }
  int VertThumbFirst() const { return FVertThumbFirst; }
  int VertThumbLast() const { return FVertThumbLast; }

  // Clamps to 0..MaxOffset and invalidates on a real change.
  void ScrollTo(int X, int Y);
  // Scrolls the least distance that brings R (zoomed content pixels,
  // inclusive) into view.
  void ScrollIntoView(const TDRect& R);
  TImageHit HitTest(int X, int Y) const;
  void UpdateScrollState();
  // Zooms keeping the centre of the view on the same content point.
  void ZoomCentered(double Value);
  void ApplyDisplayMode();
  // The whole back buffer as a picture on the clipboard.
  void CopyToClipboard();
  // Reads or writes the view settings in the section OptionsSection.
  void RWOptions(TDIniFile& Ini, bool Save);

  void Render() override;
  virtual void PageVert(int N);
  virtual void PageHorz(int N);
  virtual void LineVert(int N);
  virtual void LineHorz(int N);
  virtual void ScrollHome();
  virtual void ScrollEnd();

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  void MouseDown(TMouseButton Button, unsigned Shift, int X, int Y) override;
  void MouseMove(unsigned Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, unsigned Shift, int X, int Y) override;
  bool MouseWheel(int Delta, unsigned Shift, int X, int Y) override;
  bool MouseHWheel(int Delta, unsigned Shift, int X, int Y) override;
  void MouseLeave() override;
  void KeyDown(unsigned& Key, unsigned Shift) override;
  void KeyUp(unsigned& Key, unsigned Shift) override;
  void Timer(unsigned Id) override;
  void CaptureLost() override;
  HICON CursorAt(int X, int Y) override;
  void UpdateCursor();

  // Events of the ordinary control, raised after the control's own handling.
  using TMouseEvent = std::function<void(TComponent* Sender, TMouseButton Button, unsigned Shift, int X, int Y)>;
  using TMouseMoveEvent = std::function<void(TComponent* Sender, unsigned Shift, int X, int Y)>;
  using TMouseWheelEvent = std::function<void(TComponent* Sender, unsigned Shift, int Delta, int X, int Y, bool& Handled)>;
  using TKeyEvent = std::function<void(TComponent* Sender, unsigned& Key, unsigned Shift)>;

 public:
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;

 private:
  // Bar lengths and thumb positions for the current offsets.
  void UpdateBarGeometry();
  void DrawHorzBar();
  void DrawVertBar();
  void DrawFrameRate();
  void StartRepeat(TImageHit Part);
  void RepeatStep();
  void StopRepeat();
  void SetHotArea(TImageHit Value);
  bool SomeOffset() const { return FMaxOffsetX > 0 || FMaxOffsetY > 0; }

  double FZoom = 1.0;
  TDisplayMode FDisplayMode = dmCustom;
  bool FHotTrack = true;
  TCursor FNormalCursor = crDefault;
  TCursor FCursor = crDefault;

  TDRect FContentRect{0, 0, 0, 0};
  int FZoomedWidth = 0, FZoomedHeight = 0;
  int FOffsetX = 0, FOffsetY = 0;
  int FBarWidth = 0, FBarHeight = 0;
  int FHorzBar = 0, FVertBar = 0;
  int FVisibleWidth = 0, FVisibleHeight = 0;
  int FMaxOffsetX = 0, FMaxOffsetY = 0;
  int FHorzBarLength = 0, FHorzThumbFirst = 0, FHorzThumbLast = 0;
  int FVertBarLength = 0, FVertThumbFirst = 0, FVertThumbLast = 0;
  TImageHit FHotArea = ihNone;
  TImageHit FPressedArea = ihNone;

  // Mouse state.
  int FPressX = 0, FPressY = 0;
  int FLastX = 0, FLastY = 0;
  bool FMoved = false;
  bool FLeftDown = false, FMiddleDown = false, FRightDown = false;
  unsigned FShift = 0;
  int FDragOffsetX = 0, FDragOffsetY = 0;
  bool FInside = false;

  // Auto-repeat of a held arrow or track.
  int FRepeatStep = 0;
  uint64_t FRepeatDeadline = 0;
  bool FRepeatFirst = true;

  // Frame rate.
  int FFrames = 0;
  uint64_t FFrameTick = 0;
  int FFrameRate = 0;
};
