/*
 * Runs the life of a top-level window: creation, frame styles, first placement, modal loops and
 * dispatch of its messages. The constructor makes the window and reports it to Application; Show
 * and ShowModal then call OnShow, place the form once and use up the state that SetWindowState
 * stored. Close on a modal form only sets ModalResult, which the loop in ShowModal watches.
 * WndProc turns WM_CLOSE into Close, and Enter and Esc into presses of buttons that are kept as
 * window handles.
 */
#include "toolkit/uForm.h"

#include <windows.h>

#include <utility>

#include "toolkit/uApplication.h"
#include "toolkit/uMenu.h"
#include "toolkit/uMonitor.h"
#include "toolkit/uStdCtrls.h"

namespace {

// Head of a chain: each running ShowModal keeps the form it replaced here on its own stack.
TForm* InnermostModal = nullptr;

const char* FormClass() {
  // The static registers the window class on the first call only.
  static const char* name = RegisterToolkitClass("TkForm", CS_DBLCLKS, COLOR_BTNFACE);
  return name;
}

}  // namespace

TForm* ModalForm() { return InnermostModal; }

// MulDiv rounds to the nearest pixel: at 144 dpi, 320 becomes 480.
int ScaleToScreen(int DesignPixels) { return MulDiv(DesignPixels, ScreenPixelsPerInch(), 96); }
int ScaleToDesign(int ScreenPixels) {
  const int dpi = ScreenPixelsPerInch();
  // Adding dpi - 1 rounds up: at 144 dpi, 100 screen pixels give (9600 + 143) / 144 = 67, where
  // plain division would give 66.
  return (ScreenPixels * 96 + dpi - 1) / dpi;
}

