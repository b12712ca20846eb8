#pragma once
// Where the registry writer and the backups work: the classes of the current
// user or of all users, and the registration record kept for each.
#include <string>

#include "toolkit/uRegistry.h"

// Where registering writes and unregistering removes: the current user's
// classes (HKEY_CURRENT_USER\Software\Classes, no administrator rights
// needed) or all users' (HKEY_LOCAL_MACHINE\Software\Classes).
enum TRegScope { rsUser, rsAll };
// Bits of RegisteredScopes.
enum : unsigned { rsfUser = 1u << rsUser, rsfAll = 1u << rsAll };

// What a batch (TRegBatch) does with its definitions.
enum class TRegJob { Register, Unregister };

// The scope's classes as a root of the registry object.
TRegRootKey RegScopeRoot(TRegScope Scope);

// The folder of the registration record (the user data folder); "" keeps no
// record, and unregistering then removes the keys as written.
void SetRegRecordFolder(const std::string& Folder);
// The scope's record in that folder ("Typekeeper.undo" for all users,
// "Typekeeper.user.undo" for the current user); "" without a folder.
std::string RegRecordFileName(TRegScope Scope = rsAll);
