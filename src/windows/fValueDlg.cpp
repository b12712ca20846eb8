/*
 * Lets the user enter one whole number by typing it or by jumping to the minimum, current, default
 * or maximum. Both ways meet in SetNow, which keeps NowValue and the buttons in step; ReadValue
 * turns the text into a number and NowText does the reverse. Execute stores the limits through
 * Open, runs the dialog and changes the caller's Value only on OK. The constructor creates no OK
 * or Cancel button: Finish adds them and must run before the first showing.
 */
#include "windows/fValueDlg.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uTranslateForm.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"

TfValueDlg::TfValueDlg(TComponent* Owner, std::string Name) : TDForm(Owner, std::move(Name)) {
  SetBorderStyle(TBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(poScreenCenter);

  EditInput = new TDEdit(this, this, "EditInput");
  EditInput->SetMaxLength(15);
  EditInput->OnChange = [this](TComponent*) { EditInputChange(); };
  ButtonMin = new TDButton(this, this, "ButtonMin", "&Min");
  ButtonCur = new TDButton(this, this, "ButtonCur", "C&ur");
  ButtonDef = new TDButton(this, this, "ButtonDef", "&Def");
  ButtonMax = new TDButton(this, this, "ButtonMax", "M&ax");
  ButtonMin->OnClick = [this](TComponent*) { SetNow(MinValue); };
  ButtonCur->OnClick = [this](TComponent*) { SetNow(CurValue); };
  ButtonDef->OnClick = [this](TComponent*) { SetNow(DefValue); };
  ButtonMax->OnClick = [this](TComponent*) { SetNow(MaxValue); };
  EditError = new TDMemo(this, this, "EditError");
  EditError->SetReadOnly(true);
  OnShow = [this](TComponent*) { EditInput->SetFocus(); };
}

TfValueDlg::~TfValueDlg() = default;

void TfValueDlg::Finish() {
  AddOkCancel(this, "ButtonOk", ButtonOk, ButtonCancel);
  TranslateForm(this);
  // Again with the translated captions.
  const std::array<TWinControl*, 2> buttons{ButtonOk, ButtonCancel};
  ArrangeButtons(buttons, ClientRect().Width(), ClientRect().Height());
}

// Each button is 48 wide, so a Step below that makes them overlap: Left 8 and Step 52 give 8, 60,
// 112 and 164.
void TfValueDlg::PlaceJumpButtons(int Left, int Top, int Step) {
  for (TDButton* button : {ButtonMin, ButtonCur, ButtonDef, ButtonMax}) {
    button->SetDesignBounds(Left, Top, 48, 18);
    Left += Step;
  }
}

void TfValueDlg::Open(int64_t Value, int64_t Min, int64_t Default, int64_t Max) {
  MinValue = Min;
  // A Max below Min shrinks the range to Min alone; std::clamp on the next line requires ordered
  // limits.
  MaxValue = std::max(Max, Min);
  CurValue = std::clamp(Value, MinValue, MaxValue);
  DefValue = Default;
  Opened();
  SetNow(CurValue);
  // SetNow wrote the text with the change event muted; reading it back brings up any message about
  // the starting value.
  EditInputChange();
}

bool TfValueDlg::Execute(std::string_view Caption, int64_t& Value, int64_t Min, int64_t Default, int64_t Max) {
  SetCaption(Translate(RemoveAccelerators(Caption)));
  Open(Value, Min, Default, Max);
  if (ShowModal() != mrOk) return false;
  Value = NowValue;
  return true;
}

void TfValueDlg::SetNow(int64_t Value, bool ShowInEdit) {
  NowValue = Value;
  if (ShowInEdit) {
    // SetText raises OnChange, which would otherwise read the text back and call SetNow again from
    // inside this call.
    FUpdating = true;
    EditInput->SetText(NowText());
    FUpdating = false;
    EditInput->SelectAll();
    // The messages were about a text that is gone now.
    EditError->SetText("");
  }
  const std::array<std::pair<TDButton*, int64_t>, 4> jumps{
      {{ButtonMin, MinValue}, {ButtonCur, CurValue}, {ButtonDef, DefValue}, {ButtonMax, MaxValue}}};
  // A jump that would change nothing is disabled: with current and default both 10, a value of 10
  // disables both.
  for (const auto& [button, value] : jumps) EnableJump(button, NowValue != value, EditInput);
  ShowNow();
}

void TfValueDlg::EditInputChange() {
  if (FUpdating) return;
  const int64_t value = ReadValue(EditInput->Text());
  EditError->SetText(Messages.AsText());
  Messages.Clear();
  // The edit is left untouched, since rewriting and selecting the text would disturb the typing.
  SetNow(value, false);
}

void EnableJump(TDButton* Button, bool Enabled, TWinControl* Edit) {
  // Asked before disabling: a disabled button that kept the focus would leave the keyboard without
  // effect.
  const bool hadFocus = GetFocus() == Button->Handle();
  Button->SetEnabled(Enabled);
  if (hadFocus && !Enabled) Edit->SetFocus();
}

// About 20 ticks over the range, rounded up: 100 gives 5, 101 gives 6, and 0 gives 1. The clamp
// keeps the result within int.
int TickFrequency(int64_t Range) {
  // At least 1: a track bar without a range still has a step.
  return std::max(static_cast<int>((std::clamp<int64_t>(Range, 0, 1073741823) + 19) / 20), 1);
}

void AddOkCancel(TDForm* Form, const std::string& OkName, TDButton*& Ok, TDButton*& Cancel) {
  Ok = new TDButton(Form, Form, OkName, "&OK");
  Cancel = new TDButton(Form, Form, "ButtonCancel", "&Cancel");
  Form->SetDefaultButton(Ok);
  Form->SetCancelButton(Cancel);
  // Form owns both buttons and so outlives these handlers, which makes capturing the plain pointer
  // enough.
  Ok->OnClick = [Form](TComponent*) { Form->ModalResult = mrOk; };
  Cancel->OnClick = [Form](TComponent*) { Form->ModalResult = mrCancel; };
  const std::array<TWinControl*, 2> buttons{Ok, Cancel};
  const TRect client = Form->ClientRect();
  ArrangeButtons(buttons, client.Width(), client.Height());
}
