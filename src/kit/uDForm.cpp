/*
 * Gives forms a shared background, an icon, a full-screen mode and a place on the work area. The
 * background options are global: SetBackgroundOptions stores them and then walks the thread's
 * windows so that open forms follow. Each form keeps its background in FBackBitmap, which
 * UpdateBackground rebuilds when size or colour change; Paint copies it to the window, and
 * ChildBackground makes a brush of it so that children seem transparent. WndProc ties these steps
 * to the window's messages, and the free functions at the end serve forms in general.
 */
#include "kit/uDForm.h"

#include <windows.h>

#include "bitmap/uDBitmap.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "kit/uDWinControl.h"
#include "platform/win32/uWideText_win32.h"
#include "toolkit/uApplication.h"
#include "toolkit/uDBitmapWin.h"
#include "toolkit/uMonitor.h"

namespace {

bool TextureOption = true;
TColor ColorOption = clBtnFace;
std::string GraphicsFolderOption;

}  // namespace

bool BackgroundTexture() { return TextureOption; }
TColor BackgroundColor() { return ColorOption; }
namespace {

BOOL CALLBACK RepaintForm(HWND Window, LPARAM OldColour) {
  // Windows that are not a TDForm are passed over. Returning TRUE keeps the enumeration going.
  if (auto* form = dynamic_cast<TDForm*>(TWinControl::FromHandle(Window)))
    form->BackgroundOptionsChanged(static_cast<TColor>(OldColour));
  return TRUE;
}

}  // namespace

void SetBackgroundOptions(bool Texture, TColor Colour) {
  if (TextureOption == Texture && ColorOption == Colour) return;
  // The new values are stored before the forms are told, because they read them back through
  // BackgroundColor. The old colour goes along so that a form can tell whether it was using the
  // common one.
  const TColor old = ColorOption;
  TextureOption = Texture;
  ColorOption = Colour;
  // Only the main thread has windows.
  EnumThreadWindows(GetCurrentThreadId(), RepaintForm, static_cast<LPARAM>(old));
}
const std::string& FormGraphicsFolder() { return GraphicsFolderOption; }
void SetFormGraphicsFolder(const std::string& Folder) { GraphicsFolderOption = Folder; }

TDForm::TDForm(TComponent* Owner, std::string Name)
    : TForm(Owner, std::move(Name)), FBackBitmap(std::make_unique<TDBitmap>()), FLastBackgroundColor(Color) {
  Color = BackgroundColor();
  FLastBackgroundColor = Color;
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  KeepOnWorkArea();
  LoadWindowIcon();
}

TDForm::~TDForm() {
  // A form destroyed in full screen would otherwise leave the taskbar hidden.
  if (FFullScreen) ShowTaskbar(true);
}

HBRUSH TDForm::ChildBackground(TWinControl* Child, HDC DC) {
  if (!FBackBitmap || FBackBitmap->Empty()) return TForm::ChildBackground(Child, DC);
  if (!FBackBrush) FBackBrush.Reset(CreatePatternBrush(static_cast<HBITMAP>(FBackBitmap->BitmapHandle())));
  if (!FBackBrush) return TForm::ChildBackground(Child, DC);
  RECT r;
  GetWindowRect(Child->Handle(), &r);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
  // Shifts the pattern to the child's place on the form: for a child at (40, 30) the origin is
  // (-40, -30), so its first pixel shows the bitmap's pixel (40, 30). The form owns the returned
  // brush, which lasts until the next rebuild of the background.
  SetBrushOrgEx(DC, -r.left, -r.top, nullptr);
  return FBackBrush.Get();
}

void TDForm::LoadWindowIcon() {
  std::string name = this->Name;
  // Form fFindDialog looks for FindDialog.ico, while fMain takes the project's internal name.
  // Without such a file the icons stay as they are.
  if (!name.empty() && name[0] == 'f') name.erase(0, 1);
  if (name == "Main") name = GetProjectInfo(piInternalName);
  std::string file = FormGraphicsFolder() + name + ".ico";
  const std::wstring path = Wide(file);
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  // The window only borrows its icons: they are destroyed with the form.
  FBigIcon.Reset(
      static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE)));
  FSmallIcon.Reset(static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE)));
  if (FBigIcon) SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FBigIcon.Get()));
  if (FSmallIcon) SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FSmallIcon.Get()));
}

