/*
 * Builds the find window's controls in code and sends their changes through ApplyToFilter into the
 * filter that ShowFor bound. FFilter is null until ShowFor runs, and edits or closing then reach
 * no filter. Closing ends in the OnClose handler, where FAccepted decides between OnAccept and
 * Reset. RWOptions carries the check boxes, the history and the placement to or from MainIni; the
 * constructor registers it and the destructor takes it back.
 */
#include "kit/fFind.h"

#include <algorithm>
#include <utility>

#include "bitmap/uDBitmap.h"
#include "config/uDIniFile.h"
#include "kit/uDWinControl.h"
#include "kit/uTranslateForm.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uStdCtrls.h"

namespace {

constexpr size_t HistoryLimit = 32;
constexpr int Margin = 8;
constexpr int ButtonWidth = 75, ButtonHeight = 25;

}  // namespace

TfFindDialog::TfFindDialog(TComponent* Owner) : TDForm(Owner, "fFindDialog") {
  SetCaption("Find Text");
  SetBorderStyle(TBorderStyle::bsSizeToolWin);
  SetClientSize(324, 128);

  LabelText = new TLabel(this, this, "LabelText", "&Text:");
  EditText = new TComboBox(this, this, "EditText");
  CheckBoxIgnoreCase = new TCheckBox(this, this, "CheckBoxIgnoreCase", "Ignore &Case Sensitive");
  CheckBoxIgnoreDiacritics = new TCheckBox(this, this, "CheckBoxIgnoreDiacritics", "Ignore &Diacritic Marks");
  CheckBoxWholeWords = new TCheckBox(this, this, "CheckBoxWholeWords", "&Whole Words Only");
  CheckBoxIntelligent = new TCheckBox(this, this, "CheckBoxIntelligent", "&Intelligent Mode");
  ButtonOK = new TButton(this, this, "ButtonOK", "OK");
  ButtonCancel = new TButton(this, this, "ButtonCancel", "Cancel");
  for (TComponent* c : Components())
    if (auto* control = dynamic_cast<TStdControl*>(c)) control->SetFont(MessageFont());

  const TFindOptions defaults;
  CheckBoxIgnoreCase->SetChecked(defaults.IgnoreCase);
  CheckBoxIgnoreDiacritics->SetChecked(defaults.IgnoreDiacritics);
  CheckBoxWholeWords->SetChecked(defaults.WholeWords);
  CheckBoxIntelligent->SetChecked(defaults.Intelligent);
  SetDefaultButton(ButtonOK);
  SetCancelButton(ButtonCancel);

  EditText->OnChange = [this](TComponent*) { ApplyToFilter(); };
  for (TCheckBox* box : {CheckBoxIgnoreCase, CheckBoxIgnoreDiacritics, CheckBoxWholeWords, CheckBoxIntelligent})
    box->OnClick = [this](TComponent*) { ApplyToFilter(); };
  // FAccepted has to be set before Close, since the close handler reads it to tell OK from the
  // other ways out.
  ButtonOK->OnClick = [this](TComponent*) {
    AddToHistory(EditText->Text());
    FAccepted = true;
    Close();
  };
  ButtonCancel->OnClick = [this](TComponent*) { Close(); };
  // OK leaves the grid filtered; every other way out shows all rows again.
  OnClose = [this](TComponent*, TCloseAction&) {
    // Reading the flag also clears it, ahead of the null test, so one OK cannot carry over to the
    // next closing.
    const bool accepted = std::exchange(FAccepted, false);
    if (!FFilter) return;
    if (!accepted)
      FFilter->Reset();
    else if (OnAccept)
      OnAccept(this);
  };
  OnResize = [this](TComponent*) { Arrange(); };
  // Before the history comes in: the user's own search texts stay as typed.
  TranslateForm(this);
  Arrange();

  if (MainIni) {
    MainIni->RegisterRW(TRWOptions(this, &TfFindDialog::RWOptions));
    FRegistered = true;
  }
  // Wide enough for the translated options side by side, whatever size was stored.
  const int boxes =
      CommonCaptionWidth({CheckBoxIgnoreCase, CheckBoxIgnoreDiacritics, CheckBoxWholeWords, CheckBoxIntelligent}, 0);
  const int need = 2 * (boxes + ScaleToScreen(Margin)) + ScaleToScreen(Margin);
  const TRect client = ClientRect();
  // The window is only widened here, never narrowed. ClientRect is in screen pixels and
  // SetClientSize takes design pixels, hence the conversion.
  if (client.Width() < need) SetClientSize(ScaleToDesign(need), ScaleToDesign(client.Height()));
  Arrange();
}

TfFindDialog::~TfFindDialog() {
  // The registration holds a pointer to this window, so it must not outlive it.
  if (FRegistered && MainIni) MainIni->UnregisterRW(TRWOptions(this, &TfFindDialog::RWOptions));
}

