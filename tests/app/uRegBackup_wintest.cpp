// Backups of a batch's keys and undoing the batch, against the real registry
// of the test's Wine prefix and the system's own reg.exe.
#include "app/uRegBackup.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/uReg.h"
#include "app/uTypekeeper.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "toolkit/uRegistry.h"

#include <windows.h>

namespace {

// reg.exe wants the root key spelt out in the path, whereas the registry calls below get it as a
// handle.
constexpr const char* UserClasses = "HKEY_CURRENT_USER\\Software\\Classes\\";

// Keys of the current user's classes a test owns, removed before and after it.
class TUserKeys {
 public:
  // Removing first clears what an aborted run may have left. Remove reads the member, not the
  // parameter of the same name, which has been moved from by then.
  explicit TUserKeys(std::vector<std::string> Keys) : Keys(std::move(Keys)) { Remove(); }
  ~TUserKeys() { Remove(); }
  const std::vector<std::string> Keys;

 private:
  void Remove() const {
    for (const std::string& k : Keys) RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Classes\\" + k).c_str());
    // A second pass for a key that the tree deletion may have left behind empty, since Export
    // would still list it. Results are ignored because a missing key is normal here.
    for (const std::string& k : Keys) RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Classes\\" + k).c_str());
  }
};

// Writes Data byte for byte, so callers supply the closing zeros of string types themselves.
// Missing parent keys are created on the way. A failed ASSERT leaves only this function, not the
// test that called it.
void SetValue(const std::string& Key, const std::string& Name, DWORD Type, const std::string& Data) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + Key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, Name.c_str(), 0, Type, reinterpret_cast<const BYTE*>(Data.data()),
                 static_cast<DWORD>(Data.size()));
  RegCloseKey(key);
}

// What reg.exe exports of the keys, key by key in name order, values in name
// order, each with its type and bytes; a missing key is left out.
std::vector<TRegFileKey> Export(const std::vector<std::string>& Keys, const ScratchDir& Dir) {
  std::vector<TRegFileKey> all;
  for (const std::string& k : Keys) {
    const std::string file = Dir.File("export.reg");
    // The same file serves every key, so deleting it first makes sure that Load reads what was
    // written for this one.
    DeleteFileA(file.c_str());
    const TCommandResult r = RunCommand("reg.exe export \"" + std::string(UserClasses) + k + "\" \"" + file + "\" /y");
    if (r.ExitCode != 0) continue;  // no such key
    TRegFile exported;
    EXPECT_TRUE(exported.Load(file)) << r.Output;
    // One export brings the keys below it too: "TkbOther" also yields TkbOther\shell\open\command.
    all.insert(all.end(), exported.Keys.begin(), exported.Keys.end());
  }
  // An undo may create values and keys in another order than they had before. With both sorted,
  // comparing two exports compares content only.
  for (TRegFileKey& k : all)
    std::sort(k.Values.begin(), k.Values.end(),
              [](const TRegFileValue& A, const TRegFileValue& B) { return A.Name < B.Name; });
  std::sort(all.begin(), all.end(), [](const TRegFileKey& A, const TRegFileKey& B) { return A.Path < B.Path; });
  return all;
}

}  // namespace

// Failures show the keys as a .reg file would.
void PrintTo(const TRegFileKey& Key, std::ostream* Out) {
  // GoogleTest finds PrintTo through the type of its argument, so it stands outside the unnamed
  // namespace. Cutting at the first '[' drops the file header and keeps the key.
  TRegFile file;
  file.Keys.push_back(Key);
  *Out << "\n" << file.Text().substr(file.Text().find('['));
}

namespace {

// Actions and Commands belong together by index: in Foreign, "Edit it" is second and so is its
// command with /e.
struct TDefinition {
  std::string Extension, Description, Icon;
  std::vector<std::string> Actions, Commands;
};

// One batch in the current user's scope, as the window runs it.
bool RunBatch(int Mode, const std::vector<TDefinition>& Definitions) {
  TRegBatch batch(Mode, rsUser);
  // Every definition is planned before BackUp, because one backup covers the whole batch and must
  // hold the keys as they were before the first change. If it fails, Run is not reached and no
  // definition is touched.
  for (const TDefinition& d : Definitions) batch.Plan(d.Extension, d.Actions);
  if (!batch.BackUp()) return false;
  for (const TDefinition& d : Definitions) batch.Run(d.Extension, d.Description, d.Icon, d.Actions, d.Commands);
  batch.Finish();
  return true;
}

class RegBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegRecordFolder(Folder.Path());
    // The handler captures this, so TearDown has to take it out before the fixture goes away.
    SetShellNotify([this] { ++Notifications; });
  }
  void TearDown() override {
    SetShellNotify({});
    SetRegRecordFolder("");
  }
  ScratchDir Folder;
  // Kept apart from Folder so that the files Export writes do not mix with those of the
  // registration record.
  ScratchDir Exports;
  int Notifications = 0;
};

