/*
 * Finds the type for an extension: a shell folder type stands for itself, an unusable extension
 * gives empty names, and otherwise a user's choice replaces the merged view's type.
 */
#include "registry/uOpeningType.h"

#include "definitions/uDefinition.h"
#include "definitions/uRegRecord.h"
#include "registry/uRegWriter.h"
#include "toolkit/uRegistry.h"

TOpeningType OpeningType(const std::string& Extension) {
  TOpeningType t;
  if (IsShellFolderType(Extension)) {
    t.Name = t.TypeName = Extension;
    return t;
  }
  if (!IsRegKeyName(Extension)) return t;
  ReadRegTypeName(Extension, t.TypeName);
  t.Name = t.TypeName;
  TRegistry reg(raRead, rkCurrentUser);
  if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" +
                           RegExtensionKey(Extension) + "\\UserChoice"))
    return t;
  const std::string choice = reg.ReadString("ProgId");
  // A missing or empty choice leaves the merged view's type in Name.
  if (choice.empty()) return t;
  t.Name = choice;
  t.UserChoice = true;
  t.Overrides = !SameRegName(choice, t.TypeName);
  return t;
}
