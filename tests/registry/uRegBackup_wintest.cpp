// Backups of a batch's keys and undoing the batch, against the real registry
// of the test's Wine prefix and the system's own reg.exe.
#include "registry/uRegBackup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "registry/uOpeningType.h"
#include "registry/uRegBatch.h"
#include "registry/uRegWriter.h"
#include "registry/uShellNotify.h"
#include "support/RegClassesTree_win.h"
#include "support/RunCommand.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"
#include "toolkit/uRegistry.h"

#include <windows.h>

namespace {

constexpr const char* UserClasses = "HKEY_CURRENT_USER\\Software\\Classes\\";

// Keys of the current user's classes a test owns, removed before and after it.
class TUserKeys {
 public:
  explicit TUserKeys(std::vector<std::string> Keys) : Keys(std::move(Keys)) { Remove(); }
  ~TUserKeys() { Remove(); }
  const std::vector<std::string> Keys;

 private:
  void Remove() const {
    for (const std::string& k : Keys) RegDeleteTreeA(HKEY_CURRENT_USER, ("Software\\Classes\\" + k).c_str());
    for (const std::string& k : Keys) RegDeleteKeyA(HKEY_CURRENT_USER, ("Software\\Classes\\" + k).c_str());
  }
};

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
  // A file of its own for each export. Wine's reg.exe now and then reports
  // an export it did not write: it is asked again.
  static int exports = 0;
  for (const std::string& k : Keys) {
    std::string file;
    TCommandResult r;
    for (int attempt = 0; attempt < 3; ++attempt) {
      file = Dir.File("export" + std::to_string(++exports) + ".reg");
      r = RunCommand("reg.exe export \"" + std::string(UserClasses) + k + "\" \"" + file + "\" /y");
      if (r.ExitCode != 0 || GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    }
    if (r.ExitCode != 0) continue;  // no such key
    TRegFile exported;
    EXPECT_TRUE(exported.Load(file)) << r.Output;
    all.insert(all.end(), exported.Keys.begin(), exported.Keys.end());
  }
  for (TRegFileKey& k : all)
    std::sort(k.Values.begin(), k.Values.end(),
              [](const TRegFileValue& A, const TRegFileValue& B) { return A.Name < B.Name; });
  std::sort(all.begin(), all.end(), [](const TRegFileKey& A, const TRegFileKey& B) { return A.Path < B.Path; });
  return all;
}

}  // namespace

// Failures show the keys as a .reg file would.
void PrintTo(const TRegFileKey& Key, std::ostream* Out) {
  TRegFile file;
  file.Keys.push_back(Key);
  *Out << "\n" << file.Text().substr(file.Text().find('['));
}

namespace {

// One batch in the current user's scope, as the window runs it.
bool RunBatch(TRegJob Mode, const std::vector<TDefinition>& Definitions) {
  TRegBatch batch(Mode, rsUser);
  for (const TDefinition& d : Definitions) batch.Plan(d);
  if (!batch.BackUp()) return false;
  for (const TDefinition& d : Definitions) batch.Run(d);
  batch.Finish();
  return true;
}

class RegBackup : public ::testing::Test {
 protected:
  void SetUp() override {
    SetRegRecordFolder(Folder.Path());
    SetShellNotify([this] { ++Notifications; });
  }
  void TearDown() override {
    SetShellNotify({});
    SetRegRecordFolder("");
  }
  ScratchDir Folder;
  ScratchDir Exports;
  int Notifications = 0;
};

const TDefinition Foreign{
    "tkbfor", "Ours", "ours.ico", {{"open", "ours.exe \"%1\""}, {"Edit it", "ours.exe /e \"%1\""}}};
const TDefinition Fresh{"tkbnew", "New", "%SystemRoot%\\new.ico", {{"open", "new.exe \"%1\""}}};

// Another program's keys under .tkbfor, with values of every kind.
void WriteForeignKeys() {
  SetValue(".tkbfor", "", REG_SZ, std::string("TkbOther\0", 9));
  SetValue(".tkbfor", "Content Type", REG_SZ, std::string("text/x-tkb\0", 11));
  SetValue(".tkbfor\\OpenWithProgids", "TkbOther", REG_NONE, "");
  SetValue("TkbOther", "", REG_SZ, std::string("Other \"quoted\" C:\\path\0", 24));
  SetValue("TkbOther", "Flags", REG_DWORD, std::string("\x01\x00\x01\x00", 4));
  SetValue("TkbOther", "Blob", REG_BINARY, std::string("\x00\xff\x10", 3));
  SetValue("TkbOther", "List", REG_MULTI_SZ, std::string("one\0two\0\0", 9));
  SetValue("TkbOther", "Lines", REG_SZ, std::string("first\r\nsecond\0", 14));
  SetValue("TkbOther\\DefaultIcon", "", REG_EXPAND_SZ, std::string("%SystemRoot%\\other.dll,-3\0", 26));
  SetValue("TkbOther\\shell\\open\\command", "", REG_SZ, std::string("other.exe \"%1\"\0", 15));
}

}  // namespace

