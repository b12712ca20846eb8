/*
 * Shows the program's sounds in a grid and edits them through a popup menu. The grid holds no
 * text: it asks for each cell, taking names from Sounds and the rest from DialogSounds, two lists
 * matched by index. RunCommand changes the DialogSounds entries of the selected rows, and Apply
 * passes them on through ApplyDialogSounds. ExecuteSounds registers the options, creates the
 * window and sets the row count before showing it; the copies are loaded when it appears.
 */
#include "windows/fSounds.h"

#include <windows.h>

#include <memory>
#include <string>

#include "config/uDIniFile.h"
#include "config/uSound.h"
#include "files/uFiles.h"
#include "kit/uDButton.h"
#include "kit/uDView.h"
#include "kit/uMenus.h"
#include "kit/uTranslateForm.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMenu.h"
#include "toolkit/uOpenDialog.h"

namespace {

// Does not own the window. ExecuteSounds sets it for the length of the modal run; otherwise it is
// null.
TfSounds* OpenWindow = nullptr;

// Must keep the order of the AddColumn calls, since scFileName also indexes the view's column
// list.
enum TSoundColumn { scEvent, scEnabled, scFileName, scLength };
// Must keep the order of the menu items in the tagging loop: the tag is the command number.
enum TSoundCommand { cmPreview, cmEnable, cmDisable, cmSelect, cmSetDefault, cmSetBeep };

}  // namespace

TfSounds* SoundsWindow() { return OpenWindow; }

// The columns are added before RegisterRW, because RWOptions also hands the settings to the view.
// FitFileNameColumn and FormResize come after the translation, which can change the widths they
// work with.
TfSounds::TfSounds(TComponent* Owner) : TDForm(Owner, "fSounds") {
  SetCaption("Sounds");
  SetClientSize(458, 298);
  SetPosition(poOwnerFormCenter);

  DViewSounds = new TDView(this, this, "DViewSounds");
  ButtonOK = new TDButton(this, this, "ButtonOK", "&OK");
  ButtonCancel = new TDButton(this, this, "ButtonCancel", "&Cancel");
  ButtonApply = new TDButton(this, this, "ButtonApply", "&Apply");
  SetDefaultButton(ButtonOK);
  SetCancelButton(ButtonCancel);
  ButtonOK->OnClick = [this](TComponent*) {
    Apply();
    ModalResult = mrOk;
  };
  ButtonCancel->OnClick = [this](TComponent*) { ModalResult = mrCancel; };
  ButtonApply->OnClick = [this](TComponent*) { Apply(); };

  PopupMenuSounds = new TPopupMenu(this, "PopupMenuSounds");
  // One handler serves the six items and tells them apart by the sender's tag.
  auto command = [this](TComponent* Sender) { RunCommand(static_cast<int>(Sender->Tag)); };
  Preview1 = new TMenuItem(this, "Preview1", "&Preview", command);
  Enable1 = new TMenuItem(this, "Enable1", "&Enable", command);
  Disable1 = new TMenuItem(this, "Disable1", "&Disable", command);
  Select1 = new TMenuItem(this, "Select1", "&Select...", command);
  SetDefault1 = new TMenuItem(this, "SetDefault1", "Set De&fault", command);
  SetBeep1 = new TMenuItem(this, "SetBeep1", "Set &Beep", command);
  int tag = cmPreview;
  // Numbers the items 0 to 5. The separators are created in the next loop and get no command.
  for (TMenuItem* item : {Preview1, Enable1, Disable1, Select1, SetDefault1, SetBeep1}) item->Tag = tag++;
  for (TMenuItem* item : {Preview1, new TMenuItem(this, "N1", "-"), Enable1, Disable1, new TMenuItem(this, "N2", "-"),
                          Select1, SetDefault1, SetBeep1})
    PopupMenuSounds->Items()->Add(item);
  PopupMenuSounds->Window = Handle();
  PopupMenuSounds->OnPopup = [this](TComponent*) { PopupMenuSoundsPopup(); };
  PrepareMenu(PopupMenuSounds);

  DViewSounds->PopupMenu = PopupMenuSounds;
  DViewSounds->OnDblClick = [this](TComponent*) { RunCommand(cmPreview); };
  DViewSounds->OnGetData = [this](TComponent*, std::string& Text, int Column, int Row, const TDRect&) {
    // The row count comes from Sounds, while the copies are filled only on showing, so a row may
    // be asked for before it exists.
    if (Row < 0 || Row >= static_cast<int>(DialogSounds.size())) return;
    const TDSound& copy = DialogSounds[static_cast<size_t>(Row)];
    // Set for each cell asked for, also to false, so one cell's strike-out does not carry over to
    // the next. A disabled sound has its name struck out, an unplayable one its file name.
    DViewSounds->SetCellStrikeOut((Column == scEvent && !copy.Enabled) || (Column == scFileName && !copy.Playable));
    switch (Column) {
      case scEvent: Text = Sounds[static_cast<size_t>(Row)].Name; break;
      case scEnabled: Text = RemoveAccelerators(Translate(copy.Enabled ? "Yes" : "No")); break;
      case scFileName: Text = copy.FileName; break;
      case scLength: Text = DurationText(0, 3, false, 2, copy.Length); break;
      default: break;
    }
  };
  OnChooseFile = [this](std::string& FileName) { return ChooseFile(FileName); };
  OnShow = [this](TComponent*) { FormShow(); };
  OnResize = [this](TComponent*) { FormResize(); };

  DViewSounds->AddColumn("Event", 114);
  DViewSounds->AddColumn("Enabled", 56);
  // The 234 is the sum of the other columns, 114 + 56 + 64. At 96 dpi this leaves 442 - 234 = 208
  // pixels for the file name.
  DViewSounds->AddColumn("File Name", std::max(ScaleToScreen(458 - 16) - ScaleToScreen(234), 64));
  DViewSounds->AddColumn("Length", 64, taRightJustify);
  if (MainIni) MainIni->RegisterRW(TRWOptions(this, &TfSounds::RWOptions));
  // The settings read again (changed outside): the copies were reloaded.
  OnSoundsRead = [this] { DViewSounds->DataChanged(); };
  TranslateForm(this);
  FitFileNameColumn();
  FormResize();
}