void TDForm::SetCaption(const std::string& Value) {
  if (Caption() != Value) TForm::SetCaption(Value);
}

void TDForm::SetBackground(TBackground Value) {
  if (FBackground == Value) return;
  FBackground = Value;
  UpdateBackground(true);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void TDForm::UpdateBackground(bool Force) {
  if (!FBackBitmap) return;
  if (FBackground == baNone || FBackground == baOpenGL) {
    FBackBrush.Reset();
    FBackBitmap->SetSize(0, 0, clNone);
    return;
  }
  TRect client = ClientRect();
  if (!Force && FBackBitmap->Width() == client.Width() && FBackBitmap->Height() == client.Height() &&
      Color == FLastBackgroundColor)
    return;
  // The brush was made from the old picture and has to go with it; ChildBackground makes a new one
  // when next asked.
  FBackBrush.Reset();
  FBackBitmap->SetSize(0, 0, clNone);
  FBackBitmap->SetSize(client.Width(), client.Height(), Color);
  FLastBackgroundColor = Color;
  if (FBackground == baGradient && !FBackBitmap->Empty() && BackgroundTexture())
    FBackBitmap->TextureBackground(Color, FormGraphicsFolder());
}

void TDForm::BackgroundOptionsChanged(TColor OldColour) {
  // Only a form or child that still has the old common colour follows the change; one with a
  // colour of its own keeps it. The rebuild is forced because the texture option may have changed
  // while the colour did not.
  if (Color == OldColour) Color = BackgroundColor();
  for (TComponent* c : Components())
    if (auto* control = dynamic_cast<TDWinControl*>(c)) {
      if (control->Color == OldColour) control->Color = BackgroundColor();
      control->Invalidate();
    }
  UpdateBackground(true);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
}

void TDForm::KeepOnWorkArea() {
  // A maximised window's frame lies beyond the work area on purpose; moving
  // it would push its other edge off the screen. A minimised one is not shown.
  if (IsZoomed(Handle()) || IsIconic(Handle())) return;
  TRect bounds = BoundsRect();
  TRect moved = MoveOntoWorkArea(bounds, WorkAreaOf(Handle()));
  if (moved.Left != bounds.Left || moved.Top != bounds.Top)
    SetWindowPos(Handle(), nullptr, moved.Left, moved.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sends the form its present size again, so that the WM_SIZE handling and OnResize run although
// nothing was resized.
void TDForm::Relayout() {
  TRect client = ClientRect();
  SendMessageW(Handle(), WM_SIZE, FFullScreen ? SIZE_MAXIMIZED : SIZE_RESTORED,
               MAKELPARAM(client.Width(), client.Height()));
}

void TDForm::SetFullScreen(bool Value) {
  if (FFullScreen == Value) return;
  // Set before ApplyFullScreen, whose closing Relayout reads it to report the window as maximised
  // or restored.
  FFullScreen = Value;
  TRect work = WorkAreaOf(Handle()), bounds = MonitorBoundsAt(BoundsRect());
  // A work area smaller than the monitor, such as 1920 x 1040 of 1920 x 1080, means something
  // takes space there. When both are equal the taskbar is left alone.
  bool taskbarTakesSpace =
      work.Left != bounds.Left || work.Top != bounds.Top || work.Right != bounds.Right || work.Bottom != bounds.Bottom;
  if (taskbarTakesSpace) ShowTaskbar(!Value);
  ApplyFullScreen(Value);
}

void TDForm::ApplyFullScreen(bool On) {
  HWND wnd = Handle();
  if (On) {
    // Style and placement are saved before anything is changed. WS_VISIBLE is added so that
    // putting the style back cannot hide the form.
    FSavedStyle = GetWindowLongW(wnd, GWL_STYLE) | WS_VISIBLE;
    FSavedPlacement = std::make_unique<WINDOWPLACEMENT>();
    FSavedPlacement->length = sizeof(WINDOWPLACEMENT);
    GetWindowPlacement(wnd, FSavedPlacement.get());
    SetWindowLongW(wnd, GWL_STYLE, GetWindowLongW(wnd, GWL_STYLE) & ~(WS_CAPTION | WS_THICKFRAME));
    if (GetActiveWindow() == wnd) ShowWindow(wnd, SW_MAXIMIZE);
    TRect bounds = MonitorBoundsAt(BoundsRect());
    // Covers the whole monitor, not just the work area. SWP_FRAMECHANGED is needed because Windows
    // applies a style changed by SetWindowLongW to the frame only then.
    SetWindowPos(wnd, nullptr, bounds.Left, bounds.Top, bounds.Width(), bounds.Height(),
                 SWP_NOZORDER | SWP_FRAMECHANGED);
    UpdateBackground(false);
  } else {
    SetWindowLongW(wnd, GWL_STYLE, GetWindowLongW(wnd, GWL_STYLE) | WS_CAPTION | WS_THICKFRAME);
    if (GetActiveWindow() == wnd) ShowWindow(wnd, SW_RESTORE);
    if (FSavedPlacement) {
      SetWindowLongW(wnd, GWL_STYLE, FSavedStyle);
      SetWindowPlacement(wnd, FSavedPlacement.get());
      FSavedPlacement.reset();
    }
    SetWindowPos(wnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  Relayout();
}

void TDForm::Paint() {
  TPaintDC paint(Handle());
  HDC dc = paint.Get();
  // With baUser the handler runs before the back bitmap is copied to the window; with the other
  // backgrounds it draws on top of the copy.
  if (FBackground == baUser && OnPaint) OnPaint(this, dc);
  if (FBackground != baNone) {
    UpdateBackground(false);
    BlitTo(*FBackBitmap, dc, 0, 0);
  }
  if (FBackground != baUser && OnPaint) OnPaint(this, dc);
}

TLResult TDForm::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_PAINT: Paint(); return 0;
    // Claims the erasing as done, since Paint covers the client area itself; erasing first would
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      // A hidden or minimised form does not rebuild its background, but OnResize still runs so
      // that the controls get arranged.
      if (IsWindowVisible(Handle()) && LOWORD(LParam) > 0 && HIWORD(LParam) > 0) {
        UpdateBackground(false);
        if (OnResize) OnResize(this);
        InvalidateRect(Handle(), nullptr, FALSE);
      } else if (OnResize) {
        OnResize(this);
      }
      break;
    case WM_SHOWWINDOW:
      // LParam is 0 when the form is shown by a call such as ShowWindow, and not because its owner
      // was restored.
      if (WParam && LParam == 0) {
        KeepOnWorkArea();
        Relayout();
      }
      break;
    case WM_SYSCOLORCHANGE:
      // The bitmap holds colours already resolved, so it must be filled again. The two excluded
      // kinds are left alone because a forced rebuild would wipe their picture.
      if (FBackground != baUser && FBackground != baOpenGLBitmap) UpdateBackground(true);
      break;
    default: break;
  }
  return TForm::WndProc(Msg, WParam, LParam);
}

TForm* ActiveForm() {
  HWND active = GetActiveWindow();
  // Falls back to the main form when the active window is no TForm or none of this thread's
  // windows is active; the result is null while there is no Application.
  if (auto* form = dynamic_cast<TForm*>(TWinControl::FromHandle(active))) return form;
  return Application ? Application->MainForm() : nullptr;
}

bool FormVisible(const TForm* Form) { return Form && Form->Visible(); }

void CenterForm(TForm* Form) {
  TRect own = Form->BoundsRect();
  TRect centred = Form->CenteredBounds(own.Width(), own.Height());
  SetWindowPos(Form->Handle(), nullptr, centred.Left, centred.Top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ShowAndActivate(TForm* Form) {
  if (!Form->Visible()) {
    Form->Show();
    return;
  }
  BringWindowToTop(Form->Handle());
  SetForegroundWindow(Form->Handle());
}

void ShowTaskbar(bool Show) {
  // SW_SHOWNA shows the taskbar without activating it, so the form keeps the focus.
  if (HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr)) ShowWindow(tray, Show ? SW_SHOWNA : SW_HIDE);
}

void FitComboWidth(const TForm* Form, TWinControl* Combo) {
  const TRect r = Combo->BoundsRect();
  // A drop-down combo's window height includes its list.
  int height = r.Height();
  // The rectangle comes in screen coordinates, but only its height is used, so it needs no
  // mapping. Setting the closed height instead would leave no room for the list.
  RECT dropped{};
  if (SendMessageW(Combo->Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)))
    height = dropped.bottom - dropped.top;
  Combo->SetBounds(r.Left, r.Top, Form->ClientRect().Width() - r.Left - ScaleToScreen(8), height);
}
