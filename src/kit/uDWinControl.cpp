/*
 * Turns window messages into calls of virtual input methods and keeps the control's picture in a
 * back buffer. Invalidate marks the buffer stale; the next WM_PAINT then runs Render before Paint
 * copies the buffer to the window, so several invalidations between two paints cost one redraw.
 * Keys, characters, wheel turns and cursor requests that the control leaves unused go on to
 * DefaultHandler.
 */
#include "kit/uDWinControl.h"

#include <windows.h>
#include <windowsx.h>

#include "bitmap/uDBitmap.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uForm.h"
#include "toolkit/uHandles.h"

namespace {

// Registered once, on the first call. Without CS_DBLCLKS Windows would send a second button press
// instead of the double-click messages WndProc handles.
const char* ControlClass() {
  static const char* name = RegisterToolkitClass("TkDControl", CS_DBLCLKS, -1);
  return name;
}

unsigned ShiftFromKeys(WPARAM Keys) {
  unsigned shift = KeyboardShift();
  if (Keys & MK_LBUTTON) shift |= ssLeft;
  if (Keys & MK_RBUTTON) shift |= ssRight;
  if (Keys & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

}  // namespace

// The font is made on the first call and kept; a failure is kept too, so later calls return null
// again.
HFONT MessageFont() {
  static HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return HFONT(nullptr);
    metrics.lfMessageFont.lfHeight = -ScaleToScreen(11);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}

TDWinControl::TDWinControl(TComponent* Owner, TWinControl* Parent, std::string Name)
    : TWinControl(Owner, std::move(Name)), FBitmap(std::make_unique<TDBitmap>()) {
  FParent = Parent;
  CreateHandle(ControlClass(), "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, 0, 0, 0, 0,
               Parent ? Parent->Handle() : nullptr, nullptr);
}

// Defaulted here because the header only declares TDBitmap, and unique_ptr needs the full type to
// delete it.
TDWinControl::~TDWinControl() = default;

HFONT TDWinControl::Font() const { return FFont ? FFont : MessageFont(); }

void TDWinControl::Render() {
  // Cleared before drawing, so an Invalidate during a derived Render stays pending for the next
  // paint.
  NeedRender = false;
  FBitmap->SetSize(Width(), Height(), Color);
  // Text drawn into the buffer uses the control's font.
  if (!FBitmap->Empty()) BitmapCanvas(*FBitmap).Font.AssignHandle(Font());
}

// Both steps are needed: a window repaint alone would copy the old buffer again.
void TDWinControl::Invalidate() {
  NeedRender = true;
  TWinControl::Invalidate();
}

std::string TDWinControl::OptionsSection() const { return FParent ? FParent->Name + "." + Name : Name; }

void TDWinControl::SetCapture() { ::SetCapture(Handle()); }
void TDWinControl::ReleaseCapture() {
  // Releasing unconditionally would take the capture from another window of the thread.
  if (HasCapture()) ::ReleaseCapture();
}
bool TDWinControl::HasCapture() const { return GetCapture() == Handle(); }

void TDWinControl::Paint() {
  TPaintDC paint(Handle());
  HDC dc = paint.Get();
  if (NeedRender) Render();
  if (FBitmap->Empty()) {
    RECT r;
    GetClientRect(Handle(), &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_APPWORKSPACE));
  } else {
    BlitTo(*FBitmap, dc, 0, 0);
  }
}

TLResult TDWinControl::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  // Read as signed values: with the mouse captured, positions left of or above the client area are
  // negative.
  const int x = GET_X_LPARAM(LParam), y = GET_Y_LPARAM(LParam);
  switch (Msg) {
    case WM_PAINT: Paint(); return 0;
    // Reports the background as erased; Paint covers the client area itself, which avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: Invalidate(); return 0;
    case WM_SETFOCUS:
      // Set before OnEnter runs, so that a handler already sees IsFocused as true.
      FIsFocused = true;
      Invalidate();
      if (OnEnter) OnEnter(this);
      return 0;
    case WM_KILLFOCUS:
      FIsFocused = false;
      Invalidate();
      if (OnExit) OnExit(this);
      return 0;
    case WM_GETDLGCODE: return DialogCode(static_cast<unsigned>(WParam));
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      // SetFocus sends its messages at once, so OnEnter has run by the time MouseDown is called.
      if (GetFocus() != Handle()) ::SetFocus(Handle());
      MouseDown(Msg == WM_LBUTTONDOWN   ? mbLeft
                : Msg == WM_RBUTTONDOWN ? mbRight
                                        : mbMiddle,
                ShiftFromKeys(WParam), x, y);
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      DoubleClick(Msg == WM_LBUTTONDBLCLK   ? mbLeft
                  : Msg == WM_RBUTTONDBLCLK ? mbRight
                                            : mbMiddle,
                  ShiftFromKeys(WParam) | ssDouble, x, y);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MouseUp(Msg == WM_LBUTTONUP ? mbLeft : Msg == WM_RBUTTONUP ? mbRight : mbMiddle, ShiftFromKeys(WParam), x, y);
      return 0;
    case WM_MOUSEMOVE:
      // A leave request serves for one WM_MOUSELEAVE, so it is made again on the first move after
      // it. If the request fails, the flag stays false and the next move retries.
      if (!FTrackingLeave) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, Handle(), 0};
        FTrackingLeave = TrackMouseEvent(&tme);
      }
      MouseMove(ShiftFromKeys(WParam), x, y);
      return 0;
    case WM_MOUSELEAVE:
      FTrackingLeave = false;
      MouseLeave();
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      // Wheel messages carry screen coordinates, unlike the other mouse messages here.
      POINT p{x, y};
      ScreenToClient(Handle(), &p);
      const int delta = GET_WHEEL_DELTA_WPARAM(WParam);
      const unsigned shift = ShiftFromKeys(GET_KEYSTATE_WPARAM(WParam));
      if (Msg == WM_MOUSEWHEEL ? MouseWheel(delta, shift, p.x, p.y) : MouseHWheel(delta, shift, p.x, p.y)) return 0;
      break;
    }
    case WM_CAPTURECHANGED:
      // Also reached after the control's own ReleaseCapture, since the window gaining the capture
      // is then null.
      if (reinterpret_cast<HWND>(LParam) != Handle()) CaptureLost();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(LParam) == HTCLIENT) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(Handle(), &p);
        if (HICON cursor = CursorAt(p.x, p.y)) {
          ::SetCursor(cursor);
          return TRUE;
        }
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      // Handlers change this copy. Zero ends the message; any other value leaves the original
      // WParam for DefaultHandler.
      unsigned key = static_cast<unsigned>(WParam);
      if (Msg == WM_KEYDOWN || Msg == WM_SYSKEYDOWN)
        KeyDown(key, KeyboardShift());
      else
        KeyUp(key, KeyboardShift());
      if (key == 0) return 0;
      break;
    }
    case WM_CHAR: {
      // Each byte of the character in the program's text, as a window of the
      // code page got them; used when every one was.
      const std::string text = FCharInput.Add(WParam);
      // An empty text counts as unused, so the message goes on to DefaultHandler.
      bool used = !text.empty();
      for (char c : text) {
        KeyPress(c);
        if (c != 0) used = false;
      }
      if (used) return 0;
      break;
    }
    case WM_TIMER: Timer(static_cast<unsigned>(WParam)); return 0;
    default: break;
  }
  return DefaultHandler(Msg, WParam, LParam);
}
