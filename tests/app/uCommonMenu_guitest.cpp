// The common menu on a main window, the global options in the configuration
// and their effects on the shell of the test's Wine prefix.
#include "app/uCommonMenu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/uFolders.h"
#include "app/uShortcuts.h"
#include "config/uDIniFile.h"
#include "config/uProjectVersion.h"
#include "files/uProjectInfo.h"
#include "support/ScratchDir.h"
#include "support/TestApplication_win.h"
#include "toolkit/uForm.h"
#include "toolkit/uMenu.h"

// After the program's headers: its colour functions share names with macros of windows.h.
#include <windows.h>

namespace {

// A main window with the three top items, and the program's folder in a
// scratch folder (with or without a local home page).
class CommonMenuTest : public ::testing::Test {
 protected:
  CommonMenuTest() : SavedExeDir(ExeDir) {
    TestApplication();
    ExeDir = Dir.Path();
  }
  ~CommonMenuTest() override {
    ForgetCommonMenu();
    Form.reset();
    ExeDir = SavedExeDir;
  }
  TMainMenu* MakeMenu(bool HelpHasItems) {
    Form = std::make_unique<TForm>(nullptr, "fMainOfTest");
    auto* menu = new TMainMenu(Form.get(), "MainMenu1");
    for (const char* name : {"File1", "Options1", "Help1"}) {
      auto* item = new TMenuItem(Form.get(), name, std::string(name, std::strlen(name) - 1));
      menu->Items()->Add(item);
    }
    if (HelpHasItems) menu->Items()->Items()[2]->Add(new TMenuItem(Form.get(), "Own1", "Own"));
    Form->SetMenu(menu);
    return menu;
  }
  static TCommonMenuItems TopItems(TMainMenu* Menu) {
    const std::vector<TMenuItem*>& tops = Menu->Items()->Items();
    return {tops[0], tops[1], tops[2]};
  }
  // Each item of a top item as "Name:Caption", read back from the window's menu.
  std::vector<std::string> Shown(TMainMenu* Menu, int Top) {
    std::vector<std::string> shown;
    HMENU sub = GetSubMenu(GetMenu(Form->Handle()), Top);
    const TMenuItem* parent = Menu->Items()->Items()[static_cast<size_t>(Top)];
    EXPECT_EQ(GetMenuItemCount(sub), parent->Count());
    for (int i = 0; i < GetMenuItemCount(sub); ++i) {
      char text[256] = {};
      MENUITEMINFOA info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_FTYPE | MIIM_STRING;
      info.dwTypeData = text;
      info.cch = sizeof text;
      GetMenuItemInfoA(sub, static_cast<UINT>(i), TRUE, &info);
      shown.push_back(parent->Items()[static_cast<size_t>(i)]->Name + ":" +
                      ((info.fType & MFT_SEPARATOR) ? std::string("-") : std::string(text)));
    }
    return shown;
  }

  ScratchDir Dir;
  std::string SavedExeDir;
  std::unique_ptr<TForm> Form;
};

TEST_F(CommonMenuTest, TheItemsComeInOrderUnderTheirNames) {
  // A configured update address; the test program has no web address of its own.
  UpdateAddress = "https://updates.example.com/tk/";
  TMainMenu* menu = MakeMenu(false);
  AddCommonMenu(TopItems(menu));
  UpdateAddress.clear();
  EXPECT_EQ(Shown(menu, 0), (std::vector<std::string>{"Exit1:E&xit"}));
  EXPECT_EQ(menu->Items()->Items()[0]->Items()[0]->ShortCut, scAlt | VK_F4);
  EXPECT_EQ(Shown(menu, 1), (std::vector<std::string>{"GlobalOptions1:&Global Options...", "Sounds1:&Sounds...",
                                                      "ViewIniFile1:&View Options File", "Log1:&Log"}));
  EXPECT_EQ(Shown(menu, 2),
            (std::vector<std::string>{"Messages1:View &Messages...", "Parameters1:View &Parameters...", ":-",
                                      "CheckForUpdate1:&Check For Update...", "About:&About..."}));
  // The log's submenu: its files and one radio item per level, the log's own checked.
  const TMenuItem* log = menu->Items()->Items()[1]->Items()[3];
  ASSERT_EQ(log->Count(), 3);
  EXPECT_EQ(log->Items()[0]->Name, "ViewLogFile1");
  EXPECT_EQ(log->Items()[1]->Name, "ViewAllLogFiles1");
  const TMenuItem* levels = log->Items()[2];
  EXPECT_EQ(levels->Name, "LoggingLevel1");
  EXPECT_EQ(levels->Count(), 7);
  for (const TMenuItem* level : levels->Items()) EXPECT_TRUE(level->RadioItem) << level->Caption;
  // Every item the common menu adds has an access key of its own among its neighbours.
  std::function<void(const TMenuItem*)> checkKeys = [&](const TMenuItem* Parent) {
    std::string keys;
    for (const TMenuItem* item : Parent->Items()) {
      if (item->Caption == "-") continue;
      const size_t amp = item->Caption.find('&');
      ASSERT_TRUE(amp != std::string::npos && amp + 1 < item->Caption.size()) << item->Caption;
      const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(item->Caption[amp + 1])));
      EXPECT_EQ(keys.find(key), std::string::npos) << item->Caption;
      keys += key;
      checkKeys(item);
    }
  };
  for (const TMenuItem* top : menu->Items()->Items()) checkKeys(top);
}

