#pragma once
// The registry file-type writer: writes a file-type definition under
// HKEY_CLASSES_ROOT (extension key, type key with description, default icon
// and shell actions), removes it again and checks whether it is registered.
// Keys that cannot be opened for writing are skipped without a message; the
// next check then shows the definition as not registered.
#include <string>
#include <vector>

class TRegistry;

// The modes of RegisterFileType.
enum : int { rmRegister = 0, rmUnregister = 1, rmCheck = 2 };

// Mode 0 registers, 1 unregisters, 2 checks. Returns the check result for
// mode 2, true otherwise, also after a call rejected with a warning (counts of
// actions and commands differ, or the extension is not usable).
bool RegisterFileType(int Mode, const std::string& Extension, const std::string& Description, const std::string& Icon,
                      const std::vector<std::string>& Actions, const std::vector<std::string>& Commands);

// Extension key (only if it names no type yet), description, default icon and
// the shell key.
void WriteFileType(const std::string& Extension, const std::string& Description, const std::string& Icon);
// The action's verb key and its command; nothing unless the type exists.
void WriteFileAction(const std::string& Extension, const std::string& Action, const std::string& Command);
// Removes the action's command and verb keys, stopping at keys with subkeys.
void DeleteFileAction(const std::string& Extension, const std::string& Action);
// Removes shell, default icon, type and extension keys, in that order, unless
// other actions remain.
void DeleteFileType(const std::string& Extension);
bool IsFileTypeRegistered(const std::string& Extension);
bool IsFileActionRegistered(const std::string& Extension, const std::string& Action);

// Deletes Key (relative to the registry's root) when it has no subkeys. A key
// with subkeys is kept and named in a warning.
bool DeleteKeyIfEmpty(TRegistry& Registry, const std::string& Key);

// "Folder" and "Directory": the shell's own types, whose actions live
// directly under the type of that name.
bool IsShellFolderType(const std::string& Extension);

// A folder of the shell ("Start Menu", "Common Desktop" …) with a trailing
// backslash; the common one when Common is true. "" when unknown.
std::string GetShellFolder(const std::string& Name, bool Common);
