// The file-extension window in this process: real window, real registry of
// the test prefix, the definitions list filled by the test.
#include "app/uTypekeeper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/uDefinitionList.h"
#include "config/uDIniFile.h"
#include "files/uWatch.h"
#include "kit/uDForm.h"
#include "kit/uDView.h"
#include "registry/uElevation.h"
#include "registry/uRegScope.h"
#include "registry/uRegWriter.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication_win.h"
#include "toolkit/uApplication.h"
#include "toolkit/uMenu.h"
#include "toolkit/uRegistry.h"

namespace {

// Definitions with extensions of their own, removed from the registry again.
class TypekeeperWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    ReloadTestTypes();
    Unregister();
  }
  // What a reload of the definitions does: the list anew, the window freed.
  static void ReloadTestTypes() {
    ClearDefinitions();
    for (int i = 0; i < 4; ++i) {
      TCheckedDefinition d;
      d.Extension = "tkwin" + std::to_string(i);
      d.Description = "Window test " + std::to_string(i);
      d.Icon = "shell32.dll,1";
      d.Actions = {{"Open", "notepad.exe \"%1\""}};
      DefinitionList.push_back(std::move(d));
    }
  }
  void TearDown() override {
    SetRegistryFault({});
    SetElevationQuery({});
    Unregister();
    ClearDefinitions();
  }
  static void Unregister() {
    for (const TCheckedDefinition& t : DefinitionList)
      for (TRegScope scope : {rsUser, rsAll}) UnregisterDefinition(t, scope);
  }
  static bool InRegistry(const TCheckedDefinition& t) { return IsDefinitionRegistered(t); }
  // Shows the window modally, runs Action from inside its modal loop, then
  // closes it with Escape in the grid.
  static void WhileShown(std::function<void(TfTypekeeper&)> Action) {
    static std::function<void(TfTypekeeper&)> step;
    static bool ran;
    step = std::move(Action);
    ran = false;
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
      KillTimer(nullptr, Id);
      if (!fTypekeeper) return;
      step(*fTypekeeper);
      ran = true;
      if (fTypekeeper) PostMessageA(fTypekeeper->DViewTypekeeper->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // A window that does not close on Escape must not hang the test run.
    UINT_PTR guard = SetTimer(nullptr, 0, 15000, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
      KillTimer(nullptr, Id);
      ADD_FAILURE() << "the window did not close";
      if (fTypekeeper) fTypekeeper->ModalResult = mrCancel;
    });
    ShowTypekeeper();
    KillTimer(nullptr, guard);
    EXPECT_TRUE(ran);
  }
};

TEST_F(TypekeeperWindow, RegisterSelectedRowsThenAllThenUnregister) {
  WhileShown([](TfTypekeeper& w) {
    TDView& grid = *w.DViewTypekeeper;
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
    // Select rows 1 and 3 (display order is data order without sorting).
    grid.ClickCell(0, 1, 0);
    grid.ClickCell(0, 3, ssCtrl);
    w.Register1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 2 / 4");
    EXPECT_FALSE(w.RowState(0).Registered);
    EXPECT_TRUE(w.RowState(1).Registered);
    EXPECT_FALSE(w.RowState(2).Registered);
    EXPECT_TRUE(w.RowState(3).Registered);

    // The popup menu marks the focused row's state.
    w.PopupMenuTypekeeperPopup();
    EXPECT_TRUE(w.Register1->Enabled());
    EXPECT_TRUE(w.Register1->Checked());
    EXPECT_FALSE(w.Unregister1->Checked());

    w.RegisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 4 / 4");
    for (const TCheckedDefinition& t : DefinitionList) EXPECT_TRUE(InRegistry(t)) << t.Extension;

    w.Unregister1->Click();  // rows 1 and 3 are still selected
    EXPECT_EQ(w.Caption(), "Typekeeper 2 / 4");
    EXPECT_FALSE(InRegistry(DefinitionList[1]));
    EXPECT_TRUE(InRegistry(DefinitionList[2]));

    w.UnregisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
    for (const TCheckedDefinition& t : DefinitionList) EXPECT_FALSE(InRegistry(t)) << t.Extension;
  });
  EXPECT_NE(fTypekeeper, nullptr);  // closing hides the window; it is kept
}

TEST_F(TypekeeperWindow, RegisterWithoutSelectionOnlyRefreshes) {
  WhileShown([](TfTypekeeper& w) {
    w.DViewTypekeeper->SelectNone();
    w.Register1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
    for (const TCheckedDefinition& t : DefinitionList) EXPECT_FALSE(InRegistry(t));
  });
}

