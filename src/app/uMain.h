#pragma once
// The small main window: a menu bar from which the file-extension window is
// opened and the definitions file is edited.
#include <string>

#include "kit/uDForm.h"

class TMainMenu;
class TMenuItem;

class TfMain : public TDForm {
 public:
  explicit TfMain(TComponent* Owner);
  ~TfMain() override;

  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* Typekeeper1;
  TMenuItem* Options1;
  TMenuItem* EditExtensions1;
  TMenuItem* Help1;

  void FormCreate();
  void FormShow();
  void FormClose(TCloseAction& Action);
  void Typekeeper1Click();
  void ShowTypekeeperAcrossReloads();
  void EditExtensions1Click();
};

extern TfMain* fMain;