// Foreign takes an extension that WriteForeignKeys has already given to another program; Fresh
// takes one without any keys, so undoing it means removing keys rather than restoring values.
const TDefinition Foreign{"tkbfor", "Ours", "ours.ico", {"open", "Edit it"}, {"ours.exe \"%1\"", "ours.exe /e \"%1\""}};
const TDefinition Fresh{"tkbnew", "New", "%SystemRoot%\\new.ico", {"open"}, {"new.exe \"%1\""}};

// Another program's keys under .tkbfor, with values of every kind.
void WriteForeignKeys() {
  // The lengths count the closing zero, which a string built from the bare literal would lose:
  // "TkbOther" is 8 letters and 1 zero, so 9.
  SetValue(".tkbfor", "", REG_SZ, std::string("TkbOther\0", 9));
  SetValue(".tkbfor", "Content Type", REG_SZ, std::string("text/x-tkb\0", 11));
  // A value without data says everything by its name, so an undo must bring it back empty rather
  // than leave it out.
  SetValue(".tkbfor\\OpenWithProgids", "TkbOther", REG_NONE, "");
  SetValue("TkbOther", "", REG_SZ, std::string("Other \"quoted\" C:\\path\0", 24));
  // Low byte first, this is 0x00010001. The zero bytes inside would cut it short if it were copied
  // as text.
  SetValue("TkbOther", "Flags", REG_DWORD, std::string("\x01\x00\x01\x00", 4));
  SetValue("TkbOther", "Blob", REG_BINARY, std::string("\x00\xff\x10", 3));
  // Each string ends with a zero and one more closes the list: 4 + 4 + 1 = 9 bytes.
  SetValue("TkbOther", "List", REG_MULTI_SZ, std::string("one\0two\0\0", 9));
  SetValue("TkbOther", "Lines", REG_SZ, std::string("first\r\nsecond\0", 14));
  SetValue("TkbOther\\DefaultIcon", "", REG_EXPAND_SZ, std::string("%SystemRoot%\\other.dll,-3\0", 26));
  SetValue("TkbOther\\shell\\open\\command", "", REG_SZ, std::string("other.exe \"%1\"\0", 15));
}

}  // namespace

