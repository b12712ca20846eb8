#pragma once
// The find window "Find Text": a tool window, not modal, that edits a text
// filter while the grid behind it is shown. Every edit of the pattern or an
// option changes the filter at once; OK keeps the pattern in the history,
// closes and leaves the filter on (OnAccept tells the grid); Cancel or any
// other way of closing empties the filter again. The history, the four
// options and the placement are kept in the configuration file.
#include <string>
#include <vector>

#include "kit/uDForm.h"
#include "text/uFilter.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;

class TfFindDialog : public TDForm {
 public:
  explicit TfFindDialog(TComponent* Owner);
  ~TfFindDialog() override;

  // Shows the window bound to Filter and applies the window's pattern and
  // options to it.
  void ShowFor(TFilter* Filter);
  TFilter* Filter() const { return FFilter; }
  TFindOptions Options() const;
  // Earlier patterns, newest first.
  const std::vector<std::string>& History() const { return FHistory; }
  void AddToHistory(const std::string& Pattern);
  void RWOptions(bool Save);

  // OK closed the window with the filter left on.
  TNotifyEvent OnAccept;

  TLabel* LabelText;
  TComboBox* EditText;
  TCheckBox* CheckBoxIgnoreCase;
  TCheckBox* CheckBoxIgnoreDiacritics;
  TCheckBox* CheckBoxWholeWords;
  TCheckBox* CheckBoxIntelligent;
  TButton* ButtonOK;
  TButton* ButtonCancel;

 private:
  void ApplyToFilter();
  void FillHistory();
  void Arrange();

  TFilter* FFilter = nullptr;
  std::vector<std::string> FHistory;
  bool FRegistered = false;
  bool FAccepted = false;
};