TEST_F(TypekeeperWindow, AnEmptyListShowsZeroOfZeroWithRegisterDisabled) {
  ClearDefinitions();
  WhileShown([](TfTypekeeper& w) {
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 0");
    EXPECT_EQ(w.DViewTypekeeper->RowCount(), 0);
    w.PopupMenuTypekeeperPopup();
    EXPECT_FALSE(w.Register1->Enabled());
    EXPECT_FALSE(w.Unregister1->Enabled());
    EXPECT_FALSE(w.Register1->Checked() || w.Unregister1->Checked());
    EXPECT_TRUE(w.RegisterAll1->Enabled());
    EXPECT_TRUE(w.UnregisterAll1->Enabled());
  });
}

// The program's configuration for the test's lifetime.
struct MainIniIn {
  explicit MainIniIn(const std::string& FileName) : Ini(FileName) { MainIni = &Ini; }
  ~MainIniIn() { MainIni = nullptr; }
  TDIniFile Ini;
};

// Every top-level window hears the program become active, the file-extension
// window too; the program's file watch then reloads the definitions.
void ReloadOnActivation(HWND Window, const std::string& FileName) {
  SendMessageA(Window, WM_ACTIVATEAPP, FALSE, 0);
  const int listener = TestApplication().AddActivateListener([FileName](bool Active) {
    if (Active) ReloadDefinitions(FileName);
  });
  SendMessageA(Window, WM_ACTIVATEAPP, TRUE, 0);
  TestApplication().RemoveActivateListener(listener);
}

TEST_F(TypekeeperWindow, AReloadWhileShownClosesTheWindowStoresItsLayoutAndFreesItAfterwards) {
  ScratchDir dir;
  MainIniIn config(dir.File("t.ini"));
  std::string file = dir.Write("defs.csv", "tknew,New type,i,Open,cmd\n");
  HWND window = nullptr;
  WhileShown([&](TfTypekeeper& w) {
    window = w.Handle();
    w.SetBounds(60, 70, 500, 400);
    w.DViewTypekeeper->Columns[1].Width = 77;
    ReloadOnActivation(window, file);
    EXPECT_EQ(fTypekeeper, nullptr);
  });
  ASSERT_EQ(DefinitionList.size(), 1u);
  EXPECT_EQ(DefinitionList[0].Extension, "tknew");
  // Stored as closing the window by hand stores them.
  EXPECT_EQ(config.Ini.ReadString("fTypekeeper", "Left", ""), "60");
  EXPECT_EQ(config.Ini.ReadString("fTypekeeper", "Top", ""), "70");
  EXPECT_EQ(config.Ini.ReadString("fTypekeeper", "Width", ""), "500");
  EXPECT_EQ(config.Ini.ReadString("fTypekeeper.DViewTypekeeper", "Width1", ""), "77");
  // The released window goes once its modal loop has returned.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

TEST_F(TypekeeperWindow, AReloadOnTheHiddenWindowsOwnActivationFreesItAfterwards) {
  ScratchDir dir;
  std::string file = dir.Write("defs.csv", "tknew,New type,i,Open,cmd\n");
  WhileShown([](TfTypekeeper&) {});
  ASSERT_NE(fTypekeeper, nullptr);  // closed: hidden and kept
  HWND window = fTypekeeper->Handle();
  ReloadOnActivation(window, file);
  EXPECT_EQ(fTypekeeper, nullptr);
  EXPECT_TRUE(IsWindow(window));  // not freed inside its own message
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
}

// A 16 x 16 icon file of one 32-bit picture, all of it one colour.
std::string IconFileBytes() {
  auto le = [](std::string& Out, uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i) Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
  };
  const uint32_t imageSize = 40 + 16 * 16 * 4 + 16 * 4;
  std::string ico;
  le(ico, 0, 2), le(ico, 1, 2), le(ico, 1, 2);                           // icon directory, one entry
  le(ico, 16, 1), le(ico, 16, 1), le(ico, 0, 1), le(ico, 0, 1);          // 16 x 16, no palette
  le(ico, 1, 2), le(ico, 32, 2), le(ico, imageSize, 4), le(ico, 22, 4);  // planes, bits, size, offset
  le(ico, 40, 4), le(ico, 16, 4), le(ico, 32, 4), le(ico, 1, 2), le(ico, 32, 2);
  for (int i = 0; i < 6; ++i) le(ico, 0, 4);
  for (int i = 0; i < 16 * 16; ++i) le(ico, 0xFF2060C0, 4);
  ico.append(16 * 4, '\0');  // the mask: every pixel shown
  return ico;
}

