#include "app/uCommon.h"

#include "app/uCommonMenu.h"
#include "app/uFolders.h"
#include "app/uMultiIns.h"
#include "app/uProgram.h"
#include "app/uScript.h"
#include "app/uShortcuts.h"
#include "app/uTypekeeper.h"
#include "app/uWebUpdate.h"
#include "config/uDIniFile.h"
#include "config/uDictionary.h"
#include "config/uParams.h"
#include "config/uProjectVersion.h"
#include "config/uSound.h"
#include "config/uStart.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uLog.h"
#include "files/uProjectInfo.h"
#include "kit/uDButton.h"
#include "kit/uDForm.h"
#include "kit/uMenus.h"
#include "kit/uTranslateForm.h"
#include "platform/uEnvironment.h"
#include "platform/uLocale.h"
#include "registry/uRegScope.h"
#include "text/uStrings.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"
#include "toolkit/uMenu.h"
#include "toolkit/uSaveTimer.h"
#include "toolkit/uThread.h"
#include "windows/fAbout.h"
#include "windows/fSplash.h"

namespace {

// How long the end of the program waits for workers that were asked to stop.
constexpr int WorkersEndTimeOutMs = 3000;

TRWOptions CommonOptionsCallback() { return TRWOptions(&CommonMenu, &TCommonMenu::RWOptions); }

// The menu drawn with pictures once the common items are in: the main
// window's main menu, else its first popup menu.
TMenu* MenuToExtend(TForm* Form) {
  TMenu* popup = nullptr;
  for (TComponent* component : Form->Components()) {
    if (auto* main = dynamic_cast<TMainMenu*>(component)) return main;
    if (!popup) popup = dynamic_cast<TPopupMenu*>(component);
  }
  return popup;
}

}  // namespace

void StartLogAndSettings() {
  InitMainLog(LogFileName, ExeDir + GetProjectInfo(piInternalName) + ".log");
  RegisterParam("Log", LogParamHelp(), [](const std::string& Value, int) { LogParamHandler(Value); });
  // Folder and environment problems of the start came before the log and
  // the message presenter existed.
  ShowQueuedMessages();
  MainIni = new TDIniFile(IniFileName);
  SetRegRecordFolder(UserDataDir);
}

void FreeLogAndSettings(bool FreeLog) {
  delete MainIni;
  MainIni = nullptr;
  if (FreeLog) FreeMainLog();
}

void CommonCreate() {
  if (!InitInstance()) Halt(1);
  SetFormGraphicsFolder(GraphDir);
  SetParamFileExpander(ExpandFile);
  UseMainLoopSaveTimer();
  StartLogAndSettings();
  MainIni->RegisterRW(CommonOptionsCallback());
  Dictionary = new TDictionary(ExeDir + "Languages", MainIni, SystemLanguageName());
  // The buttons' click sounds: two events, off until the user switches them on.
  SetSoundFileNames(ExpandFile, ShortFile);
  AddSounds({ButtonSoundEvents.begin(), ButtonSoundEvents.end()}, true);
  SetButtonSoundHook(PlaySoundEvent);
  // A start from the autostart entry ("-Minimized") shows no splash.
  ShowSplash(GraphDir, true,
             !GlobalOption(goShowSplashScreenWhenApplicationStarts) || StartsMinimized(ProcessCommandLine()));
}

void RegisterCommonParams(TParamHandler Help) {
  RegisterScriptParams();  // listed by -Help; a window run never gets them
  RegisterParam("Help", "Displays this help dialog", std::move(Help));
  RegisterParam("Minimized", "Minimizes application", [](const std::string&, int) {
    if (!Application || !Application->MainForm()) return;
    Application->MainForm()->SetWindowState(wsMinimized);
    // The file-extension window opens with the main window: at a start from
    // the autostart entry it waits in the task bar too, whatever state it
    // was left in.
    if (!fTypekeeper) fTypekeeper = new TfTypekeeper(nullptr);
    fTypekeeper->SetWindowState(wsMinimized);
  });
  RegisterParam("Exit", "Exits program", [](const std::string&, int) {
    if (Application) Application->Terminate();
  });
}

void CommonAfterCreate(TForm* MainForm, const TCommonMenuItems& MenuItems) {
  // Their handlers run while the main window exists but is not shown yet.
  // A start with "-Help" prints the help instead and opens no window.
  RegisterCommonParams([](const std::string&, int) { ShowParameters(); });
  ReadCommandLine(ProcessCommandLine());
  AddCommonMenu(MenuItems);
  if (TMenu* menu = MenuToExtend(MainForm)) PrepareMenu(menu);
  // A user's first start puts the program into the Start Menu.
  if (!UserDataExisted) ShellShortcut(skStartMenu, smCreate);
  ReadShellOptions();
  TranslateForm(MainForm);
  // A new user says first whether the program may look for updates; not
  // once "Close Program" has ended the start.
  if (!UserDataExisted && !Application->Terminated()) ShowGlobalOptions();
  // In the background, so that a slow server delays no window; the end of
  // the program stops it.
  if (!Application->Terminated() && UpdateCheckDue(Now())) {
    CheckForUpdateInThread(false, {});
    LastUpdate = Now();
  }
  HideSplash(false);
}

std::vector<std::string> CommandLineWords(std::string_view CommandLine) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (size_t i = 0; i <= CommandLine.size(); ++i) {
    const char c = i < CommandLine.size() ? CommandLine[i] : ' ';
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    // A quote left open runs to the end of the line, as the parameters read it.
    if ((quoted && i < CommandLine.size()) || (c != ' ' && c != '\t')) {
      word += c;
      continue;
    }
    if (!word.empty()) words.push_back(word);
    word.clear();
  }
  return words;
}

namespace {

// "-Name" or "/Name", any case, among the words after the program's.
bool HasSwitch(std::string_view CommandLine, std::string_view Name) {
  const std::vector<std::string> words = CommandLineWords(CommandLine);
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word.size() > 1 && (word[0] == '-' || word[0] == '/') && SameTextAscii(word.substr(1), Name)) return true;
  }
  return false;
}

}  // namespace

bool StartsMinimized(std::string_view CommandLine) { return HasSwitch(CommandLine, "Minimized"); }

bool AsksForHelp(std::string_view CommandLine) { return HasSwitch(CommandLine, "Help"); }

void CommonFree() {
  // A worker still downloading is stopped; one that does not end in time
  // keeps the log it may still write to.
  const bool workersEnded = EndWorkers(WorkersEndTimeOutMs);
  if (MainIni) MainIni->UnregisterRW(CommonOptionsCallback());
  if (Dictionary) Dictionary->Unregister();
  ClearDefinitions();
  SetButtonSoundHook(nullptr);
  FreeSounds();
  ForgetCommonMenu();
  FreeSplash();
  FreeAbout();
  if (Application && Application->MainForm()) delete Application->MainForm();
  delete Dictionary;
  Dictionary = nullptr;
  FreeLogAndSettings(workersEnded);
  ClearParams();
}
