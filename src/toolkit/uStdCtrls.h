#pragma once
// Thin wrappers over the system's standard controls: button, check box,
// edit, combo box with a drop-down list, static label. The parent reflects
// each control's notifications to its wrapper, which hands them out as
// events. The dialog keys (Tab, Enter, Esc, Alt + letter) are the system
// dialog manager's, run by the message loop; the default and cancel buttons
// are the form's (TForm::SetDefaultButton, SetCancelButton).
#include <string>
#include <vector>

#include "toolkit/uControl.h"

class TStdControl : public TWinControl {
 public:
  ~TStdControl() override;
  bool Enabled() const;
  void SetEnabled(bool Value);
  void SetFont(HFONT Font);

 protected:
  TStdControl(TComponent* Owner, TWinControl* Parent, std::string Name);
  void CreateControl(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle);
  bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) override;
  // Text and face are drawn over the parent's background (labels, buttons).
  bool FParentBackground = false;
};

class TButton : public TStdControl {
 public:
  TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption);
  void Click();
  TNotifyEvent OnClick;
  bool CommandNotify(unsigned Code) override;

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
};

class TCheckBox : public TStdControl {
 public:
  TCheckBox(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption);
  bool Checked() const;
  // Changes the box without raising OnClick.
  void SetChecked(bool Value);
  // The user toggled the box.
  TNotifyEvent OnClick;
  bool CommandNotify(unsigned Code) override;
};

class TLabel : public TStdControl {
 public:
  // An "&" in the caption marks the accelerator that focuses the next control.
  TLabel(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption);
};

class TEdit : public TStdControl {
 public:
  TEdit(TComponent* Owner, TWinControl* Parent, std::string Name);
  void SelectAll();
  // The text changed (by the user or by SetText).
  TNotifyEvent OnChange;
  bool CommandNotify(unsigned Code) override;
};

class TComboBox : public TStdControl {
 public:
  // An edit box with a drop-down list of earlier entries.
  TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name);
  void ClearItems();
  void AddItem(const std::string& Item);
  int ItemCount() const;
  std::string Item(int Index) const;
  std::vector<std::string> Items() const;
  void SelectAll();
  // The text changed: typed, pasted, or picked from the list.
  TNotifyEvent OnChange;
  bool CommandNotify(unsigned Code) override;
};
