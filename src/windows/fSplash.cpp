/*
 * A picture is composed once in the form's back bitmap (logo or gradient, then text, then border),
 * and a timer then takes the window from showing through fading to closed. FadeState and StateTick
 * hold that progress; the timer, the mouse, WM_CLOSE and HideSplash act through them. Splash
 * points to the single window and is cleared before that window is released, so later calls find
 * null or create a new one.
 */
#include "windows/fSplash.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "bitmap/uDBitmap.h"
#include "files/uProjectInfo.h"
#include "kit/uDrawText.h"
#include "platform/uClock.h"
#include "platform/uPlatformFile.h"
#include "text/uOutputFormat.h"
#include "toolkit/uApplication.h"
#include "toolkit/uCanvas.h"
#include "toolkit/uDBitmapWin.h"

namespace {

TfSplash* Splash = nullptr;

constexpr UINT_PTR FadeTimer = 1;
constexpr uint32_t ShowTime = 2000, FadeTime = 1500;
constexpr int ShownAlpha = 240;
const TColor Silver = RGB(192, 192, 192);

// Milliseconds that wrap to 0 after about 49.7 days. Differences are taken in uint32_t, so they
// stay right across the wrap: 0x10 - 0xFFFFFFF0 is 32.
uint32_t Tick() { return GetTickCount(); }

void ScreenCursorWait(bool Wait) { SetCursor(LoadCursorA(nullptr, Wait ? IDC_WAIT : IDC_ARROW)); }

// "2026-12-15 13:45:10" as a date-time value, 0 when it is none.
TDateTime ReleaseDate(const std::string& Text) {
  TDateTimeParts p;
  // A date alone is enough: "2026-12-15" fills three fields and passes, "2026-12" fills two and
  // gives 0.
  if (std::sscanf(Text.c_str(), "%d-%d-%d %d:%d:%d", &p.Year, &p.Month, &p.Day, &p.Hour, &p.Minute, &p.Second) < 3)
    return 0;
  return EncodeDateTime(p);
}

}  // namespace

// With limits of 960 x 540, a 1600 x 1200 logo is halved twice to 400 x 300, and a 100 x 50 one is
// doubled twice to 400 x 200.
TSplashFit FitSplashPicture(int W, int H, int MaxW, int MaxH) {
  TSplashFit fit{W, H, false};
  // A zero side would stay zero however often it is doubled, and the growing loop would never end.
  if (W < 1 || H < 1) return fit;
  while (fit.W > MaxW || fit.H > MaxH) {
    fit.W /= 2;
    fit.H /= 2;
    fit.Resize = true;
  }
  // A picture that had to shrink is not enlarged again, even when it is now below the minimum.
  if (fit.Resize) return fit;
  while (fit.W < 200 || fit.H < 192) {
    fit.W *= 2;
    fit.H *= 2;
    fit.Resize = true;
  }
  // Doubling a long, thin logo can overshoot: 10 x 100 grows to 320 x 3200 and comes back to 40 x
  // 400 for limits of 960 x 540.
  if (fit.Resize)
    while (fit.W > MaxW || fit.H > MaxH) {
      fit.W /= 2;
      fit.H /= 2;
    }
  return fit;
}

int SplashFadeAlpha(uint32_t T) {
  // Also keeps the unsigned FadeTime - T below from wrapping.
  if (T >= FadeTime) return 0;
  // Adding half of FadeTime rounds to the nearest step: T = 0 gives 240, T = 750 gives 120.
  return static_cast<int>(((FadeTime - T) * ShownAlpha + FadeTime / 2) / FadeTime);
}

TfSplash* SplashWindow() { return Splash; }

TfSplash::TfSplash(TComponent* Owner) : TDForm(Owner, "fSplash") {
  SetBorderIcons(0);
  SetBorderStyle(TBorderStyle::bsNone);
  SetPosition(poScreenCenter);
  SetDefaultMonitor(dmPrimary);
  Color = clBtnFace;
  SetClientSize(512, 384);
  SetBackground(baUser);
}

TfSplash::~TfSplash() {
  // A released window can be destroyed after a new splash was created, so it clears the pointer
  // only when it is still its own.
  if (Splash == this) Splash = nullptr;
}

// Works only once the window has WS_EX_LAYERED, which ShowPicture sets first.
void TfSplash::SetAlpha(int Value) {
  FAlpha = Value;
  SetLayeredWindowAttributes(Handle(), 0, static_cast<BYTE>(Value), LWA_ALPHA);
}

