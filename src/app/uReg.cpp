#include "app/uReg.h"

#include <algorithm>
#include <cstdint>

#include "diag/uMsg.h"
#include "toolkit/uRegistry.h"

namespace {

std::string ExtensionKey(const std::string& Extension) { return "." + Extension; }

// The action's key name: the action name without blanks.
std::string Verb(const std::string& Action) {
  std::string verb = Action;
  verb.erase(std::remove(verb.begin(), verb.end(), ' '), verb.end());
  return verb;
}

// Names from the definitions file and from other programs' keys become parts
// of key paths: a backslash would reach keys outside the type.
bool HasBackslash(const std::string& Name) { return Name.find('\\') != std::string::npos; }

bool IsKeyName(const std::string& Name) { return !Name.empty() && !HasBackslash(Name); }

// The extension key's default value; false when the key does not open for reading.
bool ReadTypeName(const std::string& Extension, std::string& TypeName) {
  TypeName.clear();
  if (!IsKeyName(Extension)) return false;
  TRegistry reg(raRead);
  if (!reg.OpenKeyReadOnly(ExtensionKey(Extension))) return false;
  TypeName = reg.ReadString("");
  return true;
}

// The type that holds the actions: a shell folder type itself, otherwise the
// type the extension key names. An empty name would put the action under
// HKEY_CLASSES_ROOT\shell, so it counts as no type.
bool ActionTypeName(const std::string& Extension, std::string& TypeName) {
  if (IsShellFolderType(Extension)) {
    TypeName = Extension;
    return true;
  }
  return ReadTypeName(Extension, TypeName) && IsKeyName(TypeName);
}

std::string ShellKey(const std::string& TypeName) { return TypeName + "\\shell"; }

std::string VerbKey(const std::string& TypeName, const std::string& VerbName) {
  return ShellKey(TypeName) + "\\" + VerbName;
}

}  // namespace

bool IsShellFolderType(const std::string& Extension) { return Extension == "Folder" || Extension == "Directory"; }

void WriteFileType(const std::string& Extension, const std::string& Description, const std::string& Icon) {
  if (!IsKeyName(Extension)) return;
  std::string typeName;
  ReadTypeName(Extension, typeName);
  if (typeName.empty()) {
    typeName = Extension + "file";
    TRegistry ext(raSetValue);
    if (ext.OpenKey(ExtensionKey(Extension), true)) ext.WriteString("", typeName);
  }
  if (HasBackslash(typeName)) return;

  TRegistry reg;
  if (!Description.empty() && reg.OpenKey(typeName, true)) reg.WriteString("", Description);
  if (!Icon.empty() && reg.OpenKey(typeName + "\\DefaultIcon", true)) reg.WriteString("", Icon);
  reg.CloseKey();
  reg.CreateKey(ShellKey(typeName));  // leaves an existing one as it is
}

void WriteFileAction(const std::string& Extension, const std::string& Action, const std::string& Command) {
  const std::string verb = Verb(Action);
  // An action of blanks only would write its command into the shell key itself.
  if (!IsKeyName(verb)) return;
  std::string typeName;
  if (!ActionTypeName(Extension, typeName)) return;
  TRegistry reg;
  if (!reg.KeyExists(typeName)) return;

  const std::string verbKey = VerbKey(typeName, verb);
  if (reg.OpenKey(verbKey, true)) {
    if (verb != Action) reg.WriteString("", Action);
    if (IsShellFolderType(Extension)) {
      const uint8_t editFlags[4] = {1, 0, 0, 0};  // 1, little-endian
      reg.WriteBinaryData("EditFlags", editFlags, sizeof(editFlags));
    }
    reg.CloseKey();
  }
  if (reg.OpenKey(verbKey + "\\command", true)) reg.WriteString("", Command);
}