void TfFindDialog::Arrange() {
  const TRect client = ClientRect();
  const int margin = ScaleToScreen(Margin);
  const int bw = CommonCaptionWidth({ButtonOK, ButtonCancel}, ScaleToScreen(ButtonWidth));
  const int bh = ScaleToScreen(ButtonHeight);
  const int labelWidth = CommonCaptionWidth({LabelText}, ScaleToScreen(36));
  LabelText->SetBounds(margin, margin + ScaleToScreen(3), labelWidth, ScaleToScreen(16));
  const int comboLeft = margin + labelWidth + ScaleToScreen(4);
  // The width of 40 is provisional: FitComboWidth reads the left edge back from the control and
  // stretches it to the right, so this call must come first.
  EditText->SetBounds(comboLeft, margin, ScaleToScreen(40), ScaleToScreen(200));
  FitComboWidth(this, EditText);
  const int half = std::max(ScaleToScreen(150), (client.Right - 2 * margin) / 2);
  const int row1 = margin + ScaleToScreen(32), row2 = row1 + ScaleToScreen(22);
  CheckBoxIgnoreCase->SetBounds(margin, row1, half - margin, ScaleToScreen(20));
  CheckBoxIgnoreDiacritics->SetBounds(margin, row2, half - margin, ScaleToScreen(20));
  CheckBoxWholeWords->SetBounds(margin + half, row1, half - margin, ScaleToScreen(20));
  CheckBoxIntelligent->SetBounds(margin + half, row2, half - margin, ScaleToScreen(20));
  // Unscaled, with a client 128 high, row2 is 62 and the buttons go to max(90, 95) = 95, 8 above
  // the bottom. In a lower window they stay at 90 instead of covering the check boxes.
  const int top = std::max(row2 + ScaleToScreen(28), client.Bottom - margin - bh);
  ButtonCancel->SetBounds(client.Right - margin - bw, top, bw, bh);
  ButtonOK->SetBounds(client.Right - 2 * (margin + bw) + margin, top, bw, bh);
}

TFindOptions TfFindDialog::Options() const {
  TFindOptions o;
  o.IgnoreCase = CheckBoxIgnoreCase->Checked();
  o.IgnoreDiacritics = CheckBoxIgnoreDiacritics->Checked();
  o.WholeWords = CheckBoxWholeWords->Checked();
  o.Intelligent = CheckBoxIntelligent->Checked();
  return o;
}

void TfFindDialog::ApplyToFilter() {
  if (!FFilter) return;
  FFilter->SetOptions(Options());
  FFilter->SetPattern(EditText->Text());
}

// The filter is bound first because ApplyToFilter does nothing without one. A pattern left from
// the last time is applied again, and selected so that typing replaces it.
void TfFindDialog::ShowFor(TFilter* Filter) {
  FFilter = Filter;
  FillHistory();
  ApplyToFilter();
  Show();
  EditText->SetFocus();
  EditText->SelectAll();
}

void TfFindDialog::AddToHistory(const std::string& Pattern) {
  if (Pattern.empty()) return;
  // Removing the pattern before inserting it moves a repeated one to the front: a, b, c with b
  // added becomes b, a, c. Beyond 32 the oldest is dropped.
  std::erase(FHistory, Pattern);
  FHistory.insert(FHistory.begin(), Pattern);
  if (FHistory.size() > HistoryLimit) FHistory.resize(HistoryLimit);
  FillHistory();
}

void TfFindDialog::FillHistory() {
  // The typed text is put back after the list is rebuilt, so refilling the history does not lose
  // it.
  const std::string text = EditText->Text();
  EditText->ClearItems();
  for (const std::string& s : FHistory) EditText->AddItem(s);
  EditText->SetText(text);
}

void TfFindDialog::RWOptions(bool Save) {
  TDIniFile& ini = *MainIni;
  const std::string section = Name;
  TFindOptions o = Options();
  ini.RWBool(section, "IgnoreCaseSensitive", o.IgnoreCase, Save);
  ini.RWBool(section, "IgnoreDiacriticMarks", o.IgnoreDiacritics, Save);
  ini.RWBool(section, "WholeWordsOnly", o.WholeWords, Save);
  ini.RWBool(section, "IntelligentMode", o.Intelligent, Save);
  if (!Save) {
    CheckBoxIgnoreCase->SetChecked(o.IgnoreCase);
    CheckBoxIgnoreDiacritics->SetChecked(o.IgnoreDiacritics);
    CheckBoxWholeWords->SetChecked(o.WholeWords);
    CheckBoxIntelligent->SetChecked(o.Intelligent);
  }
  int32_t count = static_cast<int32_t>(FHistory.size());
  ini.RWNum(section, "HistoryCount", count, Save);
  // The stored count is not taken as it is: 100 becomes 32 and -5 becomes 0. The empty strings
  // made here are the slots the loop below reads into.
  if (!Save) FHistory.assign(static_cast<size_t>(std::clamp<int32_t>(count, 0, HistoryLimit)), std::string());
  for (size_t i = 0; i < FHistory.size(); ++i) ini.RWString(section, "History" + std::to_string(i), FHistory[i], Save);
  if (!Save) {
    // Entries that stayed empty are dropped, which keeps the rule of AddToHistory that the history
    // holds no empty pattern.
    std::erase(FHistory, std::string());
    FillHistory();
  }
  RWFormPos(ini, this, Save);
}