TEST_F(TypekeeperWindow, OpeningItManyTimesLeavesNoHandlesBehind) {
  ScratchDir graphics;
  graphics.Write("Typekeeper.ico", IconFileBytes());
  SetFormGraphicsFolder(graphics.Path());
  std::vector<HICON> icons;
  auto collectIcons = [&](TfTypekeeper& w) {
    for (WPARAM kind : {ICON_BIG, ICON_SMALL})
      icons.push_back(reinterpret_cast<HICON>(SendMessageA(w.Handle(), WM_GETICON, kind, 0)));
  };
  // Windows counts a process's GDI and user objects; Wine answers 0 for both,
  // and there the icons below are what shows a leak.
  auto counts = [] {
    return std::pair(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                     GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
  };
  // The first opening makes what lives for the run (fonts, classes).
  WhileShown(collectIcons);
  ReloadTestTypes();
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  const auto before = counts();
  for (int i = 0; i < 15; ++i) {
    WhileShown(collectIcons);
    ReloadTestTypes();
  }
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  EXPECT_EQ(counts(), before);
  SetFormGraphicsFolder("");

  ASSERT_EQ(icons.size(), 32u);
  for (HICON icon : icons) {
    ASSERT_NE(icon, nullptr) << "the window showed no icon of its own";
    ICONINFO info{};
    EXPECT_FALSE(GetIconInfo(icon, &info)) << "an icon of a freed window is still alive";
  }
}

}  // namespace

