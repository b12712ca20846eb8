/*
 * Checks folder setup, path and filter text, and reading, writing, copying and listing files. The
 * folder strings and EnvTable are globals shared by the whole process, so tests that assign folder
 * strings hold a FolderValues, which restores them when the test's scope ends. Tests that touch
 * the disk work inside a TestDir, and a ScriptedPresenter supplies button presses and records the
 * messages shown. Disk paths are joined with the platform's delimiter, while pure text cases spell
 * out their delimiters.
 */
#include "shell/uFiles.h"

#include <gtest/gtest.h>

#include "platform/uEnvironment.h"
#include "support/ScriptedPresenter.h"
#include "support/TempDir.h"

// The folder value TempDir hides the fixture's name here.
using TestDir = class TempDir;

namespace {

using Strings = std::vector<std::string>;

// Keeps the process's folder values for the tests that change them.
class FolderValues {
 public:
  FolderValues()
      : Saved{StartDir, ExeFileName, ExeDir, GraphDir, WinDir, TempDir, AppTempDir, AppDataDir, UserDataDir,
              IniFileName, LogFileName},
        Existed(UserDataExisted), Env(EnvTable) {}
  ~FolderValues() {
    // Must list the variables in the same order as the constructor's initializer for Saved,
    // because the loop pairs them by index. A variable added to one list only would shift values
    // into the wrong globals or index past the array.
    std::string* values[] = {&StartDir,   &ExeFileName, &ExeDir,      &GraphDir,    &WinDir,     &TempDir,
                             &AppTempDir, &AppDataDir,  &UserDataDir, &IniFileName, &LogFileName};
    for (size_t i = 0; i < Saved.size(); ++i) *values[i] = Saved[i];
    UserDataExisted = Existed;
    // Restored as well because a test below replaces the whole table with three made-up entries.
    EnvTable = Env;
  }