TEST_F(CommonMenuTest, AHelpMenuWithItemsGetsASeparatorAndALocalPageGetsItsItem) {
  std::filesystem::create_directories(Dir.File("ReadMe"));
  std::ofstream(Dir.File("ReadMe\\index.html")) << "<html></html>";
  TMainMenu* menu = MakeMenu(true);
  AddCommonMenu(TopItems(menu));
  const std::vector<std::string> help = Shown(menu, 2);
  ASSERT_GE(help.size(), 4u);
  EXPECT_EQ(help[0], "Own1:Own");
  EXPECT_EQ(help[1], ":-");
  EXPECT_EQ(help[2], "LocalHomepage1:&Local Homepage");
}

// A build without a web address, and no address configured: nothing to
// look at or check on the web.
TEST_F(CommonMenuTest, WithoutAnUpdateAddressThereIsNoWebItemAndNoCheck) {
  ASSERT_EQ(GetProjectInfo(piWeb), "");
  ASSERT_EQ(UpdateAddress, "");
  TMainMenu* menu = MakeMenu(false);
  AddCommonMenu(TopItems(menu));
  EXPECT_EQ(Shown(menu, 2), (std::vector<std::string>{"Messages1:View &Messages...", "Parameters1:View &Parameters...",
                                                      ":-", "About:&About..."}));
  EXPECT_EQ(CommonMenu.CheckForUpdate1, nullptr);
  const auto saved = GlobalParams;
  const TDateTime savedLast = LastUpdate;
  GlobalParams[goAutomaticallyCheckForUpdate].Num = -1;
  LastUpdate = 0;
  EXPECT_FALSE(UpdateCheckDue(45000));
  GlobalParams = saved;
  LastUpdate = savedLast;
}

// The configuration's callback on a file of the test's: older keys give the
// defaults and go at the next save.
TEST_F(CommonMenuTest, LegacyKeysGiveTheDefaultsAndAreRemoved) {
  const std::string file =
      Dir.Write("Typekeeper.ini", "[Options]\r\nViewSplashScreen=0\r\nAutomaticallyCheckForUpdate=0\r\n");
  const auto savedOptions = GlobalOptions;
  const auto savedParams = GlobalParams;
  TDIniFile* savedIni = MainIni;
  {
    TDIniFile ini(file);
    MainIni = &ini;
    ini.RegisterRW(TRWOptions(&CommonMenu, &TCommonMenu::RWOptions));
    EXPECT_FALSE(GlobalOption(goShowSplashScreenWhenApplicationStarts));
    EXPECT_FALSE(GlobalOption(goAutomaticallyCheckForUpdate));
    EXPECT_TRUE(GlobalOption(goWindowBackgroundTexture));
    EXPECT_EQ(GlobalParams[goCheckForUpdateDaysPeriod].Num, 14);
    ini.UnregisterRW(TRWOptions(&CommonMenu, &TCommonMenu::RWOptions));
    MainIni = savedIni;
  }
  const std::string saved = ScratchDir::Read(file);
  EXPECT_EQ(saved.find("ViewSplashScreen"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Global Options]"), std::string::npos) << saved;
  EXPECT_NE(saved.find("ShowSplashScreenWhenApplicationStarts=0"), std::string::npos) << saved;
  GlobalOptions = savedOptions;
  GlobalParams = savedParams;
}

TEST_F(CommonMenuTest, TheUpdateCheckIsDueOnlyAfterMoreThanThePeriod) {
  UpdateAddress = "https://updates.example.com/tk/";
  const auto saved = GlobalParams;
  const TDateTime savedLast = LastUpdate;
  GlobalParams[goAutomaticallyCheckForUpdate].Num = -1;
  GlobalParams[goCheckForUpdateDaysPeriod].Num = 14;
  LastUpdate = 45000.5;
  EXPECT_FALSE(UpdateCheckDue(45014.5));
  EXPECT_TRUE(UpdateCheckDue(45014.51));
  LastUpdate = 0;
  EXPECT_TRUE(UpdateCheckDue(45000));
  GlobalParams[goAutomaticallyCheckForUpdate].Num = 0;
  EXPECT_FALSE(UpdateCheckDue(45000));
  GlobalParams = saved;
  LastUpdate = savedLast;
  UpdateAddress.clear();
}

// Ticking and unticking an option in the Global Options window acts at once.
TEST_F(CommonMenuTest, ChangedShellOptionsCreateAndRemoveAtOnce) {
  const auto saved = GlobalParams;
  for (TGlobalOption option : {goStartMenuIcon, goRunAfterStartUp}) {
    GlobalParams[option].Num = -1;
    OptionChanged(option);
    ReadShellOptions();
    EXPECT_TRUE(GlobalOption(option)) << option;
    GlobalParams[option].Num = 0;
    OptionChanged(option);
    ReadShellOptions();
    EXPECT_FALSE(GlobalOption(option)) << option;
  }
  EXPECT_FALSE(std::filesystem::exists(ShortcutFileName(skStartMenu)));
  GlobalParams = saved;
}

}  // namespace
