#pragma once
// Base of the kit's self-drawn controls: a child window that draws itself
// into a TDBitmap back buffer, redraws it only after an invalidation or a
// resize, and copies it to the screen in one piece.
#include <memory>
#include <string>

#include "bitmap/uColors.h"
#include "toolkit/uControl.h"

class TDBitmap;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

class TDWinControl : public TWinControl {
 public:
  TDWinControl(TComponent* Owner, TWinControl* Parent, std::string Name);
  ~TDWinControl() override;

  TDBitmap* Bitmap() const { return FBitmap.get(); }
  bool IsFocused() const { return FIsFocused; }
  // The buffer must be redrawn before the next paint.
  bool NeedRender = true;
  // Background colour of the control.
  TColor Color = clWindow;

  // Draws the control into Bitmap; derived controls call this first.
  virtual void Render();
  void Invalidate();
  // The configuration section of the control's settings: parent's name, ".",
  // own name (own name alone without a parent).
  std::string OptionsSection() const;
  int Width() const { return ClientRect().Width(); }
  int Height() const { return ClientRect().Height(); }
  HFONT Font() const;
  void SetFont(HFONT Font) { FFont = Font; }

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  // Input, in client coordinates. Returning true from MouseWheel or
  // MouseHWheel (the wheel tilted sideways) marks the wheel as used.
  virtual void MouseDown(TMouseButton Button, unsigned Shift, int X, int Y) {}
  virtual void MouseMove(unsigned Shift, int X, int Y) {}
  virtual void MouseUp(TMouseButton Button, unsigned Shift, int X, int Y) {}
  virtual void DoubleClick(TMouseButton Button, unsigned Shift, int X, int Y) {
    MouseDown(Button, Shift | ssDouble, X, Y);
  }
  virtual bool MouseWheel(int Delta, unsigned Shift, int X, int Y) { return false; }
  virtual bool MouseHWheel(int Delta, unsigned Shift, int X, int Y) { return false; }
  virtual void MouseLeave() {}
  // Setting Key to 0 marks the key as used.
  virtual void KeyDown(unsigned& Key, unsigned Shift) {}
  virtual void KeyUp(unsigned& Key, unsigned Shift) {}
  // A typed character, byte by byte of the program's text; setting Key to 0
  // marks it as used.
  virtual void KeyPress(char& Key) {}
  virtual void Timer(unsigned Id) {}
  // Called when the control lost the mouse capture it had.
  virtual void CaptureLost() {}
  // The cursor over (X, Y); 0 keeps the arrow.
  virtual HICON CursorAt(int X, int Y) { return nullptr; }
  // The keys the control handles itself (arrows, tab ...), as WM_GETDLGCODE answers.
  unsigned WantKeys = 0;
  // The WM_GETDLGCODE answer for Key (a key down or a character): the dialog
  // manager leaves what the control wants to it. WantKeys here.
  virtual unsigned DialogCode(unsigned Key) { return WantKeys; }

  void SetCapture();
  void ReleaseCapture();
  bool HasCapture() const;

 private:
  void Paint();
  std::unique_ptr<TDBitmap> FBitmap;
  bool FIsFocused = false;
  bool FTrackingLeave = false;
  HFONT FFont = nullptr;
  TCharInput FCharInput;
};

// Stores Value in Field; true when that changed it (a setter then repaints).
template <class T>
bool ChangeValue(T& Field, const T& Value) {
  if (Field == Value) return false;
  Field = Value;
  return true;
}

// The font of windows and kit controls: the system message font at a
// character height of 11 pixels (scaled to the screen), or null when the
// system metrics cannot be read. Shared for the run.
HFONT MessageFont();
