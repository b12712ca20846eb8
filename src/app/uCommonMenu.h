#pragma once
// What every program of the framework gets without writing it: the common
// items of the File, Options and Help menus, the nine global options kept in
// the configuration's section "Global Options", and their effects (shortcuts,
// autostart, splash, window background, the update check).
#include <array>

#include "config/uOptions.h"
#include "platform/uClock.h"

class TMenuItem;

enum TGlobalOption {
  goStartMenuIcon,
  goDesktopIcon,
  goQuickLaunchIcon,
  goRunAfterStartUp,
  goShowSplashScreenWhenApplicationStarts,
  goWindowBackgroundTexture,
  goWindowBackgroundColor,
  goAutomaticallyCheckForUpdate,
  goCheckForUpdateDaysPeriod
};
constexpr int GlobalOptionCount = goCheckForUpdateDaysPeriod + 1;

extern std::array<TOption, GlobalOptionCount> GlobalOptions;
extern std::array<TParam, GlobalOptionCount> GlobalParams;
// "Options"/"LastUpdate": when the update check last ran; 0 for never.
extern TDateTime LastUpdate;

bool GlobalOption(TGlobalOption Option);

class TCommonMenu {
 public:
  // The configuration's callback: the legacy keys, the run statistics, the
  // update address, the global options and "LastUpdate".
  void RWOptions(bool Save);
  TMenuItem* CheckForUpdate1 = nullptr;
  TMenuItem* LoggingLevel1 = nullptr;
};
extern TCommonMenu CommonMenu;

// The main window's top menu items that get the common items; a null one
// gets none.
struct TCommonMenuItems {
  TMenuItem* File = nullptr;
  TMenuItem* Options = nullptr;
  TMenuItem* Help = nullptr;
};

// Appends the common items to the given File, Options and Help items.
void AddCommonMenu(const TCommonMenuItems& Items);
// The menu's items are going with their window: nothing refers to them
// any more (a manual update check ending later).
void ForgetCommonMenu();
// The Global Options window on the nine options.
void ShowGlobalOptions();
// Applies a changed global option at once.
void OptionChanged(int Index);
// The shortcut and autostart options take what the system shows.
void ReadShellOptions();
// Whether the silent update check is due at Now: switched on, and more whole
// days of the period have passed since the last one.
bool UpdateCheckDue(TDateTime Now);
