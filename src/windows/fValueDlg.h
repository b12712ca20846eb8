#pragma once
// What the number and duration dialogs share: the limits and values, the
// typed expression read live with its messages, the jumps to the minimum,
// current value, default and maximum, OK and Cancel. Also how each value
// dialog is made: once, owned by the main window, and reused.
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/uDForm.h"
#include "parser/uParserMsg.h"
#include "toolkit/uApplication.h"

class TDButton;
class TDEdit;
class TDMemo;

class TfValueDlg : public TDForm {
 public:
  ~TfValueDlg() override;

  // Stores the limits and values (a maximum below the minimum is raised to
  // it, the value clamped into the range), shows them and reads the edit once.
  void Open(int64_t Value, int64_t Min, int64_t Default, int64_t Max);
  // Open, then modally; on OK Value is the edited value and the result true.
  bool Execute(std::string_view Caption, int64_t& Value, int64_t Min, int64_t Default, int64_t Max);

  int64_t MinValue = 0, MaxValue = 0, CurValue = 0, DefValue = 0;
  // The value being edited.
  int64_t NowValue = 0;

  TDEdit* EditInput;
  TDButton* ButtonMin;
  TDButton* ButtonCur;
  TDButton* ButtonDef;
  TDButton* ButtonMax;
  // The messages of the last reading of the edit, one per line.
  TDMemo* EditError;
  TDButton* ButtonOk;
  TDButton* ButtonCancel;

 protected:
  TfValueDlg(TComponent* Owner, std::string Name);
  // Adds OK and Cancel and translates the window; the last step of a
  // derived constructor, once the client size is set.
  void Finish();
  // The four jump buttons in a row, Step design pixels apart.
  void PlaceJumpButtons(int Left, int Top, int Step);
  // NowValue = Value, then shown; the edit text too unless it was typed.
  void SetNow(int64_t Value, bool ShowInEdit = true);
  // The controls of the derived dialog after a change of NowValue.
  virtual void ShowNow() = 0;
  // The limits were stored.
  virtual void Opened() = 0;
  // The edit's text of NowValue.
  virtual std::string NowText() const = 0;
  // The typed text as a value; the reader's messages go to Messages.
  virtual int64_t ReadValue(const std::string& Text) = 0;

  TParserMessages Messages;

 private:
  void EditInputChange();
  // The dialog itself is writing the edit: no reading then.
  bool FUpdating = false;
};

// OK (Enter) and Cancel (Esc) ending a modal dialog, placed in the bottom
// row of Form's client area; made last, they come last in the Tab order.
void AddOkCancel(TDForm* Form, const std::string& OkName, TDButton*& Ok, TDButton*& Cancel);

// Enables or disables a jump button; pressed from the keyboard, it disables
// itself, and then the focus goes back to Edit.
void EnableJump(TDButton* Button, bool Enabled, TWinControl* Edit);

// The tick distance that gives about 20 ticks over a track bar's Range, at least 1.
int TickFrequency(int64_t Range);

// The window in Slot, made on first use with the main window as owner.
template <class T>
T& ValueDialog(T*& Slot) {
  if (!Slot) Slot = new T(Application ? Application->MainForm() : nullptr);
  return *Slot;
}
