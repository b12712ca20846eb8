/*
 * Lets the user edit one line of text in a modal dialog that is reused between calls. GetText sets
 * the caption, has Open load the current and default texts, and copies the edit back only after
 * OK. Each change of the edit, typed or made by a jump button, ends in EditInputChange, which
 * keeps the two jump buttons in step with the text.
 */
#include "windows/fGetStr.h"

#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "kit/uTranslateForm.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "windows/fValueDlg.h"

namespace {
TfGetStr* Window = nullptr;
}  // namespace

TfGetStr& GetStrWindow() { return ValueDialog(Window); }

TfGetStr::TfGetStr(TComponent* Owner) : TDForm(Owner, "fGetStr") {
  SetBorderStyle(TBorderStyle::bsDialog);
  SetBorderIcons(biSystemMenu | biMinimize);
  SetPosition(poScreenCenter);
  SetClientSize(266, 105);

  EditInput = new TDEdit(this, this, "EditInput");
  EditInput->SetDesignBounds(8, 8, 250, 21);
  EditInput->OnChange = [this](TComponent*) { EditInputChange(); };
  ButtonCur = new TDButton(this, this, "ButtonCur", "C&ur");
  ButtonCur->SetDesignBounds(8, 36, 48, 18);
  ButtonCur->OnClick = [this](TComponent*) { SetInput(CurText); };
  ButtonDef = new TDButton(this, this, "ButtonDef", "&Def");
  ButtonDef->SetDesignBounds(64, 36, 48, 18);
  ButtonDef->OnClick = [this](TComponent*) { SetInput(DefText); };
  // Open fills the edit before ShowModal; the focus has to wait until the window is being shown.
  OnShow = [this](TComponent*) { EditInput->SetFocus(); };
  AddOkCancel(this, "ButtonOK", ButtonOK, ButtonCancel);
  TranslateForm(this);
}

TfGetStr::~TfGetStr() {
  if (Window == this) Window = nullptr;
}

void TfGetStr::Open(const std::string& Value, std::string_view Default, int MaxLength) {
  // Both texts are stored before SetInput, because EditInputChange compares the edit with them.
  CurText = Value;
  DefText = Default;
  EditInput->SetMaxLength(MaxLength);
  SetInput(CurText);
}

void TfGetStr::SetInput(const std::string& Text) {
  EditInput->SetText(Text);
  EditInput->SelectAll();
  // SetText raises no change when the text stays the same.
  EditInputChange();
}

void TfGetStr::EditInputChange() {
  const std::string text = EditInput->Text();
  // A jump is offered only while it would change the text: right after Open the edit equals
  // CurText, so Cur is off.
  EnableJump(ButtonCur, text != CurText, EditInput);
  EnableJump(ButtonDef, text != DefText, EditInput);
}

bool GetText(std::string_view Caption, std::string& Value, std::string_view Default, int MaxLength) {
  TfGetStr& window = GetStrWindow();
  window.SetCaption(Translate(RemoveAccelerators(Caption)));
  window.Open(Value, Default, MaxLength);
  if (window.ShowModal() != mrOk) return false;
  Value = window.EditInput->Text();
  return true;
}