TEST_F(RegBackup, UndoPutsBackEveryKeyValueAndTypeOfTheBatchAndRegImportReadsTheBackup) {
  struct Case {
    const char* Name;
    TRegJob Mode;
    std::vector<TDefinition> Definitions;
    bool RegisteredBefore;
  };
  const Case cases[] = {
      {"register over another program's keys", TRegJob::Register, {Foreign}, false},
      {"unregister", TRegJob::Unregister, {Foreign}, true},
      {"register all", TRegJob::Register, {Foreign, Fresh}, false},
      {"unregister all", TRegJob::Unregister, {Foreign, Fresh}, true},
  };
  const std::vector<std::string> keys{".tkbfor", "TkbOther", ".tkbnew", "tkbnewfile"};
  for (const Case& c : cases) {
    for (const bool byRegImport : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (byRegImport ? ", undone by reg import" : ", undone by the program"));
      TUserKeys owned(keys);
      ScratchDir record;  // each case starts without a registration record
      SetRegRecordFolder(record.Path());
      ScriptedPresenter messages;
      WriteForeignKeys();
      const std::vector<TRegFileKey> foreignOnly = Export(keys, Exports);
      if (c.RegisteredBefore) {
        ASSERT_TRUE(RunBatch(TRegJob::Register, c.Definitions));
      }
      const std::vector<TRegFileKey> before = Export(keys, Exports);
      const size_t backups = RegBackupFiles().size();

      ASSERT_TRUE(RunBatch(c.Mode, c.Definitions));
      ASSERT_EQ(RegBackupFiles().size(), backups + 1);
      EXPECT_NE(Export(keys, Exports), before);
      Notifications = 0;
      if (byRegImport) {
        const TCommandResult r = RunCommand("reg.exe import \"" + RegBackupFiles().back() + "\"");
        EXPECT_EQ(r.ExitCode, 0u) << r.Output;
        EXPECT_EQ(Export(keys, Exports), before);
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
        RunBatch(TRegJob::Unregister, c.Definitions);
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
  ASSERT_TRUE(RunBatch(TRegJob::Register, {Fresh}));
  const std::vector<TRegFileKey> registered = Export(keys, Exports);
  ASSERT_TRUE(RunBatch(TRegJob::Unregister, {Fresh}));

  EXPECT_TRUE(UndoLastChange());
  EXPECT_EQ(Export(keys, Exports), registered);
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
    ASSERT_TRUE(RunBatch(i % 2 == 0 ? TRegJob::Register : TRegJob::Unregister, {Fresh}));
    if (i < 2) first = RegBackupFiles();
  }
  const std::vector<std::string> kept = RegBackupFiles();
  ASSERT_EQ(kept.size(), RegBackupsKept);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(std::count(kept.begin(), kept.end(), first[0]), 0);
  EXPECT_EQ(kept.front(), first[1]);
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
}

TEST_F(RegBackup, AnUndoOnlyChangesTheClassesOfTheUserOrOfAllUsers) {
  // A backup edited to reach elsewhere is refused there and does the rest.
  TUserKeys owned({".tkbnew"});
  ScriptedPresenter messages;
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\TkbElsewhere");
  TRegFile file;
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

namespace {

// A value's type and text, "" when there is none.
std::string ValueOf(const std::string& Key, const std::string& Name) {
  char data[512] = {};
  DWORD size = sizeof(data) - 1, type = 0;
  const std::string path = Key.empty() ? std::string("Software\\Classes") : "Software\\Classes\\" + Key;
  if (RegGetValueA(HKEY_CURRENT_USER, path.c_str(), Name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) !=
      ERROR_SUCCESS)
    return "";
  return std::to_string(type) + ":" + data;
}

std::string FileText(const std::string& Name) {
  std::string text;
  EXPECT_TRUE(ReadFileToString(Name, text)) << Name;
  return text;
}

}  // namespace

// What others write after a batch survives its undo: a value changed since
// stays and is named, a key the batch created stays while it holds
// something else, and another program's value beside the batch's is kept.
TEST_F(RegBackup, UndoTakesBackOnlyWhatStillHoldsWhatTheBatchWrote) {
  TUserKeys owned({".tkbfor", "TkbOther", ".tkbnew", "tkbnewfile"});
  ScriptedPresenter messages;
  WriteForeignKeys();
  ASSERT_TRUE(RunBatch(TRegJob::Register, {Foreign, Fresh}));
  // Afterwards: Explorer and other programs at work.
  SetValue("tkbnewfile\\shell\\open\\command", "", REG_SZ, std::string("later.exe \"%1\"\0", 17));
  SetValue("tkbnewfile", "FriendlyTypeName", REG_SZ, std::string("Later\0", 6));
  SetValue(".tkbnew\\OpenWithProgids", "LaterApp", REG_NONE, "");
  SetValue("TkbOther", "AddedLater", REG_DWORD, std::string("\x05\x00\x00\x00", 4));

  EXPECT_TRUE(UndoLastChange());
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.ShownRecords[0].Text, "Values changed since the last change were kept: %1");
  EXPECT_EQ(messages.ShownRecords[0].Args, std::vector<std::string>{"tkbnewfile\\shell\\open\\command\\@"});
  // The other program's own type: the batch's values went back, the later one stays.
  EXPECT_EQ(ValueOf("TkbOther", ""), std::string("1:Other \"quoted\" C:\\path"));
  EXPECT_EQ(ValueOf("TkbOther\\shell\\open\\command", ""), "1:other.exe \"%1\"");
  EXPECT_FALSE(UserKeyExists("TkbOther\\shell\\Editit"));
  EXPECT_EQ(ValueOf("TkbOther", "AddedLater").substr(0, 2), "4:");
  // The batch's own keys: gone where nothing else is in them.
  EXPECT_EQ(ValueOf(".tkbnew", ""), "");
  EXPECT_TRUE(UserKeyExists(".tkbnew\\OpenWithProgids"));
  EXPECT_EQ(ValueOf("tkbnewfile", ""), "");
  EXPECT_EQ(ValueOf("tkbnewfile", "FriendlyTypeName"), "1:Later");
  EXPECT_FALSE(UserKeyExists("tkbnewfile\\DefaultIcon"));
  EXPECT_EQ(ValueOf("tkbnewfile\\shell\\open\\command", ""), "1:later.exe \"%1\"");
  EXPECT_TRUE(RegBackupFiles().empty());  // used up: the rest was undone
}

// A comment holds a record line as it is: one ending in a backslash or in
// blanks is not joined with the next; hex data still goes on across lines.
TEST(RegFile, OnlyHexDataGoesOnInTheNextLine) {
  TRegFile file;
  ASSERT_TRUE(
      file.Parse("Windows Registry Editor Version 5.00\r\n"
                 ";record old-value\tk\t\t3\tC:\\\\\r\n"
                 ";record definition\ttkb\tOpen \r\n"
                 "\r\n[HKEY_CURRENT_USER\\Software\\Classes\\tkb]\r\n"
                 "\"Blob\"=hex:01,02,\\\r\n  03\r\n"
                 "@=\"ends in \\\\\"\r\n"));
  EXPECT_EQ(file.Notes,
            (std::vector<std::string>{"record old-value\tk\t\t3\tC:\\\\", "record definition\ttkb\tOpen "}));
  ASSERT_EQ(file.Keys.size(), 1u);
  ASSERT_EQ(file.Keys[0].Values.size(), 2u);
  EXPECT_EQ(file.Keys[0].Values[0].Data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(file.Keys[0].Values[1].Data, (std::vector<uint8_t>{'e', 'n', 'd', 's', ' ', 'i', 'n', ' ', '\\', 0}));
}

// The registration record rides along in the backup and comes back as it was.
TEST_F(RegBackup, UndoPutsBackTheRecordByteForByte) {
  const std::string recordName = RegRecordFileName(rsUser);
  const std::string lines = std::string(TRegRecord::Header()) + "definition\ttkbkept\topen\n";
  const std::string records[] = {
      // A note whose value ends in a backslash, without terminator, ends its line with one.
      lines + "old-value\ttkbkeptfile\t\t3\tC:\\\\\nnew-value\ttkbkeptfile\tTail\n",
      // A line cut off stays cut off: read again it is left out, not taken whole.
      lines + "old-value\ttkbkeptfile\t\t1\tC:\\\\wind",
  };
  for (const std::string& record : records) {
    SCOPED_TRACE(record);
    TUserKeys owned({".tkbnew", "tkbnewfile"});
    ScriptedPresenter messages;
    ASSERT_TRUE(WriteStringToFile(recordName, record, false, fcAnsi));
    ASSERT_TRUE(RunBatch(TRegJob::Register, {Fresh}));
    EXPECT_TRUE(UndoLastChange());
    EXPECT_EQ(FileText(recordName), record);
  }
}

// The record cannot be written back: the keys are undone, the backup stays
// for another attempt, and the user hears of it.
TEST_F(RegBackup, AnUndoWhoseRecordCannotBeWrittenKeepsTheBackup) {
  TUserKeys owned({".tkbnew", "tkbnewfile"});
  ScriptedPresenter messages;
  const std::string recordName = RegRecordFileName(rsUser);
  ASSERT_TRUE(WriteStringToFile(recordName, TRegRecord::Header(), false, fcAnsi));
  ASSERT_TRUE(RunBatch(TRegJob::Register, {Fresh}));
  // A folder where the record file belongs.
  ASSERT_TRUE(DeleteFileA(recordName.c_str()));
  ASSERT_TRUE(CreateDirectoryA(recordName.c_str(), nullptr));
  EXPECT_FALSE(UndoLastChange());
  RemoveDirectoryA(recordName.c_str());
  EXPECT_EQ(RegBackupFiles().size(), 1u);
  ASSERT_FALSE(messages.ShownRecords.empty());
  EXPECT_EQ(messages.ShownRecords.back().Text, "The last change was not undone completely.");
  EXPECT_FALSE(UserKeyExists("tkbnewfile"));
}

// Key names no backup holds are refused, in both ways of undoing: nothing
// is written at the root of the classes or into a key named "..".
TEST_F(RegBackup, AnUndoRefusesKeyNamesNoBackupHolds) {
  TUserKeys owned({".tkbnew", ".tkbnew\\..", ".."});
  ScriptedPresenter messages;
  const char* paths[] = {"HKEY_CURRENT_USER\\Software\\Classes\\\\", "HKEY_CURRENT_USER\\Software\\Classes\\..",
                         "HKEY_CURRENT_USER\\Software\\Classes\\.tkbnew\\..",
                         "HKEY_CURRENT_USER\\Software\\Classes\\.tkbnew\\\\x"};
  for (const char* path : paths) {
    for (const bool withResult : {false, true}) {
      SCOPED_TRACE(std::string(path) + (withResult ? ", with the batch's result" : ""));
      TRegFile file;
      ASSERT_TRUE(file.Parse(std::string("Windows Registry Editor Version 5.00\r\n\r\n[") + path +
                             "]\r\n\"TkbRoot\"=\"x\"\r\n"));
      uint32_t error = 0;
      std::vector<std::string> kept;
      if (withResult) {
        file.After = {{path, true, {}}};
        EXPECT_FALSE(file.Undo(error, kept));
      } else {
        EXPECT_FALSE(file.Apply(error));
      }
      EXPECT_EQ(error, static_cast<uint32_t>(ERROR_INVALID_DATA));
      EXPECT_EQ(ValueOf("", "TkbRoot"), "");
      EXPECT_FALSE(UserKeyExists(".."));
      EXPECT_FALSE(UserKeyExists(".tkbnew\\.."));
      EXPECT_FALSE(UserKeyExists(".tkbnew"));
    }
  }
}

namespace {

// Keys of one root's classes a test owns, removed before and after it.
class TClassKeys {
 public:
  TClassKeys(HKEY Root, std::vector<std::string> Keys) : Root(Root), Keys(std::move(Keys)) { Remove(); }
  ~TClassKeys() { Remove(); }

 private:
  const HKEY Root;
  const std::vector<std::string> Keys;
  void Remove() const {
    for (const std::string& k : Keys) RegDeleteTreeA(Root, ("Software\\Classes\\" + k).c_str());
    for (const std::string& k : Keys) RegDeleteKeyA(Root, ("Software\\Classes\\" + k).c_str());
  }
};

// A string value under Root's classes, "" when there is none.
std::string StringOf(HKEY Root, const std::string& Key, const std::string& Name) {
  char data[512] = {};
  DWORD size = sizeof(data) - 1;
  const std::string path = Key.empty() ? std::string("Software\\Classes") : "Software\\Classes\\" + Key;
  if (RegGetValueA(Root, path.c_str(), Name.c_str(), RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS) return "";
  return data;
}

void SetString(HKEY Root, const std::string& Key, const std::string& Name, const std::string& Data) {
  HKEY key;
  ASSERT_EQ(
      RegCreateKeyExA(Root, ("Software\\Classes\\" + Key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegSetValueExA(key, Name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(Data.c_str()),
                 static_cast<DWORD>(Data.size() + 1));
  RegCloseKey(key);
}

DWORD ClassesKeyCount(HKEY Root) {
  HKEY key;
  DWORD count = 0;
  if (RegOpenKeyExA(Root, "Software\\Classes", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr);
  RegCloseKey(key);
  return count;
}

std::string BackupFolder() { return ExtractFilePath(RegRecordFileName(rsUser)) + "Backups\\"; }

// A backup file of the given text (after the header) in the Backups folder.
std::string PlantBackup(const std::string& Name, const std::string& Body) {
  TRegFile file;
  EXPECT_TRUE(file.Parse("Windows Registry Editor Version 5.00\r\n" + Body));
  CreateDirectoryA(BackupFolder().c_str(), nullptr);
  EXPECT_TRUE(file.Save(BackupFolder() + Name));
  return BackupFolder() + Name;
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  for (size_t at = 0; (at = Text.find(From, at)) != std::string::npos; at += To.size())
    Text.replace(at, From.size(), To);
  return Text;
}

}  // namespace

// A backup changed since it was saved may name keys no batch writes: the
// classes themselves (a doubled backslash reads as them, and deleting them
// deletes every association), a key deeper down, the other scope's classes.
// Undo then changes nothing at all, not even what comes before that line,
// names the line and keeps the file; another program's keys survive.
TEST_F(RegBackup, AnUndoRefusesAWholeBackupNamingAKeyNoBatchWrites) {
  struct Scope {
    const char* Note;
    HKEY Root;
    std::string Classes, Other;
  };
  const Scope scopes[] = {
      {"User", HKEY_CURRENT_USER, "HKEY_CURRENT_USER\\Software\\Classes", "HKEY_LOCAL_MACHINE\\Software\\Classes"},
      {"All", HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE\\Software\\Classes", "HKEY_CURRENT_USER\\Software\\Classes"},
  };
  // "%R" is the scope's classes, "%O" the other scope's.
  struct Case {
    const char* Name;
    const char* Line;
    const char* Values;
    bool InAfter;  // a line of the keys as the batch left them
  };
  const Case cases[] = {
      {"the classes deleted, with a doubled backslash", "[-%R\\\\]", "", false},
      {"the classes deleted, with a quadrupled backslash", "[-%R\\\\\\\\]", "", false},
      {"values onto the classes", "[%R\\\\]", "\"TkbRoot\"=\"x\"\r\n", false},
      {"a doubled backslash before a name", "[-%R\\\\.zzz]", "", false},
      {"a key deeper down deleted", "[-%R\\zzzfile\\shell]", "", false},
      {"a key written without the key above it", "[%R\\zzzfile\\shell\\open\\command]", "@=\"evil.exe\"\r\n", false},
      {"the other scope's classes", "[-%O\\.tkbnew]", "", false},
      {"the classes as the batch left them", "[-%R\\\\]", "", true},
  };
  for (const Scope& scope : scopes) {
    const HKEY otherRoot = scope.Root == HKEY_CURRENT_USER ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    for (const Case& c : cases) {
      for (const bool withResult : {false, true}) {
        if (c.InAfter && !withResult) continue;
        SCOPED_TRACE(std::string(scope.Note) + ": " + c.Name + (withResult ? ", with the batch's result" : ""));
        TClassKeys owned(scope.Root, {".zzz", "zzzfile", ".tkbnew"});
        TClassKeys other(otherRoot, {".tkbnew"});
        // Another program's association, and the other scope's key.
        SetString(scope.Root, ".zzz", "", "zzzfile");
        SetString(scope.Root, "zzzfile\\shell\\open\\command", "", "zzz.exe \"%1\"");
        SetString(otherRoot, ".tkbnew", "", "other");
        const DWORD keyCount = ClassesKeyCount(scope.Root);
        ScriptedPresenter messages;
        const std::string line = Replaced(Replaced(c.Line, "%R", scope.Classes), "%O", scope.Other);
        // Before the line: what undoing would put back.
        std::string body = ";scope " + std::string(scope.Note) + "\r\n;no record\r\n\r\n[-" + scope.Classes +
                           "\\.tkbnew]\r\n\r\n[" + scope.Classes + "\\.tkbnew]\r\n@=\"tkbnewfile\"\r\n";
        if (!c.InAfter) body += "\r\n" + line + "\r\n" + c.Values;
        if (withResult) body += "\r\n;after [-" + scope.Classes + "\\.tkbnew]\r\n";
        if (c.InAfter) body += ";after " + line + "\r\n";
        const std::string backup = PlantBackup("utc-20261218-100000-000-00.reg", body);
        Notifications = 0;

        EXPECT_FALSE(UndoLastChange());
        // The message quotes its arguments.
        EXPECT_EQ(messages.Shown, std::vector<std::string>{"Nothing was undone. The backup '" + backup +
                                                           "' holds a key that no change of this program writes, and "
                                                           "is kept:\n'" +
                                                           (c.InAfter ? ";after " : "") + line + "'"});
        EXPECT_EQ(RegBackupFiles(), std::vector<std::string>{backup});
        EXPECT_EQ(Notifications, 0);
        EXPECT_EQ(StringOf(scope.Root, ".zzz", ""), "zzzfile");
        EXPECT_EQ(StringOf(scope.Root, "zzzfile\\shell\\open\\command", ""), "zzz.exe \"%1\"");
        EXPECT_EQ(ClassesKeyCount(scope.Root), keyCount);
        EXPECT_EQ(StringOf(scope.Root, ".tkbnew", ""), "");
        EXPECT_EQ(StringOf(scope.Root, "", "TkbRoot"), "");
        EXPECT_EQ(StringOf(otherRoot, ".tkbnew", ""), "other");
        DeleteFileA(backup.c_str());
        RegDeleteKeyValueA(scope.Root, "Software\\Classes", "TkbRoot");
      }
    }
  }
}

// Backups of older versions carry local time, which goes back an hour when
// the clocks do; backups now carry UTC and come after all of those.
TEST(RegBackupOrder, LocalTimeNamesOfOlderVersionsFirstThenUtcNamesByTime) {
  const std::vector<std::string> oldestFirst{
      "Copy of a backup.reg",  // not named by the program
      "20261025-024500-000-00.reg",
      "20261025-024500-000-01.reg",
      "20991231-235959-999-00.reg",      // any local-time name is older than the UTC names
      "utc-20261025-004500-000-00.reg",  // 02:45 summer time
      "utc-20261025-010500-120-00.reg",  // 02:05 winter time: earlier in local time, later in UTC
      "C:\\Users\\u\\Backups\\utc-20261025-010500-450-00.reg",  // the same second
      "UTC-20261025-010500-450-01.reg",                         // the same millisecond
      "utc-20261026-000000-000-00.reg",
  };
  for (size_t i = 0; i + 1 < oldestFirst.size(); ++i) {
    SCOPED_TRACE(oldestFirst[i] + " before " + oldestFirst[i + 1]);
    EXPECT_TRUE(RegBackupBefore(oldestFirst[i], oldestFirst[i + 1]));
    EXPECT_FALSE(RegBackupBefore(oldestFirst[i + 1], oldestFirst[i]));
  }
  std::vector<std::string> sorted(oldestFirst.rbegin(), oldestFirst.rend());
  std::sort(sorted.begin(), sorted.end(), RegBackupBefore);
  EXPECT_EQ(sorted, oldestFirst);
}

namespace {

// A local-time name as older versions gave, Seconds from now.
std::string LocalStampName(int64_t Seconds) {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
  t.QuadPart += static_cast<ULONGLONG>(Seconds) * 10000000;
  FILETIME utc{t.LowPart, t.HighPart}, local;
  SYSTEMTIME s;
  FileTimeToLocalFileTime(&utc, &local);
  FileTimeToSystemTime(&local, &s);
  char name[40];
  std::snprintf(name, sizeof(name), "%04u%02u%02u-%02u%02u%02u-000-00.reg", s.wYear, s.wMonth, s.wDay, s.wHour,
                s.wMinute, s.wSecond);
  return name;
}

}  // namespace

// The backups of an older version saved in the hour before the clocks went
// back carry later local times than a batch now: the batch's backup is
// still the newest, for undo and for pruning, and is named by UTC.
TEST_F(RegBackup, ABatchAfterTheClocksWentBackIsTheOneUndoneAndKept) {
  TUserKeys owned({".tkbnew", "tkbnewfile"});
  ScriptedPresenter messages;
  std::vector<std::string> planted;
  for (size_t i = 0; i < RegBackupsKept; ++i)
    planted.push_back(PlantBackup(LocalStampName(3600 + int64_t(i)), ";scope User\r\n;no record\r\n"));
  // A file of the user's own is neither pruned nor undone.
  const std::string own = PlantBackup("mine.reg", ";scope User\r\n;no record\r\n");
  ASSERT_TRUE(RunBatch(TRegJob::Register, {Fresh}));
  EXPECT_TRUE(FileExists(own));

  const std::vector<std::string> files = RegBackupFiles();
  ASSERT_EQ(files.size(), RegBackupsKept);
  EXPECT_EQ(std::vector<std::string>(files.begin(), files.end() - 1),
            std::vector<std::string>(planted.begin() + 1, planted.end()));  // the oldest went
  const std::string name = ExtractFileName(files.back());
  SYSTEMTIME now;
  GetSystemTime(&now);
  char today[16];
  std::snprintf(today, sizeof(today), "utc-%04u%02u%02u-", now.wYear, now.wMonth, now.wDay);
  EXPECT_EQ(name.substr(0, 13), today);

  EXPECT_TRUE(UndoLastChange());
  EXPECT_FALSE(UserKeyExists(".tkbnew"));
  EXPECT_FALSE(UserKeyExists("tkbnewfile"));
  EXPECT_EQ(RegBackupFiles(), std::vector<std::string>(planted.begin() + 1, planted.end()));
  EXPECT_TRUE(FileExists(own));
  EXPECT_TRUE(messages.Shown.empty());
}

// What a batch backs up: a folder type's own key and its extension's keys;
// for a recorded definition being unregistered, only what its record notes.
TEST(RegTouchedKeys, FolderTypesAndRecordedRemovals) {
  auto has = [](const std::vector<std::string>& Keys, const std::string& Key) {
    return std::find(Keys.begin(), Keys.end(), Key) != Keys.end();
  };
  TRegRecord record;
  const std::vector<std::string> folder =
      RegTouchedKeys(TRegJob::Register, rsUser, {"Folder", "", "", {{"Open", ""}}}, record);
  EXPECT_TRUE(has(folder, "Folder"));
  EXPECT_TRUE(has(folder, ".Folder"));

  const TDefinition touch{"tkbtouch", "", "", {{"open", ""}}};
  record.Parse("definition\ttkbtouch\topen\ncreated-key\ttkbtouchfile\\\\shell\\\\open\n");
  EXPECT_EQ(RegTouchedKeys(TRegJob::Unregister, rsUser, touch, record), std::vector<std::string>{"tkbtouchfile"});
  const std::vector<std::string> registering = RegTouchedKeys(TRegJob::Register, rsUser, touch, record);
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
  const Case cases[] = {
      {"no choice of the user", nullptr, "tkbchoicefile", false},
      {"the user chose another type", "TkbOtherApp", "TkbOtherApp", true},
      {"the user chose the registered type", "TKBCHOICEFILE", "TKBCHOICEFILE", false},
  };
  const std::string choiceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.tkbchoice";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TUserKeys owned({".tkbchoice", "tkbchoicefile"});
    RegDeleteTreeA(HKEY_CURRENT_USER, choiceKey.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, choiceKey.c_str());
    ScriptedPresenter messages;
    RegisterDefinition({"tkbchoice", "Choice", "", {{"open", "c.exe \"%1\""}}}, rsUser);
    if (c.Choice) {
      HKEY key;
      ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (choiceKey + "\\UserChoice").c_str(), 0, nullptr, 0, KEY_WRITE,
                                nullptr, &key, nullptr),
                ERROR_SUCCESS);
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