 private:
  Strings Saved;
  bool Existed;
  std::vector<std::pair<std::string, std::string>> Env;
};

// A string rather than a char, so that adding a literal to it joins text instead of moving a
// pointer.
const std::string D(1, PathDelim);

TEST(Folders, EmptyTempAndAppDataFallBackToTheWindowsFolder) {
  FolderValues keep;
  TestDir dir;
  CreateDirAll(dir.File("Win" + D + "Temp"));
  // The two empty strings are the temp and application data folders, so both must be derived from
  // the Windows folder, which is passed without a trailing delimiter.
  TFolderInputs in{dir.Path(), "Typekeeper.exe -Log", dir.File("Win"), "", "", "Typekeeper", "Maker"};
  InitFolders(in);
  EXPECT_EQ(ExeFileName, "Typekeeper.exe");
  EXPECT_EQ(ExeDir, dir.Path());  // a bare name: the current folder
  EXPECT_EQ(GraphDir, dir.Path() + "Graphics" + D);
  EXPECT_EQ(WinDir, dir.File("Win" + D));
  EXPECT_EQ(TempDir, dir.File("Win" + D + "Temp" + D));
  EXPECT_EQ(AppTempDir, dir.File("Win" + D + "Temp" + D + "_Typekeeper" + D));
  EXPECT_TRUE(DirExists(AppTempDir));
  EXPECT_EQ(AppDataDir, dir.File("Win" + D + "Application Data" + D));
  EXPECT_EQ(UserDataDir, AppDataDir + "Maker" + D + "Typekeeper" + D);
  EXPECT_TRUE(DirExists(UserDataDir));
  EXPECT_FALSE(UserDataExisted);
  EXPECT_EQ(IniFileName, UserDataDir + "Typekeeper.ini");
  EXPECT_EQ(LogFileName, UserDataDir + "Log" + D + "Typekeeper.log");
  EXPECT_FALSE(EnvTable.empty());

  // The first call created the user data folder, so the same inputs now report that it already
  // existed.
  InitFolders(in);
  EXPECT_TRUE(UserDataExisted);
}

TEST(Folders, ConfigurationFileBesideTheProgramKeepsSettingsAndLogThere) {
  FolderValues keep;
  TestDir dir;
  std::string program = dir.File("Program Files" + D);
  CreateDirAll(program);
  // An empty file is enough: its presence moves the settings and log beside the program, while
  // UserDataDir still points below the application data folder.
  dir.Write("Program Files" + D + "Typekeeper.ini", "");
  // The program path contains a space, so it is quoted; the quotes and the switch must not end up
  // in ExeFileName.
  TFolderInputs in{dir.Path(), "\"" + program + "Typekeeper.exe\" -Minimized", dir.Path(), dir.Path(),
                   dir.File("AppData"), "Typekeeper", "Maker"};
  InitFolders(in);
  EXPECT_EQ(ExeFileName, program + "Typekeeper.exe");
  EXPECT_EQ(ExeDir, program);
  EXPECT_EQ(TempDir, dir.Path());
  EXPECT_EQ(UserDataDir, dir.File("AppData" + D + "Maker" + D + "Typekeeper" + D));
  EXPECT_EQ(IniFileName, program + "Typekeeper.ini");
  EXPECT_EQ(LogFileName, program + "Log" + D + "Typekeeper.log");
}

TEST(Paths, ExpandFile) {
  FolderValues keep;
  ExeDir = "C:\\Prog\\";
  struct Case {
    const char* name;
    const char* full;
  };
  // A relative name is appended to ExeDir, a single leading backslash takes just the drive from
  // it, and a name with a drive or share stays as it is.
  const Case cases[] = {
      {"", "C:\\Prog\\"},
      {"\\x.txt", "C:\\x.txt"},
      {"sub\\x.txt", "C:\\Prog\\sub\\x.txt"},
      {"D:\\a\\b.txt", "D:\\a\\b.txt"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFile(c.name), c.full) << c.name;

  // The reference has to be expanded before the name is judged relative or not; otherwise ExeDir
  // would be put in front of E:\data.
  SetEnvVar("TK_FILES_DIR", "E:\\data");
  EXPECT_EQ(ExpandFile("%TK_FILES_DIR%\\y.csv"), "E:\\data\\y.csv");
  SetEnvVar("TK_FILES_DIR", "");
}

TEST(Paths, ExpandEnvVars) {
  SetEnvVar("TK_FILES_VAR", "value");
  struct Case {
    const char* text;
    const char* expanded;
  };
  // Text that is not a known reference keeps its percent signs, and scanning goes on after it: the
  // unset name stays as typed, yet the reference behind it still becomes "value".
  const Case cases[] = {
      {"100% %TK_FILES_VAR%", "100% value"},  // a stray percent sign does not hide the reference
      {"%TK_FILES_VAR%%TK_FILES_VAR%", "valuevalue"},
      {"a%TK_FILES_UNSET%b%TK_FILES_VAR%", "a%TK_FILES_UNSET%bvalue"},
      {"%TK_FILES_VAR", "%TK_FILES_VAR"},
      {"%%", "%%"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvVars(c.text), c.expanded) << c.text;
  SetEnvVar("TK_FILES_VAR", "");
}

TEST(Paths, ShortFileAndCompactEnvVars) {
  FolderValues keep;
  ExeDir = "C:\\Prog\\";
  EnvTable = {{"HOME", "/home/x"}, {"APPDATA", "C:\\Users\\x\\AppData"}, {"TEMP", "C:\\Temp"}};
  // The program folder is matched without regard to case, so "c:\prog\" is cut although ExeDir
  // says "C:\Prog\".
  EXPECT_EQ(ShortFile("c:\\prog\\Sounds\\a.wav"), "Sounds\\a.wav");
  EXPECT_EQ(ShortFile("C:\\Users\\x\\AppData\\Maker\\t.csv"), "%APPDATA%\\Maker\\t.csv");
  EXPECT_EQ(CompactEnvVars("/home/x/C:\\Temp"), "/home/x/%TEMP%");  // values without ":\" are left alone
}

TEST(Paths, ParentDir) {
  struct Case {
    const char* path;
    bool result;
    const char* parent;
  };
  // A trailing delimiter is not a level of its own: "C:\a\b\" and "C:\a\b" both give "C:\a\". When
  // there is no parent, the result is false and the path stays unchanged.
  const Case cases[] = {
      {"C:\\a\\b\\", true, "C:\\a\\"}, {"C:\\a\\b", true, "C:\\a\\"}, {"C:\\a", true, "C:\\"},
      {"C:\\", false, "C:\\"},         {"C:\\a\\", true, "C:\\"},     {"abcd", false, "abcd"},
      {"", false, ""},                 {"/a/b", true, "/a/"},
  };
  for (const auto& c : cases) {
    // ParentDir edits its argument in place, so each case works on a copy.
    std::string path = c.path;
    EXPECT_EQ(ParentDir(path), c.result) << c.path;
    EXPECT_EQ(path, c.parent) << c.path;
  }
}

TEST(Paths, FoldersToCreateStartBelowTheDriveOrTheShare) {
  struct Case {
    const char* path;
    Strings dirs;
  };
  // Outer folders come first, so each one's parent exists by the time it is created. The drive or
  // share is left out unless it is the entire path: "\\server\share\a\b\" starts at
  // "\\server\share\a\", but "C:\" gives itself.
  const Case cases[] = {
      {R"(C:\a\b\)", {R"(C:\a\)", R"(C:\a\b\)"}},
      {R"(C:\a\b)", {R"(C:\a\)", R"(C:\a\b)"}},
      {R"(C:\)", {R"(C:\)"}},
      {R"(\\server\share\a\b\)", {R"(\\server\share\a\)", R"(\\server\share\a\b\)"}},
      {R"(\\server\share\)", {R"(\\server\share\)"}},
      {"//server/share/a", {"//server/share/a"}},
      {R"(\\?\C:\a\b)", {R"(\\?\C:\a\)", R"(\\?\C:\a\b)"}},
      {R"(\\?\UNC\server\share\a\)", {R"(\\?\UNC\server\share\a\)"}},
      {R"(\a\b)", {R"(\a\)", R"(\a\b)"}},
      {"/tmp/a/", {"/tmp/", "/tmp/a/"}},
      {R"(rel\a)", {R"(rel\)", R"(rel\a)"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(DirsToCreate(c.path), c.dirs) << c.path;
}

TEST(Paths, NamePartsAndCommandLines) {
  // Only a dot after the last delimiter starts an extension, so the dot in the folder "a.b" is
  // ignored.
  EXPECT_EQ(RemoveExt("C:\\a.b\\file.txt"), "C:\\a.b\\file");
  EXPECT_EQ(RemoveExt("C:\\a.b\\file"), "C:\\a.b\\file");
  EXPECT_EQ(ExtractFileExt("x.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileName("C:\\dir\\x.txt"), "x.txt");
  EXPECT_EQ(ExtractFilePath("C:\\dir\\x.txt"), "C:\\dir\\");

  EXPECT_EQ(SplitCommandLine("\"C:\\Program Files\\T.exe\" -Log Debug", 3),
            (Strings{"C:\\Program Files\\T.exe", "-Log", "Debug"}));
  // Runs of spaces make no empty parts, and asking for five when only two exist gives two without
  // padding.
  EXPECT_EQ(SplitCommandLine("  T.exe   a  ", 5), (Strings{"T.exe", "a"}));
  EXPECT_EQ(SplitCommandLine("\"unclosed name", 1), Strings{"unclosed name"});
  EXPECT_TRUE(SplitCommandLine("", 1).empty());
}

TEST(Filters, DialogFilterTexts) {
  EXPECT_EQ(FileFilter("Text", {"txt", "log"}), "Text (*.txt;*.log)|*.txt;*.log");
  // A name that already contains a dot is used as the pattern itself, without "*." in front.
  EXPECT_EQ(FileFilter("Named", {"a.b"}), "Named (a.b)|a.b");
  EXPECT_EQ(AllFilesFilter(), "All Files (*.*)|*.*");
  EXPECT_EQ(WaveFilesFilter(), "Sound Wave (*.wav)|*.wav");
  // The closing bar lets another entry follow directly, as the all-files entry does in
  // MultiFileFilterAll. The combined "Any" entry appears for two extensions but not for one.
  EXPECT_EQ(MultiFileFilter({"csv"}, {"Definitions"}), "Definitions (*.csv)|*.csv|");
  EXPECT_EQ(MultiFileFilter({"png", "ico"}, {"Picture", "Icon"}),
            "Any (png, ico)|*.png;*.ico|Picture (*.png)|*.png|Icon (*.ico)|*.ico|");
  EXPECT_EQ(MultiFileFilterAll({"wav"}, {"Sound"}), "Sound (*.wav)|*.wav|All Files (*.*)|*.*");
}

TEST(WholeFiles, StringsRoundTripAndUnchangedContentIsNotRewritten) {
  TestDir dir;
  std::string name = dir.File("t.txt");
  ASSERT_TRUE(WriteStringToFile(name, "caf\xE9\r\n", false, 1));
  // The literal is split because "c", "a" and "f" are hex digits and would be read as part of the
  // \xBF escape.
  EXPECT_EQ(TestDir::Read(name), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
  std::string text;
  ASSERT_TRUE(ReadFileToString(name, text));
  EXPECT_EQ(text, "caf\xE9\r\n");
  std::u16string wide;
  ASSERT_TRUE(ReadFileToWide(name, wide));
  EXPECT_EQ(wide, u"caf\u00E9\r\n");
  // The file begins with a byte order mark and the compared text does not, so the mark is not
  // counted as content.
  EXPECT_TRUE(SameFileContent(name, "caf\xC3\xA9\r\n"));

  // Appending adds no second byte order mark in the middle of the file.
  ASSERT_TRUE(WriteStringToFile(name, "more", true, 1));
  EXPECT_EQ(TestDir::Read(name), "\xEF\xBB\xBF" "caf\xC3\xA9\r\nmore");

  std::string ansi = dir.File("a.txt");
  ASSERT_TRUE(WriteStringToFile(ansi, "caf\xE9", false, 0));
  EXPECT_EQ(TestDir::Read(ansi), "caf\xE9");
  ASSERT_TRUE(ReadFileToWide(ansi, wide));
  EXPECT_EQ(wide, u"caf\u00E9");

  EXPECT_TRUE(SameFileContent(dir.Write("empty", ""), ""));
  EXPECT_FALSE(SameFileContent(dir.File("missing"), ""));
  std::string big(300000, 'q');
  dir.Write("big", big);
  EXPECT_TRUE(SameFileContent(dir.File("big"), big));
  // The length stays at 300000, so only comparing the bytes that far in can reveal the difference.
  big[250000] = 'r';
  EXPECT_FALSE(SameFileContent(dir.File("big"), big));

  // Starts with the byte order mark and includes a zero, to show that the memory functions neither
  // strip the one nor stop at the other.
  const uint8_t bytes[] = {0xEF, 0xBB, 0xBF, 0, 1, 2};
  ASSERT_TRUE(WriteMemoryToFile(dir.File("m.bin"), bytes, sizeof bytes));
  std::vector<uint8_t> memory;
  ASSERT_TRUE(ReadFileToMemory(dir.File("m.bin"), memory));
  EXPECT_EQ(memory, std::vector<uint8_t>(bytes, bytes + sizeof bytes));

  ScriptedPresenter presenter;
  EXPECT_FALSE(ReadFileToString(dir.File("missing"), text));
  // The text still held the earlier content, so a failed read must clear it.
  EXPECT_TRUE(text.empty());
}

TEST(FileOperations, CopyAskedAboutUntilIgnored) {
  TestDir dir;
  // The file is still missing on the retry, so the copy asks twice: the first answer repeats it,
  // the second gives up and returns false.
  ScriptedPresenter presenter({ScriptedPresenter::Press("&Retry"), ScriptedPresenter::Press("&Ignore")});
  std::string source = dir.File("missing.txt"), dest = dir.File("copy.txt");
  EXPECT_FALSE(CopyFileRetry(source, dest, false));
  ASSERT_EQ(presenter.Shown.size(), 2u);
  EXPECT_EQ(presenter.Shown[0], ErrorCodeToStr(2) + "\nDuring copying file \n" + source + "\nto\n" + dest);
  EXPECT_EQ(presenter.ShownRecords[0].Buttons, (Strings{"&Retry", "&Ignore"}));

  dir.Write("missing.txt", "now here");
  EXPECT_TRUE(CopyFileRetry(source, dest, false));
  EXPECT_EQ(TestDir::Read(dest), "now here");
  EXPECT_TRUE(RenameFileRetry(dest, dir.File("moved.txt")));
  EXPECT_FALSE(PathExists(dest));
  EXPECT_TRUE(DeleteFileLogged(dir.File("moved.txt")));
  EXPECT_FALSE(DeleteFileLogged(dir.File("moved.txt")));
  EXPECT_EQ(presenter.Shown.back(), ErrorCodeToStr(2) + "\n'" + dir.File("moved.txt") + "'");
}

TEST(FileOperations, CreateFoldersAndFileTimes) {
  TestDir dir;
  ScriptedPresenter presenter;
  std::string deep = dir.File("a" + D + "b" + D + "c" + D);
  // Creates one level only, so it fails while "a" and "b" are missing and shows one message;
  // CreateDirAll then builds the whole chain.
  EXPECT_FALSE(CreateDirChecked(deep));
  EXPECT_EQ(presenter.Shown.size(), 1u);
  EXPECT_TRUE(CreateDirAll(deep));
  EXPECT_TRUE(DirExists(deep));
  EXPECT_FALSE(CreateDirAll(""));

  TFileTime written = 0;
  EXPECT_TRUE(GetLastWriteTime(deep, written));  // folders have times too
  EXPECT_GT(written, 0u);
  EXPECT_EQ(LastWriteTimeOrZero(dir.File("none")), 0u);
  TDateTime local = FileTimeToDateTime(written);
  EXPECT_LT(std::abs(local - Now()), 1.0);
}

TEST(FileOperations, ListFiles) {
  TestDir dir;
  dir.Write("b.CSV", "");
  dir.Write("a.csv", "");
  dir.Write("c.txt", "");
  CreateDirAll(dir.File("sub" + D));
  dir.Write("sub" + D + "d.csv", "");

  Strings names{"kept"};
  // Found names are added behind what the list already holds, and "csv" also matches "b.CSV".
  ListFiles(names, dir.Path(), true, false, false, true, {"csv"});
  EXPECT_EQ(names, (Strings{"kept", "a.csv", "b.CSV"}));

  names.clear();
  // With no extensions given, every file matches. Folders are now listed with a trailing
  // delimiter, and the files in them appear relative to the searched folder.
  ListFiles(names, dir.Path(), true, true, true, true, {});
  EXPECT_EQ(names, (Strings{"a.csv", "b.CSV", "c.txt", "sub" + D, "sub" + D + "d.csv"}));
}

}  // namespace