namespace {

// What the Scope column shows for each row; "hidden" while the column is.
std::vector<std::string> ScopeColumn(TfTypekeeper& w) {
  constexpr int scopeColumn = 5;
  if (!w.DViewTypekeeper->Columns[scopeColumn].Visible) return {"hidden"};
  std::vector<std::string> cells;
  for (int row = 0; row < static_cast<int>(DefinitionList.size()); ++row) {
    std::string text;
    w.DViewTypekeeperGetData(text, scopeColumn, row, TDRect{});
    cells.push_back(text);
  }
  return cells;
}

// Whether one scope's classes (under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE) hold Key.
bool ClassesHold(HKEY Root, const std::string& Key) {
  HKEY key;
  if (RegOpenKeyExA(Root, ("Software\\Classes\\" + Key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

TEST_F(TypekeeperWindow, TheScopeColumnFollowsWhereEachDefinitionIsRegistered) {
  ScratchDir dir;
  MainIniIn config(dir.File("t.ini"));
  SetElevationQuery([] { return true; });
  WhileShown([&](TfTypekeeper& w) {
    TDView& grid = *w.DViewTypekeeper;
    EXPECT_EQ(ScopeColumn(w), std::vector<std::string>{"hidden"});
    // Elevated, the first choice is all users.
    w.PopupMenuTypekeeperPopup();
    EXPECT_TRUE(w.AllUsers1->Checked());
    EXPECT_TRUE(w.AllUsers1->Enabled());

    w.CurrentUser1->Click();
    EXPECT_EQ(config.Ini.ReadString("Options", "RegisterScope", ""), "User");
    grid.ClickCell(0, 0, 0);
    grid.ClickCell(0, 1, ssCtrl);
    w.PopupMenuTypekeeperPopup();  // opening the menu on a row enables its commands
    w.Register1->Click();
    EXPECT_EQ(ScopeColumn(w), (std::vector<std::string>{"User", "User", "", ""}));

    w.AllUsers1->Click();
    EXPECT_EQ(config.Ini.ReadString("Options", "RegisterScope", ""), "All");
    grid.ClickCell(0, 2, ssCtrl);
    grid.ClickCell(0, 0, ssCtrl);  // rows 1 and 2
    w.Register1->Click();
    EXPECT_EQ(ScopeColumn(w), (std::vector<std::string>{"User", "Both", "All Users", ""}));
    EXPECT_EQ(w.Caption(), "Typekeeper 3 / 4");

    // Unregistering one scope leaves the other's registration shown.
    w.CurrentUser1->Click();
    w.UnregisterAll1->Click();
    EXPECT_EQ(ScopeColumn(w), (std::vector<std::string>{"", "All Users", "All Users", ""}));
    EXPECT_EQ(w.Caption(), "Typekeeper 2 / 4");
    EXPECT_FALSE(w.RowState(0).Registered);
    EXPECT_TRUE(w.RowState(1).Registered);

    w.AllUsers1->Click();
    w.UnregisterAll1->Click();
    EXPECT_EQ(ScopeColumn(w), std::vector<std::string>{"hidden"});
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
  });
}

TEST_F(TypekeeperWindow, WithoutAdministratorRightsAllUsersIsOfferedDisabledAndTheUserIsUsed) {
  ScratchDir dir;
  MainIniIn config(dir.File("t.ini"));
  config.Ini.WriteString("Options", "RegisterScope", "All");
  SetElevationQuery([] { return false; });
  WhileShown([&](TfTypekeeper& w) {
    w.PopupMenuTypekeeperPopup();
    EXPECT_FALSE(w.AllUsers1->Enabled());
    EXPECT_EQ(w.AllUsers1->Caption, "&All Users (needs administrator rights)");
    EXPECT_TRUE(w.CurrentUser1->Checked());
    EXPECT_FALSE(w.AllUsers1->Checked());

    w.RegisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 4 / 4");
    EXPECT_TRUE(ClassesHold(HKEY_CURRENT_USER, "tkwin0file\\shell\\Open\\command"));
    EXPECT_FALSE(ClassesHold(HKEY_LOCAL_MACHINE, "tkwin0file"));
    EXPECT_EQ(config.Ini.ReadString("Options", "RegisterScope", ""), "All");  // the choice stays stored
  });
}

TEST_F(TypekeeperWindow, RefusedWritesGiveOneMessageWithTheCountAndStayStruckThrough) {
  SetElevationQuery([] { return true; });
  SetRegistryFault([](TRegRootKey Root, const std::string&) {
    return Root == rkMachineClasses ? uint32_t(ERROR_ACCESS_DENIED) : 0u;
  });
  ScriptedPresenter messages;
  WhileShown([&](TfTypekeeper& w) {
    w.RegisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
    for (size_t i = 0; i < DefinitionList.size(); ++i) EXPECT_FALSE(w.RowState(i).Registered) << i;
  });
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0],
            "Definitions not written: 4 of 4.\nRegistering for all users needs administrator rights.");
}

TEST_F(TypekeeperWindow, EscapeStopsABatchAfterTheCurrentDefinitionAndClosingWaitsForIt) {
  SetElevationQuery([] { return true; });
  WhileShown([&](TfTypekeeper& w) {
    HWND grid = w.DViewTypekeeper->Handle();
    PostMessageA(grid, WM_KEYDOWN, VK_ESCAPE, 0);
    w.RegisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 1 / 4");
    EXPECT_TRUE(w.RowState(0).Registered);
    EXPECT_EQ(w.ModalResult, mrNone);  // Escape stopped the batch, not the window

    // Closing during a batch waits for its end; the batch still stops on Escape.
    w.RegisterAll1->Click();
    PostMessageA(w.Handle(), WM_CLOSE, 0, 0);
    PostMessageA(grid, WM_KEYDOWN, VK_ESCAPE, 0);
    w.UnregisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 3 / 4");
    EXPECT_EQ(w.ModalResult, mrCancel);  // closed once the batch had ended
  });
}

TEST_F(TypekeeperWindow, AReloadDuringABatchWaitsUntilTheBatchHasEnded) {
  ScratchDir dir;
  static std::string file;
  file = dir.Write("defs.csv", "tknew,New type,i,Open,cmd\n");
  SetElevationQuery([] { return true; });
  const std::vector<TCheckedDefinition> before = DefinitionList;
  WhileShown([&](TfTypekeeper& w) {
    // Due by the time the batch first handles messages.
    SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
      KillTimer(nullptr, Id);
      ReloadDefinitions(file);
    });
    Sleep(20);
    w.RegisterAll1->Click();
    EXPECT_EQ(fTypekeeper, nullptr);  // reloaded after the batch, which closed the window
  });
  ASSERT_EQ(DefinitionList.size(), 1u);
  EXPECT_EQ(DefinitionList[0].Extension, "tknew");
  for (const TCheckedDefinition& t : before) {
    EXPECT_TRUE(InRegistry(t)) << t.Extension << ": the batch went on over the list it began with";
    UnregisterDefinition(t, rsAll);
  }
}

// "Close Program" on a message raised inside a batch empties the list (the
// main window closes): the batch holds rows of it, so that waits until the
// batch has stopped after the current definition.
TEST_F(TypekeeperWindow, ClosingTheProgramOnAMessageInsideABatchWaitsForTheBatch) {
  SetElevationQuery([] { return true; });
  const std::vector<TCheckedDefinition> before = DefinitionList;
  int countOnClosing = -1;
  ScriptedPresenter messages({{"OK", 0, [&] {
                                 ClearDefinitions();
                                 countOnClosing = static_cast<int>(DefinitionList.size());
                               }}});
  WhileShown([&](TfTypekeeper& w) {
    w.RegisterAll1->Click();
    // Another program's subkey stops the removal of the second definition with a message.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, "tkwin1file\\shell\\Open\\ddeexec", 0, nullptr, 0, KEY_WRITE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    w.UnregisterAll1->Click();
    EXPECT_EQ(fTypekeeper, nullptr);  // freed once the batch had ended
  });
  EXPECT_EQ(countOnClosing, 4);
  EXPECT_TRUE(DefinitionList.empty());
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0], "Can not delete key '\\tkwin1file\\shell\\Open' with subkeys.");
  // Stopped after the definition of the message: the later ones are still registered.
  EXPECT_FALSE(InRegistry(before[0]));
  EXPECT_TRUE(InRegistry(before[2]));
  EXPECT_TRUE(InRegistry(before[3]));
  RegDeleteKeyA(HKEY_CLASSES_ROOT, "tkwin1file\\shell\\Open\\ddeexec");
  for (const TCheckedDefinition& t : before) UnregisterDefinition(t, rsAll);
}

