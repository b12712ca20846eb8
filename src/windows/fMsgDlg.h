#pragma once
// The message window: every message of the run, one at a time, with a pager
// over all of them, the creation time, a countdown after which it closes by
// itself, the message's own answer buttons, "Use Answer for All" (Shift:
// "Never Show") and "Close Program" (Shift: "Terminate"). It reads and writes
// the records of MessageList and AnswerMode.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "diag/uMsg.h"
#include "kit/uDForm.h"

class TCanvas;
class TDButton;
class TDEdit;
class TDLabel;
class TDTimer;
class TLabel;
class TRichEdit;

class TfMsgDlg : public TDForm {
 public:
  explicit TfMsgDlg(TComponent* Owner);
  ~TfMsgDlg() override;

  // Shows MessageList[Index] modally, and then each record queued after it
  // that is still unanswered, as each is answered. Returns when the window
  // closes.
  void ShowRecord(size_t Index);
  // The newest record this showing has put on screen.
  size_t NewestShown() const { return FNewestShown; }
  // Fills every control from the record at CurrentIndex and lays out the window.
  void ShowCurrent();

  size_t CurrentIndex = 0;
  bool ShiftMode = false;

  TDLabel* LabelMessage;
  TDButton* ButtonLeft;
  TDEdit* EditIndex;
  TDButton* ButtonRight;
  TLabel* LabelX;
  TDEdit* PanelCount;
  TDButton* ButtonExit;
  TDButton* ButtonAll;
  TDLabel* LabelTimeLeft;
  TDLabel* PanelTimeLeft;
  TDLabel* LabelCreated;
  TDLabel* PanelCreated;
  TRichEdit* MemoMsg;
  TDTimer* Timer1;
  // Answer buttons, made on demand and reused; those beyond the record's
  // captions are hidden.
  std::vector<TDButton*> Buttons;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  TMessageRecord& Record() { return MessageList[CurrentIndex]; }
  void FormKeyDown(unsigned& Key);
  void FormKeyUp(unsigned& Key);
  void FormMouseMove();
  void Timer1Timer();
  void ButtonPageClick(TComponent* Sender);
  void EditIndexChange();
  void ButtonExitClick();
  void AnswerButtonClick(TComponent* Sender);
  void AnswerGiven();
  void UpdateTimeDisplay();
  // Wires the key and mouse events of a control to the form's handlers.
  void ForwardInput(TWinControl* Control);
  void SetShiftCaptions();
  void FillMemo(const TDisplayText& Shown);
  // ShowCurrent without writing the index field (which is being typed in).
  void FillAndLayOut();
  void LayOutCaptions(TCanvas& Canvas);
  // Moves the window back onto its monitor's work area after it grew.
  void KeepInWorkArea();
  void PaintBevelAndIcon(HDC DC);
  TDButton* AnswerButton(size_t N);

  bool FEditing = false;  // EditIndex is being written by the window itself
  size_t FNewestShown = 0;
  int FPanelWidth = 0;  // the framed panel left of the text, in pixels
};

// The window on screen, or null.
TfMsgDlg* MessageWindow();

// The program's presenter: the message window, on the main thread, with the
// level's system sound. Messages raised on other threads are shown there.
class TMessageWindowPresenter : public TMessagePresenter {
 public:
  bool Visible() const override;
  size_t Present(size_t Index) override;
  bool RunOnOwnThread(const std::function<void()>& Work) override;
};

// "m:ss" with the locale's time separator, "h:mm:ss" from an hour on;
// negative times show as 0.
std::string TimeLeftText(int64_t Milliseconds);
