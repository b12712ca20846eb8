#pragma once
// The keys and values below some keys of the classes of both scopes, read
// straight from Win32 (independent of the code under test), for comparing
// the registry with what a test expects it to hold.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "registry/uRegScope.h"

struct TTreeValue {
  std::string Name;  // as the registry spells it; "" for the default value
  uint32_t Type = 0;
  std::vector<uint8_t> Data;  // strings in the ANSI code page with their terminator
  bool operator==(const TTreeValue& Other) const { return Type == Other.Type && Data == Other.Data; }
};

struct TTreeKey {
  std::string Path;                          // "User:ForeignA\shell" as the registry spells it
  std::map<std::string, TTreeValue> Values;  // by lower-case name
};

// By lower-case path: registry names compare without case.
using TRegTree = std::map<std::string, TTreeKey>;

// "User:" or "All:" and the key below the scope's classes; lower case when Lower.
std::string TreePath(TRegScope Scope, const std::string& Key, bool Lower = true);
// Each of Tops (below the classes) with everything under it, in both scopes.
TRegTree ReadClassesTree(const std::vector<std::string>& Tops);
// A value for messages: type and text or bytes.
std::string ValueText(const TTreeValue* Value);

// Whether the key exists below the current user's own classes.
bool UserKeyExists(const std::string& Key);
// Removes the keys with everything below them from both scopes' classes.
void DeleteClassesKeys(const std::vector<std::string>& Keys);
// Sets a key's access list in the system's text form ("D:P(A;;KR;;;WD)":
// everybody may read it, nobody write it); false when the key is missing.
bool SetClassesKeyAccess(TRegScope Scope, const std::string& Key, const char* Sddl);
