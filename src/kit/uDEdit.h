#pragma once
// The kit's edit and memo: the system's, in the kit's font, where Ctrl + A
// selects the whole text; and the colours of an editor that does not apply.
#include <string>

#include "toolkit/uStdCtrls.h"

class TDEdit : public TEdit {
 public:
  TDEdit(TComponent* Owner, TWinControl* Parent, std::string Name);
  // The most characters the user may type; 0: no limit.
  void SetMaxLength(int Length);
  // A text that does not apply: shown on a tinted background.
  bool Error() const { return FError; }
  void SetError(bool Value);

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  bool FError = false;
};

class TDMemo : public TMemo {
 public:
  TDMemo(TComponent* Owner, TWinControl* Parent, std::string Name, TScrollStyle ScrollBars = ssVertical);

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
};

// Disabled: grey text on the colour that reads best under it; otherwise the
// window's text and background colours.
void SetDisabledColors(TStdControl& Control, bool Disabled);
