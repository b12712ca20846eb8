#include "app/uMain.h"

#include "app/uAPI.h"
#include "app/uFolders.h"
#include "app/uTypekeeper.h"
#include "app/uWebUpdate.h"
#include "config/uDIniFile.h"
#include "config/uDictionary.h"
#include "config/uStart.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "files/uWatch.h"
#include "kit/uMenus.h"
#include "kit/uTranslateForm.h"
#include "toolkit/uApplication.h"
#include "toolkit/uIniWindows.h"
#include "toolkit/uMenu.h"
#include "windows/fSounds.h"

TfMain* fMain = nullptr;

TfMain::TfMain(TComponent* Owner) : TDForm(Owner, "fMain") {
  fMain = this;
  SetCaption("Typekeeper");
  FBorderIcons = biSystemMenu;
  SetBorderStyle(TBorderStyle::bsSingle);

  MainMenu1 = new TMainMenu(this, "MainMenu1");
  File1 = new TMenuItem(this, "File1", "&File");
  Typekeeper1 = new TMenuItem(this, "Typekeeper1", "&Typekeeper...", [this](TComponent*) { Typekeeper1Click(); });
  Options1 = new TMenuItem(this, "Options1", "&Options");
  EditExtensions1 =
      new TMenuItem(this, "EditExtensions1", "&Edit Typekeeper", [this](TComponent*) { EditExtensions1Click(); });
  Help1 = new TMenuItem(this, "Help1", "&Help");
  MainMenu1->Items()->Add(File1);
  File1->Add(Typekeeper1);
  MainMenu1->Items()->Add(Options1);
  Options1->Add(EditExtensions1);
  MainMenu1->Items()->Add(Help1);
  // The common menu fills the three at start-up: main.cpp hands them to
  // CommonAfterCreate.
  SetMenu(MainMenu1);
  SetClientSize(172, 34);

  OnShow = [this](TComponent*) { FormShow(); };
  OnClose = [this](TComponent*, TCloseAction& Action) { FormClose(Action); };
  FormCreate();
}

TfMain::~TfMain() { fMain = nullptr; }

void TfMain::FormCreate() {
  SetBackground(baGradient);
  if (MainIni) RWFormPos(*MainIni, this, false);
  // An unreadable configuration also counts as a first run: the user's own
  // definitions are kept, and no copy is tried that could only fail.
  if (FirstRun() && !FileExists(DefinitionsFileName))
    CopyFileRetry(ExeDir + "Sample\\" + GetProjectInfo(piInternalName) + ".csv", DefinitionsFileName, true);
  WatchFile(DefinitionsFileName, ReloadDefinitions);
  ReloadDefinitions(DefinitionsFileName);
}

void TfMain::FormShow() { ShowTypekeeperAcrossReloads(); }

void TfMain::FormClose(TCloseAction& Action) {
  if (MainIni) RWFormPos(*MainIni, this, true);
  UnwatchFile(DefinitionsFileName);
  ClearDefinitions();
}

void TfMain::Typekeeper1Click() { ShowTypekeeperAcrossReloads(); }

void TfMain::ShowTypekeeperAcrossReloads() {
  // A reload frees the window on screen: it comes back with the new
  // definitions. Nothing opens once the program is ending, such as after
  // "Close Program" on a message of the start.
  do {
    if (Application->Terminated()) return;
    ShowTypekeeper();
  } while (TypekeeperReloadedWhileShown());
}

void TfMain::EditExtensions1Click() { ShellEdit(DefinitionsFileName); }
