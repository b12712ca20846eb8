/*
 * Computes the program's paths once at start and converts file names between their full form and
 * the short one. InitFolders fills the globals from a set of inputs, later values building on
 * earlier ones, and also captures the environment. ExpandFile and ShortFile then rely on ExeDir,
 * and CompactEnvVars on EnvTable, so StartFolders has to run before them.
 */
#include "app/uFolders.h"

#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uProjectInfo.h"
#include "platform/uEnvironment.h"
#include "platform/uPlatformFile.h"
#include "platform/uSysError.h"
#include "text/uStrings.h"
#include "toolkit/uOpenDialog.h"

std::string StartDir;
std::string ExeFileName;
std::string ExeDir;
std::string GraphDir;
std::string WinDir;
std::string TempDir;
std::string AppTempDir;
std::string AppDataDir;
std::string UserDataDir;
bool UserDataExisted = false;
std::string IniFileName;
std::string DefinitionsFileName;
std::string LogFileName;
std::vector<std::pair<std::string, std::string>> EnvTable;

TFolderInputs ProcessFolderInputs() {
  TFolderInputs in;
  in.StartDir = CurrentFolder();
  // The module's own full path, not the command line as typed: a start as
  // "Typekeeper" or ".\Typekeeper.exe" would give a relative program folder.
  in.CommandLine = QuoteText(ExecutablePath());
  in.WinDir = WindowsFolder();
  in.Temp = GetEnvVar("TEMP");
  in.AppData = GetEnvVar("APPDATA");
  in.InternalName = GetProjectInfo(piInternalName);
  in.Company = GetProjectInfo(piCompanyName);
  return in;
}

void InitFolders(const TFolderInputs& Inputs) {
  StartDir = WithDelim(Inputs.StartDir);
  std::vector<std::string> first = SplitCommandLine(Inputs.CommandLine, 1);
  ExeFileName = first.empty() ? std::string() : first[0];
  size_t delim = ExeFileName.find_last_of("\\/");
  // A path without a separator names no folder, so the start folder set above stands in.
  ExeDir = delim == std::string::npos ? StartDir : ExeFileName.substr(0, delim + 1);
  GraphDir = ExeDir + "Graphics" + PathDelim;
  WinDir = WithDelim(Inputs.WinDir);

  TempDir = WithDelim(Inputs.Temp.empty() ? WinDir + "Temp" : Inputs.Temp);
  AppTempDir = TempDir + "_" + Inputs.InternalName + PathDelim;
  CreateDirChecked(AppTempDir);

  AppDataDir = WithDelim(Inputs.AppData.empty() ? WinDir + "Application Data" : Inputs.AppData);
  UserDataDir = AppDataDir + Inputs.Company + PathDelim + Inputs.InternalName + PathDelim;
  // Must be asked before CreateDirAll, which would hide that the folder was missing.
  UserDataExisted = DirExists(UserDataDir);
  if (!UserDataExisted) CreateDirAll(UserDataDir);

  uint32_t error = ReadEnvironment(EnvTable);
  if (error) {
    EnvTable.clear();
    Warning("GetEnvironmentStrings failed (%1)", {SystemErrorText(error)});
  }

  // A configuration file beside the program keeps the program portable:
  // its settings and log then stay in the program's folder.
  std::string besideProgram = ExeDir + Inputs.InternalName + ".ini";
  IniFileName = FileExists(besideProgram) ? besideProgram : UserDataDir + Inputs.InternalName + ".ini";
  // The definitions stay in the user data folder even when the configuration lies beside the
  // program.
  DefinitionsFileName = UserDataDir + Inputs.InternalName + ".csv";
  LogFileName = ExtractFilePath(IniFileName) + "Log" + PathDelim + Inputs.InternalName + ".log";
}

void StartFolders() {
  if (!ExeFileName.empty()) return;
  InitFolders(ProcessFolderInputs());
}

std::string CompactEnvVars(std::string_view Path) {
  std::string s(Path);
  for (const auto& [name, value] : EnvTable) {
    // Only values holding a drive path qualify; a value such as "1" would otherwise replace a
    // digit anywhere in the name. Earlier table entries win, since later ones search the already
    // shortened text.
    if (value.find(":\\") == std::string::npos) continue;
    size_t at = s.find(value);
    if (at != std::string::npos) s.replace(at, value.size(), "%" + name + "%");
  }
  return s;
}

std::string ExpandFile(std::string_view Name) {
  if (Name.empty()) return ExeDir;
  std::string s = ExpandEnvVars(Name);
  if (s.size() >= 2 && IsDelim(s[0]) && IsDelim(s[1])) return s;
  // With ExeDir "D:\Apps\", "\Data\a.csv" becomes "D:\Data\a.csv". Names with two leading
  // separators must return before this, or they would get a drive too.
  if (!s.empty() && IsDelim(s[0])) return (ExeDir.size() >= 2 && ExeDir[1] == ':' ? ExeDir.substr(0, 2) : "") + s;
  if (s.size() >= 2 && s[1] == ':') return s;
  return ExeDir + s;
}

std::string ShortFile(std::string_view Name) {
  std::string s(Name);
  // The program folder goes first: once a variable had replaced part of it, the prefix would no
  // longer match.
  if (!ExeDir.empty() && PathStartsWith(ExeDir, s)) s.erase(0, ExeDir.size());
  return CompactEnvVars(s);
}

bool ExpandedFileExists(std::string_view Name) { return FileExists(ExpandFile(Name)); }

bool ExpandedDirExists(std::string_view Name) { return DirExists(ExpandFile(Name)); }

bool SelectFile(TOpenDialog& Dialog, std::string& Name) {
  Dialog.FileName = ExtractFileName(Name);
  // A bare name has no folder part; ExpandFile turns that empty text into ExeDir, so the search
  // starts there.
  Dialog.InitialDir = NearestExistingDir(ExpandFile(ExtractFilePath(Name)));
  if (!Dialog.Execute()) return false;
  Name = ShortFile(Dialog.FileName);
  return true;
}
