#pragma once
// Which type Explorer really opens an extension's files with.
#include <string>

// The type Explorer opens files of the extension with: the user's own choice
// (HKEY_CURRENT_USER\...\Explorer\FileExts\.ext\UserChoice, value ProgId),
// which no program may change, or else the type the merged view names.
struct TOpeningType {
  std::string Name;
  bool UserChoice = false;  // Name is the user's choice
  bool Overrides = false;   // the choice names another type than the merged view
  std::string TypeName;     // the merged view's type
};
TOpeningType OpeningType(const std::string& Extension);
