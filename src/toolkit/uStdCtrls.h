#pragma once
// Thin wrappers over the system's standard controls: button, check box,
// edit, combo box with a drop-down list, static label. The parent form
// reflects each control's WM_COMMAND notification to its wrapper
// (CommandNotify), which hands it out as an event.
//
// Without a dialog manager in the message loop the controls do their own
// dialog keys: Tab and Shift+Tab move the focus, Enter clicks the form's
// default button, Esc its cancel button, and Alt + an underlined letter
// acts on the control whose caption carries it.
#include <string>
#include <vector>

#include "toolkit/uControl.h"

class TStdControl : public TWinControl {
 public:
  ~TStdControl() override;
  // Place and size in design pixels (96 dpi), scaled to the screen.
  void SetDesignBounds(int Left, int Top, int Width, int Height);
  bool Enabled() const;
  void SetEnabled(bool Value);
  void SetFont(HFONT Font);

 protected:
  TStdControl(TComponent* Owner, TWinControl* Parent, std::string Name);
  void CreateControl(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle);
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
  // Handles Tab, Enter, Esc for the focused window Wnd (the control or its
  // inner edit); true when the key was used.
  bool DialogKey(HWND Wnd, unsigned Key);
  // Alt + letter: true when a control of the form carries that accelerator.
  bool DialogChar(char Key);
};

class TButton : public TStdControl {
 public:
  TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption);
  // Enter anywhere in the form clicks the default button, Esc the cancel button.
  void SetDefault(bool Value);
  bool Default() const { return FDefault; }
  bool Cancel = false;
  void Click();
  TNotifyEvent OnClick;
  bool CommandNotify(unsigned Code) override;

 private:
  bool FDefault = false;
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
  ~TComboBox() override;
  void ClearItems();
  void AddItem(const std::string& Item);
  int ItemCount() const;
  std::string Item(int Index) const;
  std::vector<std::string> Items() const;
  void SelectAll();
  // The text changed: typed, pasted, or picked from the list.
  TNotifyEvent OnChange;
  bool CommandNotify(unsigned Code) override;

 private:
  friend struct TComboEditHook;
  HWND FEdit = nullptr;
};