TForm::TForm(TComponent* Owner, std::string Name) : TWinControl(Owner, std::move(Name)) {
  // Later forms are owned by the main form's window, so Windows keeps them above it and hides them
  // when it is minimised. While there is no main form the window has no owner.
  HWND owner = Application && Application->MainForm() ? Application->MainForm()->Handle() : nullptr;
  // A control parent: the dialog manager walks into it and its child containers.
  CreateHandle(FormClass(), "", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, CW_USEDEFAULT,
               CW_USEDEFAULT, ScaleToScreen(320), ScaleToScreen(240), owner, nullptr);
  // Icons from LoadIcon are shared, so the form never destroys this one.
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  if (icon) {
    SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  if (Application) Application->FormCreated(this);
}

TForm::~TForm() {
  if (Application) Application->FormDestroyed(this);
}

void TForm::ApplyStyle() {
  // Clears just the frame bits, so that bits such as WS_VISIBLE and WS_CLIPCHILDREN survive a
  // change of border. WS_OVERLAPPEDWINDOW also covers the system menu and both boxes, which are
  // added again below.
  LONG style = GetWindowLongW(Handle(), GWL_STYLE) & ~(WS_OVERLAPPEDWINDOW | WS_POPUP | WS_DLGFRAME | WS_BORDER);
  LONG ex = GetWindowLongW(Handle(), GWL_EXSTYLE) & ~(WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME);
  switch (FBorderStyle) {
    case TBorderStyle::bsNone: style |= WS_POPUP; break;
    case TBorderStyle::bsSingle: style |= WS_CAPTION | WS_BORDER; break;
    case TBorderStyle::bsSizeable: style |= WS_CAPTION | WS_THICKFRAME; break;
    case TBorderStyle::bsDialog:
      style |= WS_CAPTION;
      ex |= WS_EX_DLGMODALFRAME;
      break;
    case TBorderStyle::bsToolWindow:
      style |= WS_CAPTION;
      ex |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSizeToolWin:
      style |= WS_CAPTION | WS_THICKFRAME;
      ex |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != TBorderStyle::bsNone && (FBorderIcons & biSystemMenu)) {
    style |= WS_SYSMENU;
    // Dialog and tool windows get no minimise or maximise box, even when FBorderIcons asks for
    // them.
    if (FBorderStyle == TBorderStyle::bsSingle || FBorderStyle == TBorderStyle::bsSizeable) {
      if (FBorderIcons & biMinimize) style |= WS_MINIMIZEBOX;
      if (FBorderIcons & biMaximize) style |= WS_MAXIMIZEBOX;
    }
  }
  SetWindowLongW(Handle(), GWL_STYLE, style);
  SetWindowLongW(Handle(), GWL_EXSTYLE, ex);
  // Windows caches the frame, so new style bits need SWP_FRAMECHANGED to take effect; the other
  // flags keep place, size, order and activation.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  ApplyStyle();
}

void TForm::SetBorderIcons(unsigned Icons) {
  FBorderIcons = Icons;
  ApplyStyle();
}

void TForm::SetClientSize(int Width, int Height) {
  // AdjustWindowRectEx grows this rectangle outward by the frame, so left and top turn negative
  // and the window size is the difference of the edges. The frame comes from the current style, so
  // set the border style before the size.
  RECT r{0, 0, ScaleToScreen(Width), ScaleToScreen(Height)};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE)), FMenu != nullptr,
                     static_cast<DWORD>(GetWindowLongW(Handle(), GWL_EXSTYLE)));
  SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps to more lines takes client height: correct once for it.
  RECT client{};
  GetClientRect(Handle(), &client);
  // If the client area came out 20 pixels short, the window grows by 20.
  int missing = ScaleToScreen(Height) - client.bottom;
  if (missing > 0) {
    RECT w{};
    GetWindowRect(Handle(), &w);
    SetWindowPos(Handle(), nullptr, 0, 0, w.right - w.left, w.bottom - w.top + missing,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// SetClientSize counts a menu bar only while FMenu is set, so attach the menu before setting the
// size.
void TForm::SetMenu(TMainMenu* Menu) {
  FMenu = Menu;
  if (Menu) Menu->Window = Handle();
  ::SetMenu(Handle(), Menu ? Menu->Handle() : nullptr);
}

TWindowState TForm::WindowState() const {
  // A hidden form reports the state waiting for its next showing. With nothing waiting, the window
  // itself is asked.
  if (!IsWindowVisible(Handle()) && FShowState != wsNormal) return FShowState;
  if (IsIconic(Handle())) return wsMinimized;
  if (IsZoomed(Handle())) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState Value) {
  int cmd = Value == wsMinimized ? SW_MINIMIZE : Value == wsMaximized ? SW_MAXIMIZE : SW_RESTORE;
  // A window not shown yet takes the state when it is shown: its OnShow
  // still runs then, and a maximised one does not pop up now.
  if (IsWindowVisible(Handle()))
    ShowWindow(Handle(), cmd);
  else
    FShowState = Value;
}

namespace {

// How a window comes up in a state: minimised ones without taking the focus.
int ShowCommand(TWindowState State, HWND Window) {
  switch (State) {
    case wsMinimized: return SW_SHOWMINNOACTIVE;
    case wsMaximized: return SW_SHOWMAXIMIZED;
    // SW_SHOW would leave a minimised window minimised, hence SW_RESTORE for that case.
    default: return IsIconic(Window) ? SW_RESTORE : SW_SHOW;
  }
}

}  // namespace

TRect TForm::NormalBounds() const {
  if (!IsIconic(Handle()) && !IsZoomed(Handle())) return BoundsRect();
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(Handle(), &wp);
  TRect r{wp.rcNormalPosition.left, wp.rcNormalPosition.top, wp.rcNormalPosition.right, wp.rcNormalPosition.bottom};
  // Top-level windows other than tool windows get workspace coordinates:
  // relative to the work area, not to the screen.
  if (!(GetWindowLongW(Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
    // With a 60-pixel taskbar at the left of the primary monitor, work.Left is 60 and monitor.Left
    // 0, so a workspace left of 100 becomes 160 on the screen.
    TRect work = WorkAreaAt(r), monitor = MonitorBoundsAt(r);
    int dx = work.Left - monitor.Left, dy = work.Top - monitor.Top;
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  return r;
}

TRect TForm::CenteredBounds(int Width, int Height) const {
  // An active window that is not a form fails the cast, and the main form steps in.
  TForm* over = dynamic_cast<TForm*>(FromHandle(GetActiveWindow()));
  if (!over && Application) over = Application->MainForm();
  if (over && over != this && over->HandleAllocated()) return CenteredIn(over->NormalBounds(), Width, Height);
  return CenteredIn(WorkAreaOf(Handle()), Width, Height);
}

void TForm::ApplyPosition() {
  if (FShownOnce) return;
  // Set before the position is looked at, so the first showing uses up the chance whatever
  // FPosition says; a later SetPosition does not move the form.
  FShownOnce = true;
  TRect b = NormalBounds();
  TRect target;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      // Only dmPrimary is told apart here; the other values use the monitor that holds the form.
      target =
          CenteredIn(FDefaultMonitor == dmPrimary ? PrimaryWorkArea() : WorkAreaOf(Handle()), b.Width(), b.Height());
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: target = CenteredBounds(b.Width(), b.Height()); break;
    default: return;
  }
  SetBounds(target.Left, target.Top, target.Width(), target.Height());
}

void TForm::DoShow() {
  if (!OnShow) return;
  // Show is also called outside any window procedure (the main form's first
  // showing), where nothing else would catch.
  try {
    OnShow(this);
  } catch (...) {
    Application->HandleException(this);
  }
}

void TForm::Show() {
  // OnShow runs before the window appears, and not when it is already visible.
  if (!IsWindowVisible(Handle())) DoShow();
  // The OnShow handler may have destroyed the window.
  if (!HandleAllocated()) return;
  ApplyPosition();
  // Takes the stored state and resets it, so that a later Show does not apply it again.
  const TWindowState state = std::exchange(FShowState, wsNormal);
  ShowWindow(Handle(), ShowCommand(state, Handle()));
  if (state != wsMinimized) SetForegroundWindow(Handle());
}

void TForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

void TForm::Close() {
  // The modal loop does the hiding, so each action but caNone merely ends it. A ModalResult that
  // OnClose has set is kept, and it ends the loop even with caNone.
  if (FModal) {
    TCloseAction action = caHide;
    if (OnClose) OnClose(this, action);
    if (action != caNone && ModalResult == mrNone) ModalResult = mrCancel;
    return;
  }
  bool isMain = Application && Application->MainForm() == this;
  // The main form starts from caFree, which below ends the application; OnClose can change either
  // default.
  TCloseAction action = isMain ? caFree : caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caNone: return;
    case caHide: Hide(); break;
    case caMinimize: ShowWindow(Handle(), SW_MINIMIZE); break;
    case caFree:
      if (isMain)
        Application->Terminate();
      else
        Release();
      break;
  }
}

int TForm::ShowModal() {
  // A result left from an earlier run would end the loop at once.
  ModalResult = mrNone;
  FModal = true;
  // The destructor puts the outer form back on every way out, exceptions included, so nested modal
  // forms unwind in order.
  struct Innermost {
    TForm* Outer;
    ~Innermost() { InnermostModal = Outer; }
  } innermost{InnermostModal};
  InnermostModal = this;
  // Disable the program's other top-level windows while this one is up.
  std::vector<HWND> disabled = Application->DisableOtherWindows(Handle());
  DoShow();
  ApplyPosition();
  const TWindowState state = std::exchange(FShowState, wsNormal);
  ShowWindow(Handle(), ShowCommand(state, Handle()));
  if (state != wsMinimized) SetForegroundWindow(Handle());
  // A form shown after the loop ended (a question of the shutdown) runs
  // until it is answered; otherwise the end of the program ends it too.
  const bool shutdown = Application->Terminated();
  while (ModalResult == mrNone && (shutdown || !Application->Terminated())) {
    Application->HandleMessage();
    // A handled message may have destroyed the window; nothing is left to wait for then.
    if (!HandleAllocated()) break;
  }
  // Enabled before the form is hidden: with the others still disabled, Windows could activate
  // another program's window.
  Application->EnableWindows(disabled);
  FModal = false;
  if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
    if (OnHide) OnHide(this);
  }
  // A loop that ended without an answer, because the window or the program went away, counts as
  // cancelled.
  return ModalResult == mrNone ? mrCancel : ModalResult;
}

void TForm::Release() { Application->ReleaseForm(this); }

void TForm::SetDefaultButton(TButton* Button) {
  // Read before FDefaultButton changes, as the old button must lose its default border below.
  TButton* old = DefaultButton();
  FDefaultButton = Button ? Button->Handle() : nullptr;
  if (old && old != Button) SendMessageW(old->Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (Button) SendMessageW(Button->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

TButton* TForm::DefaultButton() const { return dynamic_cast<TButton*>(FromHandle(FDefaultButton)); }

void TForm::SetCancelButton(TButton* Button) { FCancelButton = Button ? Button->Handle() : nullptr; }

TButton* TForm::CancelButton() const { return dynamic_cast<TButton*>(FromHandle(FCancelButton)); }

void TForm::PressButton(TButton* Button) {
  // Enter and Esc do nothing for a hidden or disabled button.
  if (Button && Button->Visible() && Button->Enabled()) Button->Click();
}

void TForm::MoveFocus(TWParam WParam, TLParam LParam) {
  // A dialog's WM_NEXTDLGCTL: LParam set gives the window, else WParam says
  // the previous (non-zero) or the next tab stop.
  HWND next = reinterpret_cast<HWND>(WParam);
  if (!LOWORD(LParam)) {
    HWND focus = GetFocus();
    // With the focus outside this form the search has no starting control and begins at an end of
    // the tab order.
    if (!IsChild(Handle(), focus)) focus = nullptr;
    next = GetNextDlgTabItem(Handle(), focus, WParam != 0);
  }
  if (!next) return;
  // Text fields entered this way get their whole text selected, as in a system dialog.
  if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
  ::SetFocus(next);
}

TLResult TForm::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  switch (Msg) {
    case WM_CLOSE: Close(); return 0;
    case WM_COMMAND:
      // Notifications of our controls were reflected to them already.
      if (HIWORD(WParam) == BN_CLICKED && (LOWORD(WParam) == IDOK || LOWORD(WParam) == IDCANCEL)) {
        // BN_CLICKED is 0, like the high word of a menu command, so ids 1 and 2 end here whatever
        // sent them; menu items need other ids.
        PressButton(LOWORD(WParam) == IDOK ? DefaultButton() : CancelButton());
        return 0;
      }
      // A null LParam tells a menu from a control, and a high word of 0 tells it from an
      // accelerator, which sends 1.
      if (!LParam && HIWORD(WParam) == 0 && FMenu && FMenu->DispatchCommand(LOWORD(WParam))) return 0;
      break;
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUCHAR:
      // Controls had theirs reflected to them; what is left belongs to a
      // menu of this form.
      for (TComponent* component : Components())
        if (auto* menu = dynamic_cast<TMenu*>(component)) {
          TLResult result = 0;
          // The first menu that takes the message ends the search; if none does, default handling
          // follows.
          if (menu->OwnerDrawMessage(Msg, WParam, LParam, result)) return result;
        }
      break;
    case WM_NEXTDLGCTL: MoveFocus(WParam, LParam); return 0;
    case WM_SHOWWINDOW:
      if (!WParam && OnHide && !FModal) OnHide(this);
      break;
    case WM_ACTIVATE:
      if (LOWORD(WParam) != WA_INACTIVE) {
        Application->SetActiveForm(this);
        if (OnActivate) OnActivate(this);
      } else if (OnDeactivate) {
        OnDeactivate(this);
      }
      break;
    case WM_ACTIVATEAPP: Application->Activated(WParam != 0); break;
    default: break;
  }
  return DefaultHandler(Msg, WParam, LParam);
}
