#pragma once
// Thin wrappers over the system's standard controls: button, check box,
// edit, multi-line edit, combo box with a drop-down list, static label. The parent reflects
// each control's notifications to its wrapper, which hands them out as
// events. The dialog keys (Tab, Enter, Esc, Alt + letter) are the system
// dialog manager's, run by the message loop; the default and cancel buttons
// are the form's (TForm::SetDefaultButton, SetCancelButton).
#include <initializer_list>
#include <string>
#include <vector>

#include "bitmap/uColors.h"
#include "toolkit/uControl.h"
#include "toolkit/uHandles.h"

class TStdControl : public TWinControl {
 public:
  ~TStdControl() override;
  bool Enabled() const;
  void SetEnabled(bool Value);
  void SetFont(HFONT Font);
  // Text and background colours of an edit or a static text; clNone for
  // both gives the system's again.
  void SetColors(TColor FontColour, TColor Background);
  // The width the caption needs: its text (accelerator marks aside) in the
  // control's own font at the screen's DPI, plus the room the kind keeps
  // around the text. Screen pixels.
  int CaptionFitWidth();
  // Widens the control to CaptionFitWidth when it is narrower, keeping its
  // left edge, or its right edge when KeepRight; the width it has then.
  int FitToCaption(bool KeepRight = false);

 protected:
  TStdControl(TComponent* Owner, TWinControl* Parent, std::string Name);
  // The room around the caption's text (CaptionFitWidth).
  virtual int CaptionMargin() { return 0; }
  void CreateControl(const char* ClassName, const std::string& Caption, uint32_t Style, uint32_t ExStyle);
  bool ReflectedMessage(unsigned Msg, TWParam WParam, TLParam LParam, TLResult& Result) override;
  // Text and face are drawn over the parent's background (labels, buttons).
  bool FParentBackground = false;

 private:
  TColor FFontColor = clNone;
  TColor FBackColor = clNone;
  TOwnedBrush FBackBrush;
};

// One width for a row of controls (buttons side by side): MinWidth, or what
// the widest caption needs (CaptionFitWidth). Screen pixels.
int CommonCaptionWidth(std::initializer_list<TStdControl*> Controls, int MinWidth);

class TButton : public TStdControl {
 public:
  TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption);
  // Every press ends here: mouse, Space, Enter and Esc through the form.
  virtual void Click();
  TNotifyEvent OnClick;
  bool CommandNotify(unsigned Code) override;
  // The form's default button, which Enter presses and which looks so.
  bool ShownAsDefault() const { return FShownAsDefault; }

 protected:
  int CaptionMargin() override;
  // Style: the button type (BS_OWNERDRAW for one that draws itself).
  TButton(TComponent* Owner, TWinControl* Parent, std::string Name, const std::string& Caption, uint32_t Style);
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;

 private:
  bool FShownAsDefault = false;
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

 protected:
  int CaptionMargin() override;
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
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  // The text changed (by the user or by SetText).
  TNotifyEvent OnChange;
  bool CommandNotify(unsigned Code) override;

 protected:
  // Style: the edit styles (ES_...) and scroll bars of the window.
  TEdit(TComponent* Owner, TWinControl* Parent, std::string Name, uint32_t Style);
};

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// A multi-line edit. Lines end in CR LF in Text; without a horizontal
// scroll bar long lines wrap.
class TMemo : public TEdit {
 public:
  TMemo(TComponent* Owner, TWinControl* Parent, std::string Name, TScrollStyle ScrollBars = ssVertical);
  // The text's lines; a line end at the very end starts no further line.
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& Lines);
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TStdControl {
 public:
  // csDropDown: an edit box with a drop-down list of earlier entries.
  // csDropDownList: a choice among fixed items, shown by ItemIndex.
  TComboBox(TComponent* Owner, TWinControl* Parent, std::string Name, TComboBoxStyle Style = csDropDown);
  TComboBoxStyle Style() const { return FStyle; }
  void ClearItems();
  void AddItem(const std::string& Item);
  int ItemCount() const;
  std::string Item(int Index) const;
  std::vector<std::string> Items() const;
  void SelectAll();
  // The picked item, -1 for none.
  int ItemIndex() const;
  // Picks an item without raising OnChange.
  void SetItemIndex(int Index);
  // How many items the dropped list shows before it scrolls.
  void SetDropDownCount(int Lines);
  // The text changed: typed, pasted, or picked from the list.
  TNotifyEvent OnChange;
  bool CommandNotify(unsigned Code) override;

 private:
  TComboBoxStyle FStyle;
};

// An etched line or frame: the groove between parts of a window.
enum TBevelShape { bsTopLine, bsFrame };

class TBevel : public TStdControl {
 public:
  TBevel(TComponent* Owner, TWinControl* Parent, std::string Name, TBevelShape Shape = bsFrame);

 protected:
  TLResult WndProc(unsigned Msg, TWParam WParam, TLParam LParam) override;
};
