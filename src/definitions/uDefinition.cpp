/*
 * Lists the names of a definition's actions in their order, and recognises the two shell types by
 * exact, case-sensitive comparison.
 */
#include "definitions/uDefinition.h"

std::vector<std::string> TDefinition::ActionNames() const {
  std::vector<std::string> names;
  names.reserve(Actions.size());
  for (const TDefinitionAction& action : Actions) names.push_back(action.Name);
  return names;
}

bool IsShellFolderType(std::string_view Extension) { return Extension == "Folder" || Extension == "Directory"; }
