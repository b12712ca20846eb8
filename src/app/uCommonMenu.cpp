/*
 * Adds the shared entries to the File, Options and Help menus and keeps the global options behind
 * them. GlobalOptions describes the options and GlobalParams holds their values; RWOptions loads
 * and saves them, and OptionChanged carries a change out to shortcuts, autostart, splash or window
 * background. ReadShellOptions then replaces four loaded values with what the system really has.
 * CommonMenu remembers two items that later callbacks change, so ForgetCommonMenu has to run
 * before the main window and its menu are deleted.
 */
#include "app/uCommonMenu.h"

#include <windows.h>

#include <cctype>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

#include "app/uAPI.h"
#include "app/uFolders.h"
#include "app/uShortcuts.h"
#include "app/uWebUpdate.h"
#include "config/uDIniFile.h"
#include "config/uDictionary.h"
#include "config/uParams.h"
#include "config/uProjectVersion.h"
#include "config/uStart.h"
#include "diag/uMessageLevel.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uLog.h"
#include "files/uProjectInfo.h"
#include "kit/uDForm.h"
#include "kit/uTranslateForm.h"
#include "platform/uPlatformFile.h"
#include "text/uTranslate.h"
#include "toolkit/uApplication.h"
#include "toolkit/uMenu.h"
#include "windows/fAbout.h"
#include "windows/fOptions.h"
#include "windows/fSounds.h"
#include "windows/fSplash.h"

namespace {

// The order counts: a name, its row in MakeGlobalOptions and its value in GlobalParams share one
// index. A new option needs its place in all of them.
constexpr std::string_view GlobalOptionNames[] = {"goStartMenuIcon",
                                                  "goDesktopIcon",
                                                  "goQuickLaunchIcon",
                                                  "goRunAfterStartUp",
                                                  "goShowSplashScreenWhenApplicationStarts",
                                                  "goWindowBackgroundTexture",
                                                  "goWindowBackgroundColor",
                                                  "goAutomaticallyCheckForUpdate",
                                                  "goCheckForUpdateDaysPeriod"};
const TEnumType GlobalOptionType{"TGlobalOption", GlobalOptionNames};

std::array<TOption, GlobalOptionCount> MakeGlobalOptions() {
  // Autostart is the one check box that begins with 0; the other check boxes begin with 1.
  std::array<TOption, GlobalOptionCount> options{{
      {"", vsCheck, 1, 0, 0, ""},
      {"", vsCheck, 1, 0, 0, ""},
      {"", vsCheck, 1, 0, 0, ""},
      {"", vsCheck, 0, 0, 0, ""},
      {"", vsCheck, 1, 0, 0, ""},
      {"", vsCheck, 1, 0, 0, ""},
      {"", vsColor, static_cast<int32_t>(clBtnFace), 0, 0, ""},
      {"", vsCheck, 1, 0, 0, ""},
      {"", vsSpin, 14, 0, 365, ""},
  }};
  InitOptionNames(GlobalOptionType, options);
  return options;
}

std::array<TParam, GlobalOptionCount> MakeGlobalParams() {
  std::array<TParam, GlobalOptionCount> params;
  DefaultParams(GlobalOptions, params);
  return params;
}

// The kit paints every window with these two, the open ones at once.
void ApplyBackgroundOptions() {
  SetBackgroundOptions(GlobalOption(goWindowBackgroundTexture),
                       static_cast<TColor>(GlobalParams[goWindowBackgroundColor].Num));
}

TMenuItem* Append(TMenuItem* Parent, TMenuItem* Item) {
  Parent->Add(Item);
  return Item;
}

void AddSeparator(TMenuItem* Parent) { Append(Parent, new TMenuItem(Parent->Owner(), "", "-")); }

// Checks the item whose Tag is Level and unchecks the rest. Before the menu is built, and after
// ForgetCommonMenu, there is nothing to mark.
void CheckLoggingLevel(int Level) {
  if (!CommonMenu.LoggingLevel1) return;
  for (TMenuItem* item : CommonMenu.LoggingLevel1->Items()) item->SetChecked(item->Tag == Level);
}

void AddLogMenu(TMenuItem* Options1) {
  TComponent* owner = Options1->Owner();
  TMenuItem* log = Append(Options1, new TMenuItem(owner, "Log1", "&Log"));
  Append(log, new TMenuItem(owner, "ViewLogFile1", "View &Log File",
                            [](TComponent*) { ShellEdit(MainLog ? MainLog->FileName() : LogFileName); }));
  // MainLog is looked up at the click, not when the menu is built, so the handler copes with a log
  // that is absent.
  Append(log, new TMenuItem(owner, "ViewAllLogFiles1", "View &All Log Files",
                            [](TComponent*) { ShellOpen(ExtractFilePath(LogFileName)); }));
  TMenuItem* levels = Append(log, new TMenuItem(owner, "LoggingLevel1", "Logging Le&vel"));
  CommonMenu.LoggingLevel1 = levels;
  const std::vector<std::string>& names = MessageLevelNames();
  std::string keys;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string name;
    // The component name keeps just the letters and digits of the level's name. The cast is needed
    // because isalnum is undefined for negative char values.
    for (char c : names[i])
      if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    TMenuItem* item = Append(levels, new TMenuItem(owner, name, WithAccessKey(names[i], keys), [](TComponent* Sender) {
                               const int level = static_cast<int>(static_cast<TMenuItem*>(Sender)->Tag);
                               if (MainLog) MainLog->Level = static_cast<TMessageLevel>(level);
                               CheckLoggingLevel(level);
                             }));
    item->RadioItem = true;
    // The handler casts this index back to TMessageLevel, so MessageLevelNames has to list the
    // levels in the order of their values.
    item->Tag = static_cast<int>(i);
  }
  if (MainLog) CheckLoggingLevel(MainLog->Level);
}