void DeleteFileAction(const std::string& Extension, const std::string& Action) {
  const std::string verb = Verb(Action);
  if (!IsKeyName(verb)) return;
  std::string typeName;
  if (!ActionTypeName(Extension, typeName)) return;
  TRegistry reg;
  // A missing verb key has no command key either: nothing is deleted.
  const std::string verbKey = VerbKey(typeName, verb);
  if (DeleteKeyIfEmpty(reg, verbKey + "\\command")) DeleteKeyIfEmpty(reg, verbKey);
}

void DeleteFileType(const std::string& Extension) {
  std::string typeName;
  if (!ReadTypeName(Extension, typeName) || !IsKeyName(typeName)) return;
  // Without a type key there is no shell key, and deleting it fails below.
  TRegistry reg;
  if (reg.OpenKeyReadOnly(ShellKey(typeName))) {
    const bool otherActions = reg.HasSubKeys();
    reg.CloseKey();
    if (otherActions) return;  // the type stays registered for them
  }
  if (!DeleteKeyIfEmpty(reg, ShellKey(typeName))) return;
  const std::string iconKey = typeName + "\\DefaultIcon";
  if (reg.KeyExists(iconKey) && !DeleteKeyIfEmpty(reg, iconKey)) return;
  if (!DeleteKeyIfEmpty(reg, typeName)) return;
  DeleteKeyIfEmpty(reg, ExtensionKey(Extension));
}

bool IsFileTypeRegistered(const std::string& Extension) {
  if (IsShellFolderType(Extension)) return true;
  std::string typeName;
  if (!ReadTypeName(Extension, typeName) || HasBackslash(typeName)) return false;
  // An empty type name names the root, which always exists.
  return TRegistry(raRead).KeyExists(typeName);
}

bool IsFileActionRegistered(const std::string& Extension, const std::string& Action) {
  const std::string verb = Verb(Action);
  std::string typeName;
  if (HasBackslash(verb) || !ActionTypeName(Extension, typeName)) return false;
  // An empty action name is never written; its type's shell key stands for it.
  return TRegistry(raRead).KeyExists(verb.empty() ? ShellKey(typeName) : VerbKey(typeName, verb));
}

bool DeleteKeyIfEmpty(TRegistry& Registry, const std::string& Key) {
  if (!Registry.OpenKey(Key, false)) return false;
  const bool hasSubKeys = Registry.HasSubKeys();
  const std::string path = "\\" + Registry.CurrentPath();
  Registry.CloseKey();
  if (!hasSubKeys) return Registry.DeleteKey(Key);
  Warning("Can not delete key %1 with subkeys.", {path});
  return false;
}

bool RegisterFileType(int Mode, const std::string& Extension, const std::string& Description, const std::string& Icon,
                      const std::vector<std::string>& Actions, const std::vector<std::string>& Commands) {
  if (Actions.size() != Commands.size() ||
      std::any_of(Actions.begin(), Actions.end(), [](const std::string& a) { return HasBackslash(a); })) {
    Warning("Illegal filetype parameters.");
    return true;
  }
  if (!IsKeyName(Extension)) {
    Warning("Illegal file extension.");
    return true;
  }
  switch (Mode) {
    case rmRegister:
      WriteFileType(Extension, Description, Icon);
      for (size_t i = 0; i < Actions.size(); ++i) WriteFileAction(Extension, Actions[i], Commands[i]);
      return true;
    case rmUnregister:
      for (const std::string& action : Actions) DeleteFileAction(Extension, action);
      DeleteFileType(Extension);
      return true;
    case rmCheck:
      if (!IsFileTypeRegistered(Extension)) return false;
      return std::all_of(Actions.begin(), Actions.end(),
                         [&](const std::string& a) { return IsFileActionRegistered(Extension, a); });
  }
  return true;
}

std::string GetShellFolder(const std::string& Name, bool Common) {
  TRegistry reg(raRead, Common ? rkLocalMachine : rkCurrentUser);
  if (!reg.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\")) return {};
  std::string folder = reg.ReadString(Name);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}
