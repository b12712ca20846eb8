#pragma once
// One file-type definition, the program's subject: an extension (or one of
// the shell's own types "Folder" and "Directory"), the description and icon
// of its type, and the shell actions registering it adds.
#include <string>
#include <string_view>
#include <vector>

// One shell action: its name (the menu text; the verb key is the name
// without blanks) and the command line it runs.
struct TDefinitionAction {
  std::string Name;
  std::string Command;
  bool operator==(const TDefinitionAction&) const = default;
};

struct TDefinition {
  std::string Extension;    // without the dot, or a shell type ("Folder", "Directory")
  std::string Description;  // default value of the type key
  std::string Icon;         // default-icon text, written unchanged
  std::vector<TDefinitionAction> Actions;
  int Line = 0;  // in the definitions file; 0 when not read from one

  // The names of the actions, in order: what the registration record
  // knows the definition by, with its extension.
  std::vector<std::string> ActionNames() const;
  bool operator==(const TDefinition&) const = default;
};

// "Folder" and "Directory": the shell's own types, whose actions live
// directly under the type of that name.
bool IsShellFolderType(std::string_view Extension);
