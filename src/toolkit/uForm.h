#pragma once
// Top-level windows. A form is built in code in its constructor, with design
// sizes in 96-dpi pixels that the toolkit scales to the monitor. The message
// loop passes the messages of a form's windows through the system's dialog
// manager: Tab moves the focus, Enter presses the default button, Esc the
// cancel button, Alt + an underlined letter acts on its control.
#include <functional>
#include <string>

#include "toolkit/uControl.h"

class TButton;
class TMainMenu;

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
// Where a form goes when it is shown the first time.
enum TPosition {
  poDesigned,         // its own bounds
  poDefault,          // place and size chosen by the system
  poDefaultPosOnly,   // place chosen by the system
  poDefaultSizeOnly,  // size chosen by the system
  poScreenCenter,     // centred in a work area (DefaultMonitor)
  poDesktopCenter,
  poMainFormCenter,  // centred over the main form
  poOwnerFormCenter
};
// The monitor of a form centred in a work area: dmPrimary the primary one,
// the others the one that holds the form.
enum TDefaultMonitor { dmDesktop, dmPrimary, dmMainForm, dmActiveForm };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

using TCloseEvent = std::function<void(TComponent* Sender, TCloseAction& Action)>;

class TForm : public TWinControl {
 public:
  // Creates the (hidden) window. Owner frees the form; the first form created
  // with the application as owner becomes the main form.
  TForm(TComponent* Owner, std::string Name);
  ~TForm() override;

  void SetCaption(const std::string& Value) { SetText(Value); }
  std::string Caption() const { return Text(); }
  void SetBorderStyle(TBorderStyle Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderIcons(unsigned Icons);
  // Client size in design pixels (scaled to the screen's DPI).
  void SetClientSize(int Width, int Height);
  void SetMenu(TMainMenu* Menu);
  TMainMenu* Menu() const { return FMenu; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  // The bounds of the window in its normal state, also while it is
  // minimised or maximised.
  TRect NormalBounds() const;
  // Bounds of that size centred over the active window's form (else the main form)
  // when that is another form, otherwise in the work area of this form's
  // monitor; halves round toward zero.
  TRect CenteredBounds(int Width, int Height) const;

  void Show();
  void Hide();
  // Asks the form to close: OnClose decides what happens (hide by default;
  // closing the main form ends the application).
  void Close();
  // Shows the form modally and returns when ModalResult is set or the form is
  // closed; the other windows of the program are disabled meanwhile.
  int ShowModal();
  bool Modal() const { return FModal; }
  int ModalResult = mrNone;
  // Frees the form once the message being handled has returned.
  void Release();

  // The button Enter presses (drawn as the default button), and the one Esc
  // presses; either may be null.
  void SetDefaultButton(TButton* Button);
  TButton* DefaultButton() const;
  void SetCancelButton(TButton* Button);
  TButton* CancelButton() const;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TCloseEvent OnClose;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  void ApplyStyle();
  // The centring of Position, once, before the first showing.
  void ApplyPosition();
  // Calls OnShow; what it throws is reported, and the form shows all the same.
  void DoShow();

  TBorderStyle FBorderStyle = TBorderStyle::bsSizeable;
  unsigned FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TMainMenu* FMenu = nullptr;
  bool FModal = false;
  // The state a form not shown yet takes when it is shown (Show, ShowModal).
  TWindowState FShowState = wsNormal;
  bool FShownOnce = false;
  // The window is created where the system puts it.
  TPosition FPosition = poDefaultPosOnly;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;

 private:
  // Enter and Esc as the dialog manager sends them (IDOK, IDCANCEL).
  void PressButton(TButton* Button);
  void MoveFocus(TWParam WParam, TLParam LParam);

  // Looked up when used, so a freed button is never pressed.
  HWND FDefaultButton = nullptr;
  HWND FCancelButton = nullptr;
};

// The innermost form in its modal loop, or null.
TForm* ModalForm();
// Scales a design size (96 dpi) to the screen.
int ScaleToScreen(int DesignPixels);
// The other way, rounded up so that a measured size keeps its room.
int ScaleToDesign(int ScreenPixels);