// The manual check: a click starts it; while it runs the item cancels it.
std::unique_ptr<std::stop_source> ManualCheck;
// The caption from before the check, put back when the check ends.
std::string CheckForUpdateCaption;

// ManualCheck doubles as the running flag. The first click creates it and turns the item into a
// cancel command; a second click asks the worker to stop and disables the item, and the end
// callback resets both.
void CheckForUpdateClick() {
  TMenuItem* item = CommonMenu.CheckForUpdate1;
  if (ManualCheck) {
    ManualCheck->request_stop();
    if (item) item->SetEnabled(false);  // until the check has ended
    return;
  }
  // Set at the start, so a manual check that fails or is cancelled also puts off the next
  // automatic one.
  LastUpdate = Now();
  ManualCheck = std::make_unique<std::stop_source>();
  if (item) {
    CheckForUpdateCaption = item->Caption;
    item->SetCaption(Translate("Cancel Update Check"));
  }
  CheckForUpdateInThread(
      true,
      [] {
        // The worker's token shares the stop state, so it outlives this reset. The item is fetched
        // again because the menu may have been forgotten while the check ran.
        ManualCheck.reset();
        if (TMenuItem* item = CommonMenu.CheckForUpdate1) {
          item->SetCaption(CheckForUpdateCaption);
          item->SetEnabled(true);
        }
      },
      ProgramUpdateSource(), ManualCheck->get_token());
}

}  // namespace

// Definitions in one file are initialised from top to bottom: GlobalOptions needs GlobalOptionType
// from above, and GlobalParams takes its defaults from GlobalOptions. Reordering them would read
// objects not yet constructed.
std::array<TOption, GlobalOptionCount> GlobalOptions = MakeGlobalOptions();
std::array<TParam, GlobalOptionCount> GlobalParams = MakeGlobalParams();
TDateTime LastUpdate = 0;
TCommonMenu CommonMenu;

// Any nonzero value counts as on, since the defaults use 1 and ReadShellOptions stores -1.
bool GlobalOption(TGlobalOption Option) { return GlobalParams[Option].Num != 0; }

void TCommonMenu::RWOptions(bool Save) {
  if (MainIni) {
    // Keys of older versions give the defaults of the options that replaced them.
    for (auto [key, option] : {std::pair{"ViewSplashScreen", goShowSplashScreenWhenApplicationStarts},
                               std::pair{"AutomaticallyCheckForUpdate", goAutomaticallyCheckForUpdate}}) {
      // Saving removes the old key; loading turns it into a default before RWParams runs below.
      // With ViewSplashScreen=0 in the file, the splash option's default becomes 0 instead of 1.
      if (Save)
        MainIni->DeleteKey("Options", key);
      else if (MainIni->KeyExists("Options", key))
        GlobalOptions[option].Default = MainIni->ReadNum("Options", key, 1);
    }
  }
  // These two are called even when MainIni is null; the steps after the return need it.
  RWStatistics(MainIni, Save);
  RWUpdateOptions(MainIni, Save);
  if (!MainIni) return;
  RWParams(GlobalOptions, GlobalParams, Save, "Global Options", *MainIni);
  MainIni->RWDateTime("Options", "LastUpdate", LastUpdate, Save);
  // Loaded values have to reach the windows here, because loading does not go through
  // OptionChanged.
  if (!Save) ApplyBackgroundOptions();
}

