#pragma once
// The registry file-type writer: writes a file-type definition under
// HKEY_CLASSES_ROOT (extension key, type key with description, default icon
// and shell actions), removes it again and checks whether it is registered.
// Keys that cannot be opened for writing are skipped without a message; the
// next check then shows the definition as not registered.
//
// With a record folder set, registering first notes in the registration
// record what each write replaces, and unregistering puts that back and
// deletes only the keys the program created (docs/registry.md).
#include <string>
#include <vector>

class TRegistry;
struct TRecording;

// The folder of the registration record (the user data folder); "" keeps no
// record, and unregistering then removes the keys as written.
void SetRegRecordFolder(const std::string& Folder);
// "Typekeeper.undo" in that folder; "" without a folder.
std::string RegRecordFileName();

// The modes of RegisterFileType.
enum : int { rmRegister = 0, rmUnregister = 1, rmCheck = 2 };

// Mode 0 registers, 1 unregisters, 2 checks. Returns the check result for
// mode 2, true otherwise, also after a call rejected with a warning (counts of
// actions and commands differ, or the extension is not usable). A definition
// without a note in the record is unregistered by removing its keys as
// written (DeleteFileAction, DeleteFileType).
bool RegisterFileType(int Mode, const std::string& Extension, const std::string& Description, const std::string& Icon,
                      const std::vector<std::string>& Actions, const std::vector<std::string>& Commands);

// Extension key (only if it names no type yet), description, default icon and
// the shell key. With a Recording, what the writes replace is noted first;
// false, with nothing written, when the record could not be saved.
bool WriteFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                   TRecording* Recording = nullptr);
// The action's verb key and its command; nothing unless the type exists.
// Recording as for WriteFileType.
bool WriteFileAction(const std::string& Extension, const std::string& Action, const std::string& Command,
                     TRecording* Recording = nullptr);
// Removes the action's command and verb keys, stopping at keys with subkeys.
void DeleteFileAction(const std::string& Extension, const std::string& Action);
// Removes shell, default icon, type and extension keys, in that order, unless
// other actions remain.
void DeleteFileType(const std::string& Extension);
bool IsFileTypeRegistered(const std::string& Extension);
// The action's command key holds Command.
bool IsFileActionRegistered(const std::string& Extension, const std::string& Action, const std::string& Command);

// Deletes Key (relative to the registry's root) when it has no subkeys. A key
// with subkeys is kept and named in a warning.
bool DeleteKeyIfEmpty(TRegistry& Registry, const std::string& Key);

// "Folder" and "Directory": the shell's own types, whose actions live
// directly under the type of that name.
bool IsShellFolderType(const std::string& Extension);

// A folder of the shell ("Start Menu", "Common Desktop" …) with a trailing
// backslash; the common one when Common is true. "" when unknown.
std::string GetShellFolder(const std::string& Name, bool Common);
