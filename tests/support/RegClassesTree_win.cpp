/*
 * Walks the classes keys of both registry scopes with plain Win32 calls and keeps them as a map a
 * test can compare. ReadClassesTree opens each top key in each scope and hands it to ReadKey,
 * which stores the values, then recurses into the subkeys and adds them to the same map. TreePath
 * builds the map's keys, so a lookup has to go through it to get the same scope prefix and lower
 * case. DeleteClassesKeys relies on SetClassesKeyAccess to regain access before it deletes.
 */
#include "support/RegClassesTree_win.h"

#include <windows.h>

#include <sddl.h>  // after windows.h

#include <cstdio>

#include "text/uStrings.h"

namespace {

HKEY ScopeRoot(TRegScope Scope) { return Scope == rsUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

std::string ClassesKey(const std::string& Key) { return "Software\\Classes\\" + Key; }

void ReadKey(HKEY Key, TRegScope Scope, const std::string& Path, TRegTree& Tree) {
  TTreeKey& k = Tree[TreePath(Scope, Path)];
  k.Path = TreePath(Scope, Path, false);
  std::vector<char> name(16384);
  std::vector<BYTE> data(65536);
  for (DWORD i = 0;; ++i) {
    // Both sizes are input and output of the call: it overwrites them with the lengths found, so
    // each turn must set them back to the full buffer.
    DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
    if (RegEnumValueA(Key, i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS) break;
    TTreeValue v{std::string(name.data(), nameSize), type, {data.begin(), data.begin() + dataSize}};
    k.Values[LowerCaseAscii(v.Name)] = std::move(v);
  }
  std::vector<std::string> subKeys;
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = static_cast<DWORD>(name.size());
    if (RegEnumKeyExA(Key, i, name.data(), &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subKeys.emplace_back(name.data(), nameSize);
  }
  // A subkey that cannot be opened for reading is left out together with its subtree, while its
  // siblings are still read.
  for (const std::string& s : subKeys) {
    HKEY sub;
    if (RegOpenKeyExA(Key, s.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    ReadKey(sub, Scope, Path + "\\" + s, Tree);
    RegCloseKey(sub);
  }
}

}  // namespace

std::string TreePath(TRegScope Scope, const std::string& Key, bool Lower) {
  const std::string path = (Scope == rsUser ? "User:" : "All:") + Key;
  return Lower ? LowerCaseAscii(path) : path;
}

TRegTree ReadClassesTree(const std::vector<std::string>& Tops) {
  TRegTree tree;
  for (TRegScope scope : {rsUser, rsAll})
    for (const std::string& top : Tops) {
      HKEY key;
      if (RegOpenKeyExA(ScopeRoot(scope), ClassesKey(top).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
      ReadKey(key, scope, top, tree);
      RegCloseKey(key);
    }
  return tree;
}

std::string ValueText(const TTreeValue* Value) {
  if (!Value) return "(none)";
  std::string text = "type " + std::to_string(Value->Type);
  const bool isString = Value->Type == REG_SZ || Value->Type == REG_EXPAND_SZ;
  // Only a string with its terminator is shown as text: REG_SZ bytes 61 62 00 give type 1 "ab".
  // One without it falls through to the bytes, so the difference shows in a message.
  if (isString && !Value->Data.empty() && Value->Data.back() == 0)
    return text + " \"" + std::string(Value->Data.begin(), Value->Data.end() - 1) + "\"";
  for (uint8_t b : Value->Data) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", b);
    text += hex;
  }
  return text;
}

void DeleteClassesKeys(const std::vector<std::string>& Keys) {
  for (TRegScope scope : {rsUser, rsAll})
    for (const std::string& k : Keys) {
      // A key left read-only by a broken run is opened up first.
      SetClassesKeyAccess(scope, k, "D:P(A;;KA;;;WD)");
      RegDeleteTreeA(ScopeRoot(scope), ClassesKey(k).c_str());
      RegDeleteKeyA(ScopeRoot(scope), ClassesKey(k).c_str());
    }
}

bool SetClassesKeyAccess(TRegScope Scope, const std::string& Key, const char* Sddl) {
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(Sddl, SDDL_REVISION_1, &sd, nullptr)) return false;
  HKEY key;
  bool done = false;
  // Only WRITE_DAC is asked for, since a key's owner normally has that right even when the list
  // grants no writing; asking for more would fail on a read-only key.
  if (RegOpenKeyExA(ScopeRoot(Scope), ClassesKey(Key).c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
    done = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  LocalFree(sd);
  return done;
}

bool UserKeyExists(const std::string& Key) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + Key).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}
