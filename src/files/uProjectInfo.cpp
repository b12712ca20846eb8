/*
 * Fetches the strings of a file's version resource and keeps those of the running program in one
 * shared instance. The constructor reads a fixed language block first and then the one the
 * resource names as its own, so the second overrides the first value by value. GetProjectInfo
 * builds the instance on its first call and fills in the fallbacks there, so a TProjectInfo made
 * directly has none.
 */
#include "files/uProjectInfo.h"

#include <cstdio>
#include <memory>

#include "platform/uEnvironment.h"
#include "platform/uPlatformFile.h"
#include "platform/uVersionResource.h"

const char* const BuiltInCompanyHandle = "Korvane";

namespace {

// Indexed by TProjectInfoName, so the order must match the enumeration.
const std::array<std::string, ProjectInfoCount> Keys = {
    "FileVersion",      "FileDescription", "LegalCopyright", "CompanyName", "InternalName",
    "LegalTrademarks", "OriginalFilename", "ProductName",   "ProductVersion", "Author",
    "EMail",            "Release",          "Web"};

std::string ReplaceCommaBlank(std::string s) {
  for (size_t at; (at = s.find(", ")) != std::string::npos;) s.replace(at, 2, ".");
  return s;
}

void ReadStrings(const std::vector<uint8_t>& block, const std::string& language,
                 std::array<std::string, ProjectInfoCount>& values) {
  for (int i = 0; i < ProjectInfoCount; ++i) {
    auto value = VersionString(block, "\\StringFileInfo\\" + language + "\\" + Keys[static_cast<size_t>(i)]);
    // A missing key keeps what the earlier pass stored.
    if (!value) continue;
    values[static_cast<size_t>(i)] = (i == piFileVersion || i == piProductVersion) ? ReplaceCommaBlank(*value) : *value;
  }
}

std::unique_ptr<TProjectInfo> Instance;

}  // namespace

const std::string& ProjectInfoKey(TProjectInfoName Name) { return Keys[static_cast<size_t>(Name)]; }

TProjectInfo::TProjectInfo(const std::string& File) : FileName(FullPathName(File)) {
  std::vector<uint8_t> block = ReadVersionResource(FileName);
  if (block.empty()) return;
  ReadStrings(block, "040904E4", Values);
  if (auto t = VersionTranslation(block)) {
    // Language identifier then code page, four hexadecimal digits each.
    char language[9];
    // Two little-endian words: the bytes 09 04 E4 04 give "040904E4".
    std::snprintf(language, sizeof language, "%02X%02X%02X%02X", (*t)[1], (*t)[0], (*t)[3], (*t)[2]);
    ReadStrings(block, language, Values);
  }
  std::string& file = Values[piFileVersion];
  const std::string& product = Values[piProductVersion];
  // File version "1234" with product version "2.5" becomes "2.5.1234".
  if (file.find('.') == std::string::npos && product.find('.') != std::string::npos) file = product + "." + file;
}

std::string GetProjectInfo(TProjectInfoName Name) {
  if (!Instance) {
    std::string exe = ExecutablePath();
    Instance = std::make_unique<TProjectInfo>(exe);
    if (Instance->Values[piCompanyName].empty()) Instance->Values[piCompanyName] = BuiltInCompanyHandle;
    if (Instance->Values[piInternalName].empty()) {
      // The executable's file name without folder and extension.
      std::string name = exe;
      // The folder goes first, so that a dot in its name is not taken for the extension's.
      size_t slash = name.find_last_of("\\/");
      if (slash != std::string::npos) name.erase(0, slash + 1);
      size_t dot = name.rfind('.');
      if (dot != std::string::npos) name.erase(dot);
      Instance->Values[piInternalName] = name;
    }
  }
  return Instance->Values[static_cast<size_t>(Name)];
}