namespace {

// The grid's hint with the mouse resting on a cell, as painted by the message loop.
std::string HintAt(TDView& Grid, int Column, int DisplayRow) {
  // The mouse reaches only the columns in view: the window grows to show them all.
  if (auto* form = dynamic_cast<TForm*>(Grid.Owner()); form && form->ClientRect().Width() < 1000)
    form->SetClientSize(1000, form->ClientRect().Height());
  int x = 0;
  for (int p = 0; p < Grid.ColumnCount() && Grid.ColumnOrder[static_cast<size_t>(p)] != Column; ++p)
    if (Grid.Columns[static_cast<size_t>(Grid.ColumnOrder[static_cast<size_t>(p)])].Visible)
      x += Grid.Columns[static_cast<size_t>(Grid.ColumnOrder[static_cast<size_t>(p)])].DisplayWidth;
  const int y = Grid.RowHeight() * (DisplayRow + 1) + Grid.RowHeight() / 2;
  SendMessageA(Grid.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x + 10, y));
  Grid.Invalidate();
  PumpUntil([&] { return !Grid.NeedRender; });
  return Grid.Hint();
}

}  // namespace

TEST_F(TypekeeperWindow, RowsWithProblemsAreMarkedAndRegisteringRefusesTheFaultyByLineAndExtension) {
  ScratchDir dir;
  const std::string file = dir.Write("defs.csv",
                                     "# Extension, Description, Icon, Action Name, Action Filename\n"
                                     "tkchk0,Sound,shell32.dll,Open,\"notepad.exe \"\"%1\"\"\"\n"
                                     "tkchk1,Gone,,Open,\"tk-gone.exe \"\"%1\"\"\"\n"
                                     ".tkchk2,Dot,,Open,\"notepad.exe \"\"%1\"\"\"\n"
                                     // The quotes of an unquoted cell are dropped.
                                     "tkchk3,Unquoted,,Open,notepad.exe \"%1\"\n");
  ScriptedPresenter presenter;
  ReloadDefinitions(file);
  ASSERT_EQ(DefinitionList.size(), 4u);
  SetElevationQuery([] { return true; });
  WhileShown([&](TfTypekeeper& w) {
    TDView& grid = *w.DViewTypekeeper;
    // Columns: extension 0, icon 2, command 4.
    EXPECT_EQ(HintAt(grid, 0, 0), "");
    EXPECT_EQ(HintAt(grid, 4, 1), "The program 'tk-gone.exe' does not exist.");
    EXPECT_EQ(HintAt(grid, 0, 2), "Write the extension without its leading dot.");
    EXPECT_EQ(HintAt(grid, 4, 2), "");
    EXPECT_EQ(HintAt(grid, 4, 3), "The command's '%1' is not in quotes: a file name with blanks would break it.");
    // Refreshing says nothing: the marks do.
    w.UpdateRegistered();
    EXPECT_TRUE(presenter.Shown.empty()) << presenter.Shown[0];

    w.RegisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 2 / 4");
    ASSERT_EQ(presenter.Shown.size(), 1u);
    EXPECT_EQ(presenter.Shown[0],
              "Definitions refused: 2 of 4.\n"
              "Line 3, extension 'tkchk1': The program 'tk-gone.exe' does not exist.\n"
              "Line 4, extension '.tkchk2': Write the extension without its leading dot.");
    EXPECT_TRUE(InRegistry(DefinitionList[0]));
    EXPECT_FALSE(InRegistry(DefinitionList[1]));
    EXPECT_TRUE(InRegistry(DefinitionList[3]));  // a warning does not refuse

    // Unregistering needs only keys the extension can name.
    w.UnregisterAll1->Click();
    ASSERT_EQ(presenter.Shown.size(), 2u);
    EXPECT_EQ(presenter.Shown[1],
              "Definitions refused: 1 of 4.\n"
              "Line 4, extension '.tkchk2': Write the extension without its leading dot.");
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
  });
}

