#pragma once
// Windowed controls: a component that owns a window handle. One static window
// procedure per window class hands every message to the object's virtual
// WndProc; the object pointer is stored once in the window's user data.
#include <functional>
#include <string>

#include "toolkit/uComponent.h"
#include "toolkit/uWinTypes.h"

class TWinControl;
using TNotifyEvent = std::function<void(TComponent* Sender)>;

// Modifier keys and mouse buttons held during an input event.
enum TShiftState : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64
};
// The modifier keys held now.
unsigned KeyboardShift();
// A key went down or up in a window; setting Key to 0 marks it as used.
using TKeyEvent = std::function<void(TWinControl* Sender, unsigned& Key, unsigned Shift)>;
// The mouse moved over a window (client coordinates).
using TMouseMoveEvent = std::function<void(TWinControl* Sender, unsigned Shift, int X, int Y)>;

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
};

class TWinControl : public TComponent {
 public:
  TWinControl(TComponent* Owner, std::string Name);
  ~TWinControl() override;

  HWND Handle() const { return FHandle; }
  bool HandleAllocated() const { return FHandle != nullptr; }
  TWinControl* Parent() const { return FParent; }

  void SetBounds(int Left, int Top, int Width, int Height);
  // Place and size in design pixels (96 dpi), scaled to the screen.
  void SetDesignBounds(int Left, int Top, int Width, int Height);
  TRect BoundsRect() const;
  TRect ClientRect() const;
  void Invalidate();
  bool Visible() const;
  void SetVisible(bool Value);
  void SetFocus();
  std::string Text() const;
  void SetText(const std::string& Value);

  // The object behind a window created by the toolkit, or null.
  static TWinControl* FromHandle(HWND Wnd);
  // True while a message for this window is being handled (possibly nested):
  // the object must not be destroyed then.
  bool InMessage() const { return FNesting > 0; }
  // A message the parent got about this control (WM_COMMAND, WM_NOTIFY, WM_HSCROLL,
  // WM_DRAWITEM, WM_MEASUREITEM, WM_CTLCOLOR...), reflected to it before the
  // parent sees it. True when handled: Result is then the parent's answer.
  // The base hands WM_COMMAND to CommandNotify.
  virtual bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result);
  // A WM_COMMAND notification of this control.
  virtual bool CommandNotify(unsigned Code) { return false; }
  // The brush a child that shows its parent's background through paints
  // with; may set the brush origin of DC. The button face colour here.
  virtual HBRUSH ChildBackground(TWinControl* Child, HDC DC);

  // Seen before the window's own handling, whatever kind of window it is:
  // a form hears the keys and mouse movements of all its controls this way.
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TMouseMoveEvent OnMouseMove;

 protected:
  // Creates the window; ClassName must be registered with RegisterToolkitClass
  // (our own classes) or be a system class (then the control is subclassed).
  void CreateHandle(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle, int X, int Y,
                    int Width, int Height, HWND ParentWnd, HMENU Menu);
  // Every message of the window comes here first.
  virtual TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam);
  TLResult DefaultHandler(unsigned Msg, TWParam WParam, TLParam LParam);
  // The window is gone (WM_NCDESTROY); the handle is already forgotten.
  virtual void HandleDestroyed();

  TWinControl* FParent = nullptr;

 private:
  friend struct TWindowProcs;
  TLResult WndProcEntry(unsigned Msg, TWParam WParam, TLParam LParam);
  bool Reflect(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result);
  // The input events above; true when the handler used the key.
  bool InputEvent(unsigned Msg, TWParam WParam, TLParam LParam);
  void NotifyDestroyed();

  HWND FHandle = nullptr;
  bool FSubclassed = false;
  int FNesting = 0;
  // Control identifier for the next child window: unique among the
  // children, never one of the dialog manager's (IDOK, IDCANCEL ...).
  unsigned FNextChildId;
};

// The characters of WM_CHAR messages in the program's text. The toolkit's
// windows are Unicode windows and get UTF-16 units: a character outside the
// basic plane comes as two messages.
class TCharInput {
 public:
  // The character Unit completes, as the program's text; empty while the
  // first half of a pair waits for the second.
  std::string Add(TWParam Unit);

 private:
  unsigned FHigh = 0;
};

// Registers a window class of ours once; its window procedure dispatches to
// TWinControl::WndProc. Returns the class name.
const char* RegisterToolkitClass(const char* ClassName, unsigned ClassStyle, int BackgroundBrush);