// Takes any excess width from the file name column and never widens it. With 480 pixels used, 442
// available and a file column of 208, it shrinks by 38 to 170. The floor of 64 wins even if the
// total then stays too wide.
void TfSounds::FitFileNameColumn() {
  int used = 0;
  for (const TColumn& column : DViewSounds->Columns) used += column.Width;
  const int room = ScaleToScreen(458 - 16);
  TColumn& file = DViewSounds->Columns[scFileName];
  if (used <= room) return;
  file.Width = std::max(file.Width - (used - room), 64);
  DViewSounds->LayoutColumns();
}

TfSounds::~TfSounds() {
  // The callback holds a pointer to this window and must not outlive it.
  OnSoundsRead = nullptr;
  if (MainIni) MainIni->UnregisterRW(TRWOptions(this, &TfSounds::RWOptions));
  // Matters when ShowModal throws: ExecuteSounds then never reaches its own reset.
  if (OpenWindow == this) OpenWindow = nullptr;
}

void TfSounds::RWOptions(bool Save) {
  RWFormPos(*MainIni, this, Save);
  DViewSounds->RWOptions(*MainIni, Save);
}

void TfSounds::FormShow() {
  ReloadDialogSounds();
  // Columns without any text are hidden: ask again now that the copies are filled.
  DViewSounds->DataChanged();
}

// Places the buttons from the right, then gives the grid the space above. At 96 dpi and 458 x 298
// the buttons start at y = 266, Apply at x = 374, and the grid runs from y = 8 to 258.
void TfSounds::FormResize() {
  const TRect client = ClientRect();
  const int w = CommonCaptionWidth({ButtonApply, ButtonCancel, ButtonOK}, ScaleToScreen(76));
  const int h = ScaleToScreen(24), gap = ScaleToScreen(8);
  const int top = client.Height() - ScaleToScreen(32);
  int right = client.Width() - gap;
  for (TDButton* button : {ButtonApply, ButtonCancel, ButtonOK}) {
    button->SetBounds(right - w, top, w, h);
    right -= w + gap;
  }
  const TRect grid = DViewSounds->BoundsRect();
  // Keeps a left edge that is already set; a grid still at 0 gets the gap.
  const int left = grid.Left > 0 ? grid.Left : gap;
  DViewSounds->SetBounds(left, gap, client.Width() - gap - left, top - gap - gap);
}

