#include "kit/uDEdit.h"

#include <windows.h>

#include "kit/uDWinControl.h"

namespace {

// Ctrl + A (no other modifier) selects all; the character the key makes is
// dropped too, so that it neither beeps nor lands in the text.
bool SelectAllKey(TEdit& Edit, unsigned Msg, TWParam WParam) {
  if (Msg == WM_KEYDOWN && WParam == 'A' && KeyboardShift() == ssCtrl) {
    Edit.SelectAll();
    return true;
  }
  return Msg == WM_CHAR && WParam == 1 && KeyboardShift() == ssCtrl;
}

}  // namespace

TDEdit::TDEdit(TComponent* Owner, TWinControl* Parent, std::string Name) : TEdit(Owner, Parent, std::move(Name)) {
  SetFont(MessageFont());
}

void TDEdit::SetMaxLength(int Length) { SendMessageW(Handle(), EM_LIMITTEXT, Length > 0 ? Length : 0, 0); }
void TDEdit::SetError(bool Value) {
  if (FError == Value) return;
  FError = Value;
  // A quarter red over the window colour, so that the text stays readable.
  const TColor Window = ColorToRGB(clWindow);
  if (Value)
    SetColors(clWindowText, MixColors(Window, MixColors(Window, TColor(0x000000FF))));
  else
    SetColors(clNone, clNone);
  Invalidate();
}

TLResult TDEdit::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (SelectAllKey(*this, Msg, WParam)) return 0;
  return TEdit::WndProc(Msg, WParam, LParam);
}

TDMemo::TDMemo(TComponent* Owner, TWinControl* Parent, std::string Name, TScrollStyle ScrollBars)
    : TMemo(Owner, Parent, std::move(Name), ScrollBars) {
  SetFont(MessageFont());
}

TLResult TDMemo::WndProc(unsigned Msg, TWParam WParam, TLParam LParam) {
  if (SelectAllKey(*this, Msg, WParam)) return 0;
  return TMemo::WndProc(Msg, WParam, LParam);
}

void SetDisabledColors(TStdControl& Control, bool Disabled) {
  if (Disabled)
    Control.SetColors(clGrayText, ContrastColor(clGrayText));
  else
    Control.SetColors(clWindowText, clWindow);
}
