#pragma once
// The program's folders: where it runs from, its graphics, its user data,
// configuration and log, computed once at start. Also the names the program
// shows and stores relative to them (ExpandFile, ShortFile).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Folder values; every folder ends with a separator unless it is empty.
// Computed once by StartFolders and unchanged afterwards.
extern std::string StartDir;
extern std::string ExeFileName;
extern std::string ExeDir;
extern std::string GraphDir;
extern std::string WinDir;
extern std::string TempDir;
extern std::string AppTempDir;
extern std::string AppDataDir;
extern std::string UserDataDir;
extern bool UserDataExisted;
extern std::string IniFileName;
// The definitions file: the internal name + ".csv" in the user data folder.
extern std::string DefinitionsFileName;
extern std::string LogFileName;
// The process environment captured at start, in block order.
extern std::vector<std::pair<std::string, std::string>> EnvTable;

// What the folder values are computed from.
struct TFolderInputs {
  std::string StartDir;     // current folder, with or without trailing separator
  std::string CommandLine;  // the process command line
  std::string WinDir;       // Windows folder, with or without trailing separator
  std::string Temp;         // value of "TEMP"
  std::string AppData;      // value of "APPDATA"
  std::string InternalName;
  std::string Company;
};
// The inputs of the running process.
TFolderInputs ProcessFolderInputs();
// Sets the folder values from Inputs, creates AppTempDir and UserDataDir
// and reads the environment table.
void InitFolders(const TFolderInputs& Inputs);
// The unit start: InitFolders(ProcessFolderInputs()) once; later calls do nothing.
void StartFolders();

std::string CompactEnvVars(std::string_view Path);
// The full name of a file given relative to the program folder.
std::string ExpandFile(std::string_view Name);
// ExeDir removed from the front, then CompactEnvVars.
std::string ShortFile(std::string_view Name);
bool ExpandedFileExists(std::string_view Name);
bool ExpandedDirExists(std::string_view Name);

class TOpenDialog;
// Opens the dialog on Name's folder (or the nearest one that exists) with
// its name preset; on confirmation Name becomes the chosen file, shortened
// relative to the program folder.
bool SelectFile(TOpenDialog& Dialog, std::string& Name);
