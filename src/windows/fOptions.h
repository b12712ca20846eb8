#pragma once
// The options window: any table of typed options (config/uOptions) edited
// in a window built from it, one cell per option with its label, editor,
// "..." for a value dialog and "<<" back to the default. Apply and OK write
// the changed values back and report each change.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "config/uOptions.h"
#include "kit/uDForm.h"

class TBevel;
class TComboBox;
class TDButton;
class THint;
class TLabel;
class TStdControl;

// Called with the index of each option that Apply changed, and at once for
// the click of a vsButton option.
using TOptionChange = std::function<void(int Index)>;

// A named set of values, one per option.
struct TOptionTemplate {
  std::string Name;
  std::vector<TParam> Params;
};

class TfOptions : public TDForm {
 public:
  TfOptions(TComponent* Owner, std::span<const TOption> Options, std::span<TParam> Params,
            std::span<const TOptionTemplate> Templates, TOptionChange OnChange);
  ~TfOptions() override;

  TLabel* LabelTemplate;
  TComboBox* ComboBoxTemplate;
  TBevel* Bevel1;
  TBevel* Bevel2;
  TDButton* ButtonOk;
  TDButton* ButtonCancel;
  TDButton* ButtonApply;
  TDButton* DButton1;
  TDButton* DButton2;

  // The controls of one option; Editor is a TCheckBox, TDEdit, TDMemo,
  // TComboBox or, for vsButton, the TDButton itself.
  struct TCell {
    TLabel* Label = nullptr;
    TStdControl* Editor = nullptr;
    TDButton* Browse = nullptr;   // "..."
    TDButton* Default = nullptr;  // "<<"
    std::unique_ptr<THint> LabelHint, EditorHint;
  };
  const TCell& Cell(int Index) const { return FCells[static_cast<size_t>(Index)]; }
  int Columns() const { return FColumns; }
  int Rows() const { return FRows; }
  // The editor's value; false when it shows the value it was given.
  bool ReadEditor(int Index, TParam& Value);
  void ShowValue(int Index, const TParam& Value);
  // The hint of an option's editor.
  std::string EditorHint(int Index) const;

  // The value dialog of the "..." button, by kind; tests give the answer.
  std::function<bool(int Index, TParam& Value)> OnValueDialog;

 private:
  void Build();
  void ArrangeBottom();
  void RWOptions(bool Save);
  void ShowValues(std::span<const TParam> Values);
  void UpdateButtons();
  void Apply();
  void EditorChanged(int Index);
  void Browse(int Index);
  bool ValueDialog(int Index, TParam& Value);
  void SetHints(int Index, const std::string& Hint, bool Error);

  std::span<const TOption> FOptions;
  std::span<TParam> FParams;
  std::span<const TOptionTemplate> FTemplates;
  TOptionChange FOnChange;
  std::vector<TCell> FCells;
  bool FReady = false;
  int FColumns = 1, FRows = 0;
  // Design pixels of one cell: wider than the design's 318 when a translated label needs it.
  int FCellWidth = 318;
};

// The columns and rows of Count cells, CellWidth wide, in a client area of
// at most Width x Height design pixels: from one column per 16 options, one
// more while the rows do not fit and the columns do.
void OptionGrid(int Count, int Width, int Height, int& Columns, int& Rows, int CellWidth = 318);

// Shows the window modally and frees it; true when it closed with OK.
bool ShowOptions(const std::string& Caption, std::span<const TOption> Options,
                 std::span<const TOptionTemplate> Templates, TOptionChange OnChange, std::span<TParam> Params);
