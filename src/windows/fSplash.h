#pragma once
// The splash window: while the program starts, a borderless, partly
// transparent window on top shows the logo with the product name, version
// and release date. It stays at least two seconds, then fades out over one
// and a half; moving the mouse over it, a click or closing it starts the fade
// at once. There is one splash window in the program, or none.
#include <cstdint>
#include <string>

#include "kit/uDForm.h"

class TfSplash : public TDForm {
 public:
  explicit TfSplash(TComponent* Owner);
  ~TfSplash() override;

  // Builds the picture (from FileName, or the default one) and shows it.
  void ShowPicture(const std::string& FileName);
  // From showing to fading; nothing while already fading.
  void BeginFade();
  // The timer's step: the fade starts, the alpha falls, the window closes.
  void Timer1Timer();

  // 0 showing, 1 fading out.
  uint8_t FadeState = 0;
  // Tick count (ms) when the current state began.
  uint32_t StateTick = 0;
  int MouseStartX = 0, MouseStartY = 0;
  int MoveCount = 0;
  // The window's own cursor: the hourglass until the splash is asked to go.
  bool WaitCursor = true;
  // The alpha value last given to the window, 0..255.
  int Alpha() const { return FAlpha; }

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  void FormClose();
  void FormMouseMove(int X, int Y);
  void SetAlpha(int Value);
  void DrawDefaultPicture(int MaxW, int MaxH);
  void DrawOverlay();

  int FAlpha = 255;
  bool FClosed = false;
};

// The fitted size of a W x H logo on a screen whose work area allows MaxW x
// MaxH: halved while too large; else doubled while below 200 x 192 and then
// halved again while too large. Resize is true when the picture is to be
// resampled (it may end at its own size).
struct TSplashFit {
  int W = 0, H = 0;
  bool Resize = false;
};
TSplashFit FitSplashPicture(int W, int H, int MaxW, int MaxH);
// The alpha value T milliseconds into the fade: 240 falling to 0 at 1500.
int SplashFadeAlpha(uint32_t T);

// Looks for "Logo." + a picture extension in GraphicsFolder and shows the
// splash with it; nothing when Suppressed (the option is off, or the program
// starts minimised). LongOperation shows the hourglass.
void ShowSplash(const std::string& GraphicsFolder, bool LongOperation, bool Suppressed = false);
void ShowSplashPicture(const std::string& FileName);
// The splash goes: at once, or by fading once it has shown two seconds.
void HideSplash(bool Immediately);
// The splash window, or null.
TfSplash* SplashWindow();
// At the program's end: frees a splash window still there.
void FreeSplash();
