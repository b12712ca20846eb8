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
  // A WM_COMMAND notification of this control, reflected by its parent form.
  virtual bool CommandNotify(unsigned Code) { return false; }

 protected:
  // Creates the window; ClassName must be registered with RegisterToolkitClass
  // (our own classes) or be a system class (then the control is subclassed).
  void CreateHandle(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle,
                    int X, int Y, int Width, int Height, HWND ParentWnd, HMENU Menu);
  // Every message of the window comes here first.
  virtual TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam);
  TLResult DefaultHandler(unsigned Msg, TWParam WParam, TLParam LParam);
  // The window is gone (WM_NCDESTROY); the handle is already forgotten.
  virtual void HandleDestroyed();

  TWinControl* FParent = nullptr;

 private:
  friend struct TWindowProcs;
  TLResult WndProcEntry(unsigned Msg, TWParam WParam, TLParam LParam);
  void NotifyDestroyed();

  HWND FHandle = nullptr;
  bool FSubclassed = false;
  int FNesting = 0;
};

// Registers a window class of ours once; its window procedure dispatches to
// TWinControl::WndProc. Returns the class name.
const char* RegisterToolkitClass(const char* ClassName, unsigned ClassStyle, int BackgroundBrush);
