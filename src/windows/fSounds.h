#pragma once
// The Sounds window: every sound event with its switch, file and length;
// preview, switch on and off, choose a file, the default file or the
// system's beep. It edits copies of the events (DialogSounds); OK and Apply
// give them back. Its placement and the grid's columns are kept.
#include <functional>
#include <string>

#include "kit/uDForm.h"

class TDButton;
class TDView;
class TMenuItem;
class TPopupMenu;

class TfSounds : public TDForm {
 public:
  explicit TfSounds(TComponent* Owner);
  ~TfSounds() override;

  // The popup's commands on every selected row, by the item's tag: 0
  // Preview, 1 Enable, 2 Disable, 3 Select..., 4 Set Default, 5 Set Beep.
  void RunCommand(int Command);

  TDView* DViewSounds;
  TDButton* ButtonOK;
  TDButton* ButtonCancel;
  TDButton* ButtonApply;
  TPopupMenu* PopupMenuSounds;
  TMenuItem* Preview1;
  TMenuItem* Enable1;
  TMenuItem* Disable1;
  TMenuItem* Select1;
  TMenuItem* SetDefault1;
  TMenuItem* SetBeep1;
  // Asks for a wave file for Select...: the file dialog; tests give the answer.
  std::function<bool(std::string& FileName)> OnChooseFile;

 private:
  void RWOptions(bool Save);
  void FormShow();
  void FormResize();
  // Headers as wide as their captions (translated ones too) may push the
  // columns past the grid: the file name gives up that room, so that every
  // column stays in view.
  void FitFileNameColumn();
  void PopupMenuSoundsPopup();
  void Apply();
  // A file chosen for a copy: false when the user cancelled.
  bool ChooseFile(std::string& FileName);
};

// Shows the Sounds window modally, then frees it.
void ExecuteSounds();
// The window while it is open, else null.
TfSounds* SoundsWindow();