// Draws over the whole back bitmap at its present size, halved first if too large. A logo's size
// already fits these limits, so it is left as it is.
void TfSplash::DrawDefaultPicture(int MaxW, int MaxH) {
  TDBitmap& b = *BackBitmap();
  int w = b.Width(), h = b.Height();
  while (w > MaxW || h > MaxH) {
    w /= 2;
    h /= 2;
  }
  if (w != b.Width() || h != b.Height()) b.SetSize(w, h, clNone);
  b.Gradient(0, 0, w - 1, h - 1, 2, {clRed, RGB(0, 128, 0), clBlue, Silver}, 3, ef16, 0);
  b.Gradient(0, 0, w - 1, h - 1, 12, {clWhite, clBlack, clWhite, clBlack}, 3, ef10, 0);
}

// The text is drawn on a bitmap of its own, filled with the transparent colour, and laid over the
// picture in one step.
void TfSplash::DrawOverlay() {
  TDBitmap& b = *BackBitmap();
  const int W = b.Width(), H = b.Height();
  TDBitmap overlay;
  overlay.SetSize(W, H, Silver);
  overlay.Transparent = true;
  overlay.TransparentColor = Silver;
  TCanvas& canvas = BitmapCanvas(overlay);
  canvas.Brush.Style = bsClear;
  canvas.Font.Name = "Times New Roman";
  canvas.Font.Style = fsBold;
  canvas.Font.Height = -38;
  // Silver is the clear colour: only the raised rims show.
  EmbossText(canvas, TRect{16, 16, W - 16, H - 16},
             GetProjectInfo(piProductName) + " " + GetProjectInfo(piProductVersion), Silver, clWhite, clBlack, taCenter,
             tlCenter);
  canvas.Font.Name = "Tahoma";
  canvas.Font.Height = -16;
  const int y = H - canvas.TextHeight("W") - 9;
  const TDateTime release = ReleaseDate(GetProjectInfo(piRelease));
  if (release != 0) ShadowText(canvas, 9, y, DateText(2, release), clWhite, clNone);
  const std::string author = GetProjectInfo(piAuthor);
  if (!author.empty()) {
    const std::string line = "by " + author;
    ShadowText(canvas, W - canvas.TextWidth(line) - 10, y, line, clWhite, clNone);
  }
  b.DrawBitmap(0, 0, &overlay, ef12);
}

// Calling it again while the window is open replaces the picture and starts the two seconds anew,
// even in the middle of a fade.
void TfSplash::ShowPicture(const std::string& FileName) {
  WaitCursor = true;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The picture may take half the work area each way: 1920 x 1040 allows 960 x 520.
  const int maxW = (work.right - work.left) / 2, maxH = (work.bottom - work.top) / 2;
  TDBitmap& b = *BackBitmap();
  bool loaded = false;
  if (!FileName.empty()) {
    TDBitmap logo;
    if (logo.LoadFromFile(FileName) && !logo.Empty()) {
      const TSplashFit fit = FitSplashPicture(logo.Width(), logo.Height(), maxW, maxH);
      if (fit.Resize) logo.Resample(fit.W, fit.H);
      if (!logo.Empty()) {
        // A logo with clear pixels lies on the default picture, which
        // shows through them instead of the key colour.
        b.SetSize(0, 0, clNone);
        b.SetSize(logo.Width(), logo.Height(), clNone);
        if (logo.Transparent) DrawDefaultPicture(maxW, maxH);
        b.DrawBitmap(0, 0, &logo, ef16);
        loaded = true;
      }
    }
  }
  // An empty name, a failed load and a logo without pixels all end here.
  if (!loaded) {
    b.SetSize(0, 0, clNone);
    b.SetSize(ScaleToScreen(512), ScaleToScreen(384), clNone);
    DrawDefaultPicture(maxW, maxH);
  }
  DrawOverlay();
  b.BorderAll(clWhite, clBlack, 7, ef08);

  // The window takes the picture's size, centred in the work area.
  const int w = b.Width(), h = b.Height();
  SetWindowPos(Handle(), HWND_TOPMOST, work.left + (work.right - work.left - w) / 2,
               work.top + (work.bottom - work.top - h) / 2, w, h, SWP_NOACTIVATE);
  // Layered for the fade; a tool window, so that it stays off the taskbar.
  SetWindowLongW(Handle(), GWL_EXSTYLE, GetWindowLongW(Handle(), GWL_EXSTYLE) | WS_EX_LAYERED | WS_EX_TOOLWINDOW);
  // Before ShowWindow, because a layered window stays invisible until its attributes are set.
  SetAlpha(ShownAlpha);
  ShowWindow(Handle(), SW_SHOWNOACTIVATE);
  UpdateWindow(Handle());
  if (Application) Application->ProcessMessages();
  // Set after the pending messages: a click among them does not start the fade, and the time spent
  // painting does not shorten the showing.
  FadeState = 0;
  StateTick = Tick();
  MoveCount = 0;
  SetTimer(Handle(), FadeTimer, 40, nullptr);
}

