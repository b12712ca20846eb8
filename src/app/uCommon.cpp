#include "app/uCommon.h"

#include "app/uFolders.h"
#include "app/uMultiIns.h"
#include "app/uProgram.h"
#include "app/uTypekeeper.h"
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
#include "kit/uTranslateForm.h"
#include "platform/uEnvironment.h"
#include "platform/uLocale.h"
#include "text/uStrings.h"
#include "toolkit/uApplication.h"
#include "toolkit/uForm.h"
#include "toolkit/uSaveTimer.h"
#include "windows/fAbout.h"
#include "windows/fSplash.h"

namespace {

// The common options' callback; until the common menu keeps its options it
// moves the run statistics and reads the update address.
class TCommonOptions {
 public:
  void RWOptions(bool Save) {
    RWStatistics(MainIni, Save);
    RWUpdateOptions(MainIni, Save);
  }
};
TCommonOptions CommonOptions;

// The global option that shows the splash at start; until the global options
// are kept it is on.
constexpr bool ShowSplashScreenWhenApplicationStarts = true;

TRWOptions CommonOptionsCallback() { return TRWOptions(&CommonOptions, &TCommonOptions::RWOptions); }

}  // namespace

void CommonCreate() {
  if (!InitInstance()) Halt(1);
  SetFormGraphicsFolder(GraphDir);
  InitMainLog(LogFileName, ExeDir + GetProjectInfo(piInternalName) + ".log");
  RegisterParam("Log", LogParamHelp(), [](const std::string& Value, int) { LogParamHandler(Value); });
  SetParamFileExpander(ExpandFile);
  // Folder and environment problems of the start came before the log and
  // the message presenter existed.
  ShowQueuedMessages();
  UseMainLoopSaveTimer();
  MainIni = new TDIniFile(IniFileName);
  MainIni->RegisterRW(CommonOptionsCallback());
  Dictionary = new TDictionary(ExeDir + "Languages", MainIni, SystemLanguageName());
  ShowSplash(GraphDir, true, !ShowSplashScreenWhenApplicationStarts || StartsMinimized(ProcessCommandLine()));
  // The buttons' click sounds: two events, off until the user switches them on.
  SetSoundFileNames(ExpandFile, ShortFile);
  AddSounds({ButtonSoundEvents.begin(), ButtonSoundEvents.end()}, true);
  SetButtonSoundHook(PlaySoundEvent);
}

namespace {

// The framework's own parameters; their handlers run while the main window
// exists but is not shown yet.
void RegisterCommonParams() {
  RegisterParam("Help", "Displays this help dialog", [](const std::string&, int) { ShowParameters(); });
  RegisterParam("Minimized", "Minimizes application", [](const std::string&, int) {
    if (Application && Application->MainForm()) Application->MainForm()->SetWindowState(wsMinimized);
  });
  RegisterParam("Exit", "Exits program", [](const std::string&, int) {
    if (Application) Application->Terminate();
  });
}

}  // namespace

void CommonAfterCreate(TForm* MainForm) {
  RegisterCommonParams();
  ReadCommandLine(ProcessCommandLine());
  TranslateForm(MainForm);
  HideSplash(false);
}

bool StartsMinimized(std::string_view CommandLine) {
  // Words of the command line; quotes only group.
  std::string word;
  bool quoted = false;
  for (size_t i = 0; i <= CommandLine.size(); ++i) {
    const char c = i < CommandLine.size() ? CommandLine[i] : ' ';
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted || (c != ' ' && c != '\t')) {
      word += c;
      continue;
    }
    if (word.size() > 1 && (word[0] == '-' || word[0] == '/') && SameTextAscii(word.substr(1), "Minimized")) return true;
    word.clear();
  }
  return false;
}

void CommonFree() {
  if (MainIni) MainIni->UnregisterRW(CommonOptionsCallback());
  if (Dictionary) Dictionary->Unregister();
  ClearFileTypes();
  SetButtonSoundHook(nullptr);
  FreeSounds();
  FreeSplash();
  FreeAbout();
  if (Application && Application->MainForm()) delete Application->MainForm();
  delete Dictionary;
  Dictionary = nullptr;
  delete MainIni;
  MainIni = nullptr;
  FreeMainLog();
  ClearParams();
}
