// Batches of the file-extension window with a message in their middle, as a
// user meets them: Register All with a definition refused for its missing
// program, Unregister All stopped by a key another program put subkeys into,
// "Close Program" pressed on that message while the batch runs, and Undo
// Last Change in the next run. Real windows, real keys of the current user's
// classes, the registration record in the user data folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include "definitions/uRegRecord.h"
#include "support/DesktopInput_win.h"
#include "support/ProgramRun_win.h"
#include "support/RegClassesTree_win.h"
#include "support/ScratchDir.h"

namespace {

const char Definitions[] =
    "tkeok,Journey OK,,Open,notepad.exe \"%1\"\r\n"
    "tkestay,Journey Stay,,Open,notepad.exe \"%1\"\r\n"
    "tkemiss,Journey Missing,,Open,C:\\nothere\\missing.exe \"%1\"\r\n";

const std::initializer_list<const char*> Keys = {".tkeok",      "tkeokfile", ".tkestay",
                                                 "tkestayfile", ".tkemiss",  "tkemissfile"};

void RemoveKeys() {
  for (const char* k : Keys) RegDeleteTreeA(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + k).c_str());
  for (const char* k : Keys) RegDeleteKeyA(HKEY_CURRENT_USER, (std::string("Software\\Classes\\") + k).c_str());
}

// Opens the grid's popup menu with a right click and chooses the entry
// Downs steps below the top (the separators are skipped) with Enter; true
// when Done came. A key the menu lost to Wine's input timing chooses another
// entry or none: the gesture is made again, at most twice more.
bool ChooseFromPopup(HWND Types, int Downs, const std::function<bool()>& Done) {
  HWND grid = FindWindowExA(Types, nullptr, "TkDControl", nullptr);
  if (!grid) return false;
  for (int attempt = 0; attempt < 3; ++attempt) {
    SetForegroundWindow(Types);
    RECT r;
    GetWindowRect(grid, &r);
    Click(r.left + 30, r.top + 30, true);
    HWND popup = nullptr;
    if (!WaitFor([&] { return (popup = FindWindowA("#32768", nullptr)) && IsWindowVisible(popup); }, 5000)) continue;
    Sleep(200);  // the menu's own loop takes the keys
    for (int i = 0; i < Downs; ++i) PressKeys({VK_DOWN});
    PressKeys({VK_RETURN});
    if (WaitFor(Done, 10000)) return true;
  }
  return false;
}

TEST(EndToEnd, MessagesInTheMiddleOfABatchAndClosingTheProgramOnOne) {
  RemoveKeys();
  ScratchDir dir;
  auto profile = UserProfileIn(dir.Path());
  const std::string data = UserDataOf(profile);
  std::ofstream(data + "Typekeeper.csv", std::ios::binary) << Definitions;
  std::ofstream(data + "Typekeeper.ini", std::ios::binary | std::ios::app) << "[Options]\r\nRegisterScope=User\r\n";
  const std::string record = data + "Typekeeper.user.undo";

  {
    TProgramRun run;
    ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
    HWND types = run.WaitForWindowStartingWith("Typekeeper ");
    ASSERT_NE(types, nullptr);

    // Register All: the definition without its program is refused, named in
    // the message at the end of the batch; the others are registered.
    HWND warning = nullptr;
    ASSERT_TRUE(ChooseFromPopup(types, 3, [&] { return (warning = run.WaitForWindow("Warning", 0)) != nullptr; }));
    const std::string said = MessageWindowText(warning);
    EXPECT_NE(said.find("Definitions refused: 1 of 3."), std::string::npos) << said;
    EXPECT_NE(said.find("tkemiss"), std::string::npos) << said;
    ASSERT_TRUE(PressMessageButton(warning, "OK"));
    EXPECT_TRUE(WaitFor([&] { return CaptionOf(types).ends_with(" 2 / 3"); }, 5000)) << CaptionOf(types);

    // Another program adds a subkey below a key the program created.
    HKEY foreign;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Classes\\tkestayfile\\shell\\Open\\ddeexec", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &foreign, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(foreign);

    // Unregister All stops at that key with a message while the batch runs;
    // "Close Program" there ends the program once the batch has ended.
    ASSERT_TRUE(ChooseFromPopup(types, 4, [&] { return (warning = run.WaitForWindow("Warning", 0)) != nullptr; }));
    EXPECT_NE(MessageWindowText(warning).find("\\tkestayfile\\shell\\Open"), std::string::npos)
        << MessageWindowText(warning);
    SaveScreenshot("batch-message-during-unregister.png");
    ASSERT_TRUE(PressMessageButton(warning, "Close Program") || PressMessageButton(warning, "&Close Program"));
    EXPECT_EQ(run.WaitForExit(), 0);
  }

  // The registry agrees with the record: the definition that was removed is
  // gone from both, the one stopped at the foreign subkey is in both.
  TRegRecord notes;
  ASSERT_TRUE(notes.Load(record));
  EXPECT_TRUE(notes.LeftOutLines().empty());
  EXPECT_EQ(notes.Find("tkeok", {"Open"}), nullptr);
  EXPECT_FALSE(UserKeyExists(".tkeok"));
  EXPECT_FALSE(UserKeyExists("tkeokfile"));
  EXPECT_NE(notes.Find("tkestay", {"Open"}), nullptr);
  EXPECT_TRUE(UserKeyExists(".tkestay"));
  EXPECT_TRUE(UserKeyExists("tkestayfile\\shell\\Open\\ddeexec"));
  EXPECT_FALSE(UserKeyExists(".tkemiss"));

  {
    // Undo Last Change (below "Register for") brings the unregistered back.
    TProgramRun run;
    ASSERT_TRUE(run.Start(DistDir() + "Typekeeper.exe", "", profile));
    HWND types = run.WaitForWindowStartingWith("Typekeeper ");
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(CaptionOf(types).ends_with(" 0 / 3")) << CaptionOf(types);
    EXPECT_TRUE(ChooseFromPopup(types, 6, [&] { return CaptionOf(types).ends_with(" 2 / 3"); })) << CaptionOf(types);
    EXPECT_EQ(run.WaitForWindow("Warning", 0), nullptr);
    PostMessageA(types, WM_CLOSE, 0, 0);
    HWND main = run.WaitForWindow("Typekeeper");
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(run.WaitForExit(), 0);
  }
  ASSERT_TRUE(notes.Load(record));
  EXPECT_NE(notes.Find("tkeok", {"Open"}), nullptr);
  EXPECT_TRUE(UserKeyExists("tkeokfile\\shell\\Open\\command"));
  EXPECT_TRUE(UserKeyExists("tkestayfile\\shell\\Open\\ddeexec"));
  RemoveKeys();
}

}  // namespace