TEST_F(RegBackup, UndoPutsBackEveryKeyValueAndTypeOfTheBatchAndRegImportReadsTheBackup) {
  struct Case {
    const char* Name;
    int Mode;
    std::vector<TDefinition> Definitions;
    bool RegisteredBefore;
  };
  const Case cases[] = {
      {"register over another program's keys", rmRegister, {Foreign}, false},
      {"unregister", rmUnregister, {Foreign}, true},
      {"register all", rmRegister, {Foreign, Fresh}, false},
      {"unregister all", rmUnregister, {Foreign, Fresh}, true},
  };
  const std::vector<std::string> keys{".tkbfor", "TkbOther", ".tkbnew", "tkbnewfile"};
  for (const Case& c : cases) {
    for (const bool byRegImport : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (byRegImport ? ", undone by reg import" : ", undone by the program"));
      // Created before any key is written, so the keys are removed on every way out of the round,
      // a failed ASSERT included.
      TUserKeys owned(keys);
      ScratchDir record;  // each case starts without a registration record
      SetRegRecordFolder(record.Path());
      ScriptedPresenter messages;
      WriteForeignKeys();
      const std::vector<TRegFileKey> foreignOnly = Export(keys, Exports);
      if (c.RegisteredBefore) {
        ASSERT_TRUE(RunBatch(rmRegister, c.Definitions));
      }
      // Differs from foreignOnly only when the definitions were registered first. The undo must
      // return to this state, not to the one before that registration.
      const std::vector<TRegFileKey> before = Export(keys, Exports);
      const size_t backups = RegBackupFiles().size();

      ASSERT_TRUE(RunBatch(c.Mode, c.Definitions));
      ASSERT_EQ(RegBackupFiles().size(), backups + 1);
      // Without a visible change here, the comparison after the undo would pass even if the undo
      // did nothing.
      EXPECT_NE(Export(keys, Exports), before);
      // Forgets the notifications of the batches, so the count checked below is the undo's alone.
      Notifications = 0;
      if (byRegImport) {
        // The last file is the newest. Reaching the earlier state also needs the backup to delete
        // keys the batch created, such as .tkbnew in "register all".
        const TCommandResult r = RunCommand("reg.exe import \"" + RegBackupFiles().back() + "\"");
        EXPECT_EQ(r.ExitCode, 0u) << r.Output;
        EXPECT_EQ(Export(keys, Exports), before);
        // An import by reg.exe goes past the program, so the checks on its notification, its
        // used-up backup and its record do not apply.
        continue;
      }
      EXPECT_TRUE(UndoLastChange());
      EXPECT_EQ(Export(keys, Exports), before);
      EXPECT_EQ(Notifications, 1);
      EXPECT_EQ(RegBackupFiles().size(), backups);  // used up
      EXPECT_TRUE(messages.Shown.empty());

      // The registration record came back with the keys: unregistering again
      // gives back the other program's keys, not a registry without them.
      if (c.RegisteredBefore) {
        RunBatch(rmUnregister, c.Definitions);
        EXPECT_EQ(Export(keys, Exports), foreignOnly);
      }
    }
  }
}

TEST_F(RegBackup, EachUndoTakesTheBackupBeforeAndSaysSoWhenNoneIsLeft) {
  TUserKeys owned({".tkbnew", "tkbnewfile"});
  ScriptedPresenter messages;
  const std::vector<std::string> keys{".tkbnew", "tkbnewfile"};
  const std::vector<TRegFileKey> empty = Export(keys, Exports);
  ASSERT_TRUE(RunBatch(rmRegister, {Fresh}));
  const std::vector<TRegFileKey> registered = Export(keys, Exports);
  ASSERT_TRUE(RunBatch(rmUnregister, {Fresh}));

  EXPECT_TRUE(UndoLastChange());
  EXPECT_EQ(Export(keys, Exports), registered);
  // An undo must leave no backup of its own, or this call would reverse the first undo instead of
  // going one batch further back.
  EXPECT_TRUE(UndoLastChange());
  EXPECT_EQ(Export(keys, Exports), empty);
  EXPECT_TRUE(messages.Shown.empty());
  EXPECT_FALSE(UndoLastChange());
  EXPECT_EQ(messages.Shown, std::vector<std::string>{"There is no change to undo."});
}

TEST_F(RegBackup, TheTwentyFirstBackupDeletesTheOldest) {
  TUserKeys owned({".tkbnew", "tkbnewfile"});
  ScriptedPresenter messages;
  std::vector<std::string> first;
  for (size_t i = 0; i < RegBackupsKept + 1; ++i) {
    // Registering and unregistering take turns so that each batch has something to change.
    ASSERT_TRUE(RunBatch(i % 2 == 0 ? rmRegister : rmUnregister, {Fresh}));
    // Last set at i = 1, when the two earliest backups exist: first[0] must be gone at the end and
    // first[1] must be the oldest left.
    if (i < 2) first = RegBackupFiles();
  }
  const std::vector<std::string> kept = RegBackupFiles();
  ASSERT_EQ(kept.size(), RegBackupsKept);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), first[0]), 0);
  EXPECT_EQ(kept.front(), first[1]);
  // Name order is also age order, which is what makes front() the oldest and back() the newest.
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
}

