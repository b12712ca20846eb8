/*
 * Checks how the program's folders are worked out from a command line and the system's folder
 * values, and how file names are expanded against the program's folder and shortened again.
 * InitFolders leaves its results in global variables, so each test first creates a FolderValues,
 * which puts the old values back when the test ends. The first two tests hand InitFolders made-up
 * inputs and read those globals; the last two set ExeDir by hand and call the path functions
 * directly.
 */
#include "app/uFolders.h"

#include <gtest/gtest.h>

#include "files/uFiles.h"
#include "platform/uEnvironment.h"
#include "platform/uPlatformFile.h"
#include "support/ScratchDir.h"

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
    // Values are paired with Saved by index alone, so this list must keep the order and length of
    // the one in the constructor.
    std::string* values[] = {&StartDir,   &ExeFileName, &ExeDir,      &GraphDir,    &WinDir,     &TempDir,
                             &AppTempDir, &AppDataDir,  &UserDataDir, &IniFileName, &LogFileName};
    for (size_t i = 0; i < Saved.size(); ++i) *values[i] = Saved[i];
    UserDataExisted = Existed;
    EnvTable = Env;
  }

 private:
  Strings Saved;
  bool Existed;
  std::vector<std::pair<std::string, std::string>> Env;
};

const std::string D(1, PathDelim);

TEST(Folders, EmptyTempAndAppDataFallBackToTheWindowsFolder) {
  FolderValues keep;
  ScratchDir dir;
  CreateDirAll(dir.File("Win" + D + "Temp"));
  // The two empty strings are the temporary and the application data folder, so both are derived
  // from the Win folder here.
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

  // The first call created the user data folder, so the same inputs now find it: UserDataExisted
  // tells what was there before the call.
  InitFolders(in);
  EXPECT_TRUE(UserDataExisted);
}

TEST(Folders, ConfigurationFileBesideTheProgramKeepsSettingsAndLogThere) {
  FolderValues keep;
  ScratchDir dir;
  std::string program = dir.File("Program Files" + D);
  CreateDirAll(program);
  // An empty file is enough: its presence moves the configuration and the log beside the program,
  // while UserDataDir stays below AppData.
  dir.Write("Program Files" + D + "Typekeeper.ini", "");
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
  // A single leading backslash takes only the drive from ExeDir, a relative name takes the whole
  // folder, and a name with a drive or a server stays as it is.
  const Case cases[] = {
      {"", "C:\\Prog\\"},
      {"\\x.txt", "C:\\x.txt"},
      {"sub\\x.txt", "C:\\Prog\\sub\\x.txt"},
      {"D:\\a\\b.txt", "D:\\a\\b.txt"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandFile(c.name), c.full) << c.name;

  SetEnvVar("TK_FILES_DIR", "E:\\data");
  EXPECT_EQ(ExpandFile("%TK_FILES_DIR%\\y.csv"), "E:\\data\\y.csv");
  SetEnvVar("TK_FILES_DIR", "");
}

TEST(Paths, ShortFileAndCompactEnvVars) {
  FolderValues keep;
  ExeDir = "C:\\Prog\\";
  EnvTable = {{"HOME", "/home/x"}, {"APPDATA", "C:\\Users\\x\\AppData"}, {"TEMP", "C:\\Temp"}};
  // The folder matches although its case differs, and the rest keeps its spelling.
  EXPECT_EQ(ShortFile("c:\\prog\\Sounds\\a.wav"), "Sounds\\a.wav");
  EXPECT_EQ(ShortFile("C:\\Users\\x\\AppData\\Maker\\t.csv"), "%APPDATA%\\Maker\\t.csv");
  EXPECT_EQ(CompactEnvVars("/home/x/C:\\Temp"), "/home/x/%TEMP%");  // values without ":\" are left alone
}

}  // namespace