// A null File, Options or Help item skips its group. Dictionary and MainLog should exist by now,
// or the language entries and the mark on the current logging level are left out.
void AddCommonMenu(const TCommonMenuItems& Items) {
  if (TMenuItem* file = Items.File) {
    // Exit closes the main window instead of ending the program directly, so it takes the same way
    // out as closing the window by hand.
    TMenuItem* exit = Append(file, new TMenuItem(file->Owner(), "Exit1", "E&xit", [](TComponent*) {
                               if (Application && Application->MainForm()) Application->MainForm()->Close();
                             }));
    exit->ShortCut = scAlt | VK_F4;
  }
  if (TMenuItem* options = Items.Options) {
    TComponent* owner = options->Owner();
    if (Dictionary) BuildLanguageMenu(*Dictionary, options);
    Append(options,
           new TMenuItem(owner, "GlobalOptions1", "&Global Options...", [](TComponent*) { ShowGlobalOptions(); }));
    Append(options, new TMenuItem(owner, "Sounds1", "&Sounds...", [](TComponent*) { ExecuteSounds(); }));
    Append(options,
           new TMenuItem(owner, "ViewIniFile1", "&View Options File", [](TComponent*) { ShellEdit(IniFileName); }));
    AddLogMenu(options);
  }
  if (TMenuItem* help = Items.Help) {
    TComponent* owner = help->Owner();
    // The separator sets the common entries apart from the program's own; an empty menu would
    // otherwise begin with a line.
    if (help->Count() > 0) AddSeparator(help);
    // A build without a web address has no page to open.
    if (!GetProjectInfo(piWeb).empty())
      Append(help, new TMenuItem(owner, "WebHomepage1", "&Web Homepage", [](TComponent*) { OpenWebHomepage(); }));
    // Tested once, while the menu is built; a page added later shows up at the next start.
    if (FileExists(ExeDir + "ReadMe\\index.html"))
      Append(help, new TMenuItem(owner, "LocalHomepage1", "&Local Homepage", [](TComponent*) { OpenLocalHomepage(); }));
    Append(help, new TMenuItem(owner, "Messages1", "View &Messages...", [](TComponent*) { ShowMessages(); }));
    Append(help, new TMenuItem(owner, "Parameters1", "View &Parameters...", [](TComponent*) { ShowParameters(); }));
    AddSeparator(help);
    // Where no update check is available the pointer stays null, which is why its users test it
    // first.
    if (UpdateCheckAvailable())
      CommonMenu.CheckForUpdate1 = Append(help, new TMenuItem(owner, "CheckForUpdate1", "&Check For Update...",
                                                              [](TComponent*) { CheckForUpdateClick(); }));
    Append(help, new TMenuItem(owner, "About", "&About...", [](TComponent*) {
             ExecuteAbout(Application ? Application->MainForm() : nullptr, false);
           }));
  }
}

// Drops the pointers without deleting the items. An update check that ends afterwards finds null
// and leaves the menu alone.
void ForgetCommonMenu() {
  CommonMenu.CheckForUpdate1 = nullptr;
  CommonMenu.LoggingLevel1 = nullptr;
}

void ShowGlobalOptions() { ShowOptions("Global Options", GlobalOptions, {}, OptionChanged, GlobalParams); }

void OptionChanged(int Index) {
  // The range test comes before the array access. An index outside the options gives false and
  // falls through to the default case, which does nothing.
  const bool on = Index >= 0 && Index < GlobalOptionCount && GlobalParams[Index].Num != 0;
  switch (Index) {
    case goStartMenuIcon:
    case goDesktopIcon:
    // The cast relies on the three icon options having the same numbers as their shortcut kinds;
    // ReadShellOptions relies on it too.
    case goQuickLaunchIcon: ShellShortcut(static_cast<TShortcutKind>(Index), on ? smCreate : smRemove); break;
    case goRunAfterStartUp:
      if (on)
        SetAutostart();
      else
        RemoveAutostart();
      break;
    case goShowSplashScreenWhenApplicationStarts:
      if (on)
        ShowSplash(GraphDir, false);
      else
        HideSplash(true);
      break;
    case goWindowBackgroundTexture:
    case goWindowBackgroundColor: ApplyBackgroundOptions(); break;
    // The two update options need no action here, as UpdateCheckDue reads them when it is asked.
    default: break;
  }
}

// The user may have removed a shortcut or the autostart entry outside the program, so what exists
// wins over the saved value. Call it after the options are loaded, or loading would overwrite the
// result.
void ReadShellOptions() {
  for (TGlobalOption option : {goStartMenuIcon, goDesktopIcon, goQuickLaunchIcon})
    GlobalParams[option].Num = ShellShortcut(static_cast<TShortcutKind>(option), smExists) ? -1 : 0;
  GlobalParams[goRunAfterStartUp].Num = AutostartExists() ? -1 : 0;
}

// Date values count in days and the comparison is strict: with a period of 14, exactly 14 days is
// not yet due, 14.5 is. A LastUpdate of 0, as before any check, lies so far back that the check is
// due at once.
bool UpdateCheckDue(TDateTime Now) {
  return UpdateCheckAvailable() && GlobalOption(goAutomaticallyCheckForUpdate) &&
         Now - LastUpdate > static_cast<double>(GlobalParams[goCheckForUpdateDaysPeriod].Num);
}
