#pragma once
// The program's own project values, read once from its version resource.
// Folder and file names, the log, statistics and the About window use them.
#include <array>
#include <string>

enum TProjectInfoName {
  piFileVersion,
  piFileDescription,
  piLegalCopyright,
  piCompanyName,
  piInternalName,
  piLegalTrademarks,
  piOriginalFilename,
  piProductName,
  piProductVersion,
  piAuthor,
  piEMail,
  piRelease,
  piWeb
};
constexpr int ProjectInfoCount = piWeb + 1;

// The key of each value: its name without "pi" ("FileVersion", "EMail" ...).
const std::string& ProjectInfoKey(TProjectInfoName Name);

class TProjectInfo {
 public:
  // Reads the values of FileName's version resource at once; a missing or
  // unreadable resource leaves them empty.
  explicit TProjectInfo(const std::string& FileName);

  std::array<std::string, ProjectInfoCount> Values;
  std::string FileName;
};

// The value of the running program. The first call reads the version resource
// of the executable; the company falls back to the built-in handle and the
// internal name to the executable's name without extension.
std::string GetProjectInfo(TProjectInfoName Name);

// The company handle used when the version resource names none.
extern const char* const BuiltInCompanyHandle;