TEST_F(TypekeeperWindow, UndoLastChangeWorksAfterARestartAndThenHasNothingLeft) {
  ScratchDir dir;
  SetRegRecordFolder(dir.Path());
  SetElevationQuery([] { return false; });
  ScriptedPresenter messages;
  WhileShown([](TfTypekeeper& w) {
    w.PopupMenuTypekeeperPopup();
    EXPECT_FALSE(w.UndoLastChange1->Enabled());
    w.RegisterAll1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 4 / 4");
  });
  // As after a restart: a new list and a new window; only the backup file tells.
  ReloadTestTypes();
  WhileShown([](TfTypekeeper& w) {
    EXPECT_EQ(w.Caption(), "Typekeeper 4 / 4");
    w.PopupMenuTypekeeperPopup();
    ASSERT_TRUE(w.UndoLastChange1->Enabled());
    w.UndoLastChange1->Click();
    EXPECT_EQ(w.Caption(), "Typekeeper 0 / 4");
    for (const TCheckedDefinition& t : DefinitionList)
      EXPECT_FALSE(ClassesHold(HKEY_CURRENT_USER, t.Extension + "file")) << t.Extension;
    w.PopupMenuTypekeeperPopup();
    EXPECT_FALSE(w.UndoLastChange1->Enabled());
  });
  EXPECT_TRUE(messages.Shown.empty());
  SetRegRecordFolder("");
}

TEST_F(TypekeeperWindow, OpensWithShowsTheUsersOwnChoiceAndMarksTheRowsItOverrides) {
  const std::string choiceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.tkwin1";
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (choiceKey + "\\UserChoice").c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, "ProgId", 0, REG_SZ, reinterpret_cast<const BYTE*>("TkwinOtherApp"), 14);
  RegCloseKey(key);
  SetElevationQuery([] { return false; });
  WhileShown([](TfTypekeeper& w) {
    constexpr int OpensWith = 6;
    auto cell = [&](int Row) {
      std::string text;
      w.DViewTypekeeperGetData(text, OpensWith, Row, {});
      return text;
    };
    // Not registered: the choice overrides nothing of ours yet.
    EXPECT_EQ(cell(1), "TkwinOtherApp");
    EXPECT_FALSE(w.RowState(1).ChoiceOverrides);
    w.RegisterAll1->Click();
    EXPECT_EQ(cell(0), "tkwin0file");
    EXPECT_EQ(cell(1), "TkwinOtherApp");
    EXPECT_FALSE(w.RowState(0).ChoiceOverrides);
    EXPECT_TRUE(w.RowState(1).ChoiceOverrides);
    auto hintOf = [&w](int Column, int Row) {
      std::string hint;
      TColor mark = clRed;
      w.DViewTypekeeperGetHint(Column, Row, hint, mark);
      return hint;
    };
    EXPECT_EQ(hintOf(OpensWith, 0), "");
    const std::string hint = hintOf(OpensWith, 1);
    EXPECT_NE(hint.find("TkwinOtherApp"), std::string::npos) << hint;
    EXPECT_EQ(hintOf(0, 1), "");

    w.DViewTypekeeper->ClickCell(0, 1, 0);
    w.PopupMenuTypekeeperPopup();
    EXPECT_TRUE(w.OpenDefaultApps1->Enabled());
    w.DViewTypekeeper->ClickCell(0, 0, 0);
    w.PopupMenuTypekeeperPopup();
    EXPECT_FALSE(w.OpenDefaultApps1->Enabled());
  });
  RegDeleteTreeA(HKEY_CURRENT_USER, choiceKey.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, choiceKey.c_str());
}