// The check marks describe the focused row alone, whereas RunCommand works on the selected rows.
void TfSounds::PopupMenuSoundsPopup() {
  const int row = DViewSounds->FocusedRow();
  const bool valid = row >= 0 && row < static_cast<int>(DialogSounds.size());
  Enable1->SetEnabled(valid);
  Disable1->SetEnabled(valid);
  const bool enabled = valid && DialogSounds[static_cast<size_t>(row)].Enabled;
  Enable1->SetChecked(valid && enabled);
  Disable1->SetChecked(valid && !enabled);
}

bool TfSounds::ChooseFile(std::string& FileName) {
  TOpenDialog dialog;
  dialog.Filter = WaveFilesFilter() + "|" + AllFilesFilter();
  const std::string expanded = ExpandSoundFile(FileName);
  // Accepts both separators. "C:\Media\a.wav" splits into the folder "C:\Media" and the name
  // "a.wav"; a name without a separator goes in whole, with no folder.
  const size_t slash = expanded.find_last_of("\\/");
  dialog.FileName = slash == std::string::npos ? expanded : expanded.substr(slash + 1);
  dialog.InitialDir = NearestExistingDir(slash == std::string::npos ? std::string() : expanded.substr(0, slash));
  // On cancel FileName keeps its old value.
  if (!dialog.Execute()) return false;
  FileName = ShortSoundFile(dialog.FileName);
  return true;
}

// Runs the command on each selected row. In the switch, "break" leads on to the refresh and marks
// a change, while "continue" leaves the row as it was.
void TfSounds::RunCommand(int Command) {
  const std::vector<bool>& selected = DViewSounds->Selected();
  bool changed = false;
  for (size_t i = 0; i < DialogSounds.size(); ++i) {
    // The selection list may be shorter than the sounds; rows beyond it count as not selected.
    if (!(i < selected.size() && selected[i])) continue;
    TDSound& copy = DialogSounds[i];
    switch (Command) {
      case cmPreview:
        // An empty file name stands for the default Windows sound, which is also what cmSetBeep
        // sets by clearing the name.
        if (!copy.FileName.empty())
          PlaySoundFile(copy.FileName);
        else
          PlayWindowsSound(DefaultWindowsSound);
        continue;
      case cmEnable: copy.Enabled = true; break;
      case cmDisable: copy.Enabled = false; break;
      case cmSelect: {
        std::string file = copy.FileName;
        // Each selected row asks for its own file. Cancelling skips that row and goes on with the
        // next.
        if (!OnChooseFile(file)) continue;
        copy.FileName = file;
        copy.Wave = LoadSoundWave(file);
        break;
      }
      case cmSetDefault: copy.FileName = Sounds[i].DefaultFileName; break;
      case cmSetBeep: copy.FileName.clear(); break;
      default: continue;
    }
    RefreshDialogSound(copy);
    changed = true;
  }
  // A preview, or a selection in which each dialog was cancelled, must not mark the settings as
  // changed.
  if (!changed) return;
  SoundSettingsChanged = true;
  DViewSounds->DataChanged();
}

void TfSounds::Apply() {
  ApplyDialogSounds();
  DViewSounds->Invalidate();
}

// Blocks until the window closes. OpenWindow is reset before the unique_ptr frees the window, so
// SoundsWindow does not return it during its destruction.
void ExecuteSounds() {
  RegisterSoundsOptions();
  auto window = std::make_unique<TfSounds>(nullptr);
  OpenWindow = window.get();
  window->DViewSounds->SetRowCount(static_cast<int>(Sounds.size()));
  window->ShowModal();
  OpenWindow = nullptr;
}