void TfSplash::BeginFade() {
  // Without this, further clicks or mouse moves would restart the fade's clock and hold the window
  // on screen.
  if (FadeState == 1) return;
  FadeState = 1;
  StateTick = Tick();
}

void TfSplash::Timer1Timer() {
  // Windows shown meanwhile (the program's first window) are kept below:
  // Wine stacks a newly shown window over a topmost one.
  if (GetWindow(Handle(), GW_HWNDPREV))
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  const uint32_t t = Tick() - StateTick;
  if (FadeState == 0) {
    if (t >= ShowTime) BeginFade();
    return;
  }
  if (t > FadeTime) {
    FormClose();
    return;
  }
  SetAlpha(SplashFadeAlpha(t));
}

// The first move only records where the pointer is, since a window that opens under a resting
// mouse gets one too. The fade needs a distance of 16 pixels: (10, 12) gives 244 and is ignored,
// (10, 13) gives 269 and counts.
void TfSplash::FormMouseMove(int X, int Y) {
  if (MoveCount == 0) {
    MouseStartX = X;
    MouseStartY = Y;
  }
  const int dx = MouseStartX - X, dy = MouseStartY - Y;
  if (dx * dx + dy * dy >= 256) BeginFade();
  ++MoveCount;
}

void TfSplash::FormClose() {
  // Messages may still arrive between Release and the actual destruction; a second close must not
  // release again.
  if (FClosed) return;
  FClosed = true;
  ScreenCursorWait(false);
  KillTimer(Handle(), FadeTimer);
  ShowWindow(Handle(), SW_HIDE);
  BackBitmap()->SetSize(0, 0, clNone);
  // Freed once the message being handled has returned; gone for everyone now.
  if (Splash == this) Splash = nullptr;
  Release();
}

TLResult TfSplash::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_TIMER:
      if (WParam == FadeTimer) {
        Timer1Timer();
        return 0;
      }
      break;
    case WM_MOUSEMOVE: FormMouseMove(static_cast<short>(LOWORD(LParam)), static_cast<short>(HIWORD(LParam))); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: BeginFade(); return 0;
    case WM_CLOSE:
      // Closing starts the fade; the window goes when it ends.
      if (FadeState != 1)
        BeginFade();
      else
        FormClose();
      return 0;
    case WM_SETCURSOR:
      if (LOWORD(LParam) == HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, WaitCursor ? IDC_WAIT : IDC_ARROW));
        return TRUE;
      }
      break;
    // A click on the splash takes no focus from other windows but is still delivered, so it starts
    // the fade.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: break;
  }
  return TDForm::WndProc(Msg, WParam, LParam);
}

// The folder must end with its separator, as the name is simply appended. The first extension
// found wins, so Logo.png goes before Logo.bmp; with none, the name stays empty and the default
// picture is shown.
void ShowSplash(const std::string& GraphicsFolder, bool LongOperation, bool Suppressed) {
  if (Suppressed) return;
  if (LongOperation) ScreenCursorWait(true);
  std::string found;
  for (const char* ext : {"tiff", "tif", "tga", "ppm", "png", "gif", "jfif", "jpeg", "jpg", "bmp"}) {
    const std::string file = GraphicsFolder + "Logo." + ext;
    if (FileExists(file)) {
      found = file;
      break;
    }
  }
  ShowSplashPicture(found);
}

void ShowSplashPicture(const std::string& FileName) {
  // No owner: the first form the application owns becomes the main form.
  if (!Splash) Splash = new TfSplash(nullptr);
  Splash->ShowPicture(FileName);
}

void HideSplash(bool Immediately) {
  TfSplash* splash = Splash;
  if (!splash || !splash->Visible()) return;
  splash->WaitCursor = false;
  ScreenCursorWait(false);
  if (Immediately) {
    // WM_CLOSE closes outright only in the fading state; otherwise it would just begin a fade.
    splash->FadeState = 1;
    splash->StateTick = GetTickCount();
    SendMessageW(splash->Handle(), WM_CLOSE, 0, 0);
    return;
  }
  // A younger splash is left alone: its timer starts the fade when the two seconds are over.
  if (GetTickCount() - splash->StateTick >= ShowTime) splash->BeginFade();
}

void FreeSplash() {
  TfSplash* splash = Splash;
  Splash = nullptr;
  delete splash;
}
