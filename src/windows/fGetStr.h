#pragma once
// The text dialog: one text, with jumps to the current value and the default.
#include <string>
#include <string_view>

#include "kit/uDForm.h"

class TDButton;
class TDEdit;

class TfGetStr : public TDForm {
 public:
  explicit TfGetStr(TComponent* Owner);
  ~TfGetStr() override;

  // Puts Value into the edit, all selected; MaxLength 0: no limit.
  void Open(const std::string& Value, std::string_view Default, int MaxLength);

  std::string CurText, DefText;
  TDEdit* EditInput;
  TDButton* ButtonCur;
  TDButton* ButtonDef;
  TDButton* ButtonOK;
  TDButton* ButtonCancel;

 private:
  void SetInput(const std::string& Text);
  void EditInputChange();
};

// The text dialog: made on first use with the main window as owner, then reused.
TfGetStr& GetStrWindow();

// MaxLength 0: no limit. On OK stores the text into Value and returns true.
bool GetText(std::string_view Caption, std::string& Value, std::string_view Default, int MaxLength = 0);