TEST_F(RegBackup, AnUndoOnlyChangesTheClassesOfTheUserOrOfAllUsers) {
  // A backup edited to reach elsewhere is refused there and does the rest.
  TUserKeys owned({".tkbnew"});
  ScriptedPresenter messages;
  // A key left by an earlier run would make the check for the refusal below fail.
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TkbElsewhere");
  TRegFile file;
  // The refused key comes first, so finding .tkbnew written afterwards shows that Apply did not
  // stop at it.
  ASSERT_TRUE(
      file.Parse("Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Software\\TkbElsewhere]\r\n@=\"x\"\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Classes\\.tkbnew]\r\n@=\"tkbnewfile\"\r\n"));
  uint32_t error = 0;
  EXPECT_FALSE(file.Apply(error));
  EXPECT_EQ(error, static_cast<uint32_t>(ERROR_INVALID_DATA));
  HKEY key;
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\TkbElsewhere", 0, KEY_READ, &key), ERROR_SUCCESS);
  TRegistry reg(raRead, rkUserClasses);
  ASSERT_TRUE(reg.OpenKeyReadOnly(".tkbnew"));
  EXPECT_EQ(reg.ReadString(""), "tkbnewfile");
}

// What a batch backs up: a folder type's own key and its extension's keys;
// for a recorded definition being unregistered, only what its record notes.
TEST(RegTouchedKeys, FolderTypesAndRecordedRemovals) {
  auto has = [](const std::vector<std::string>& Keys, const std::string& Key) {
    return std::find(Keys.begin(), Keys.end(), Key) != Keys.end();
  };
  TRegRecord record;
  const std::vector<std::string> folder = RegTouchedKeys(rmRegister, rsUser, "Folder", {"Open"}, record);
  EXPECT_TRUE(has(folder, "Folder"));
  EXPECT_TRUE(has(folder, ".Folder"));

  // The record's text doubles its backslashes, so the created key is tkbtouchfile\shell\open. The
  // backup takes its topmost key, tkbtouchfile, and leaves out .tkbtouch, which the record does
  // not mention.
  record.Parse("definition\ttkbtouch\topen\ncreated-key\ttkbtouchfile\\\\shell\\\\open\n");
  EXPECT_EQ(RegTouchedKeys(rmUnregister, rsUser, "tkbtouch", {"open"}, record),
            std::vector<std::string>{"tkbtouchfile"});
  // The same record does not narrow the list when registering.
  const std::vector<std::string> registering = RegTouchedKeys(rmRegister, rsUser, "tkbtouch", {"open"}, record);
  EXPECT_TRUE(has(registering, ".tkbtouch"));
  EXPECT_TRUE(has(registering, "tkbtouchfile"));
}

TEST(OpeningType, TheUsersOwnChoiceWinsOverTheRegisteredType) {
  struct Case {
    const char* Name;
    const char* Choice;  // null: no UserChoice key
    std::string Opens;
    bool Overrides;
  };
  // UserChoice tells that a choice exists, Overrides that it names another type. The last case
  // differs from the registered name only in case, so it does not override, yet Name keeps the
  // spelling of the choice.
  const Case cases[] = {
      {"no choice of the user", nullptr, "tkbchoicefile", false},
      {"the user chose another type", "TkbOtherApp", "TkbOtherApp", true},
      {"the user chose the registered type", "TKBCHOICEFILE", "TKBCHOICEFILE", false},
  };
  const std::string choiceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.tkbchoice";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TUserKeys owned({".tkbchoice", "tkbchoicefile"});
    // The choice lies outside Software\Classes, where TUserKeys does not reach, so it is removed
    // by hand before and after each case.
    RegDeleteTreeA(HKEY_CURRENT_USER, choiceKey.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, choiceKey.c_str());
    ScriptedPresenter messages;
    RegisterFileType(rmRegister, "tkbchoice", "Choice", "", {"open"}, {"c.exe \"%1\""}, rsUser);
    if (c.Choice) {
      HKEY key;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (choiceKey + "\\UserChoice").c_str(), 0, nullptr, 0, KEY_WRITE,
                                nullptr, &key, nullptr),
                ERROR_SUCCESS);
      // The added 1 stores the closing zero along with the text.
      RegSetValueExA(key, "ProgId", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.Choice),
                     static_cast<DWORD>(strlen(c.Choice) + 1));
      RegCloseKey(key);
    }
    const TOpeningType t = OpeningType("tkbchoice");
    EXPECT_EQ(t.Name, c.Opens);
    EXPECT_EQ(t.UserChoice, c.Choice != nullptr);
    EXPECT_EQ(t.Overrides, c.Overrides);
    RegDeleteTreeA(HKEY_CURRENT_USER, choiceKey.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, choiceKey.c_str());
  }
}
