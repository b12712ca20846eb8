#pragma once
// Registry access object: one root key, at most one open key, and the access
// every key is opened with. Key paths are relative to the root key; a leading
// backslash is allowed. Failures are answered with false or an empty result;
// nothing here shows a message.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/uHandles.h"

// The root keys the program works under. The classes of one user or of all
// users are the Software\Classes keys under HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE; HKEY_CLASSES_ROOT shows both merged, the user's first.
enum TRegRootKey { rkClassesRoot, rkCurrentUser, rkLocalMachine, rkUserClasses, rkMachineClasses };

// Access an object opens its keys with. Ask for no more than the job needs.
enum TRegAccess {
  raRead,       // query values, enumerate subkeys
  raSetValue,   // set values only (the key is still created when asked)
  raReadWrite,  // read, set values and create subkeys
};

// A value as ReadData gives it.
struct TRegValue {
  std::string Name;
  uint32_t Type = 0;
  std::vector<uint8_t> Data;
};

class TRegistry {
 public:
  explicit TRegistry(TRegAccess Access = raReadWrite, TRegRootKey RootKey = rkClassesRoot);
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;
  TRegistry(TRegistry&& Other) noexcept = default;
  TRegistry& operator=(TRegistry&& Other) noexcept = default;

  TRegRootKey RootKey() const { return FRootKey; }
  // Changing the root closes the open key.
  void SetRootKey(TRegRootKey RootKey);
  TRegAccess Access() const { return FAccess; }
  void SetAccess(TRegAccess Access) { FAccess = Access; }

  // Whether the key exists; also true for a key that exists but may not be read.
  bool KeyExists(const std::string& Key) const;
  // Opens the key with the object's access as the current key, closing the
  // previous one; creates it (and the keys above it) when CanCreate is true,
  // unless the object is read-only.
  bool OpenKey(const std::string& Key, bool CanCreate);
  // Opens the key for reading only, whatever the object's access.
  bool OpenKeyReadOnly(const std::string& Key);
  // Creates the key without opening it (not on a read-only object); true
  // when it exists afterwards. Created tells whether it was new.
  bool CreateKey(const std::string& Key, bool* Created = nullptr);
  // Deletes a key that has no subkeys; a key with subkeys is left alone (false).
  bool DeleteKey(const std::string& Key);
  void CloseKey();
  // The system error code of the last call that failed (ERROR_FILE_NOT_FOUND,
  // ERROR_ACCESS_DENIED ...); 0 after one that succeeded.
  uint32_t LastError() const { return FLastError; }
  bool HasCurrentKey() const { return static_cast<bool>(FCurrentKey); }
  // The current key's path as it was opened, without a leading backslash.
  const std::string& CurrentPath() const { return FCurrentPath; }

  // Values of the current key; Name "" is the key's default value.
  bool ValueExists(const std::string& Name) const;
  // A string value (REG_SZ or REG_EXPAND_SZ, not expanded); "" when it is
  // missing or of another type.
  std::string ReadString(const std::string& Name) const;
  bool WriteString(const std::string& Name, const std::string& Value);
  // A REG_DWORD value; Default when it is missing or of another type.
  uint32_t ReadInteger(const std::string& Name, uint32_t Default = 0) const;
  bool WriteInteger(const std::string& Name, uint32_t Value);
  // The raw bytes of a value of any type; false when it is missing.
  bool ReadBinaryData(const std::string& Name, std::vector<uint8_t>& Data) const;
  bool WriteBinaryData(const std::string& Name, const void* Data, size_t Size);
  // A value's registry type (REG_SZ, REG_BINARY ...) and bytes, as stored,
  // but the text types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) in the program's
  // text with whatever terminators they carry: copies a value of any type
  // exactly. Read is false when it is missing.
  bool ReadData(const std::string& Name, uint32_t& Type, std::vector<uint8_t>& Data) const;
  bool WriteData(const std::string& Name, uint32_t Type, const void* Data, size_t Size);
  bool DeleteValue(const std::string& Name);
  bool HasSubKeys() const;
  bool HasValues() const;
  // Both counts of the current key in one call; false when it may not be queried.
  bool CountEntries(uint32_t& SubKeys, uint32_t& Values) const;
  std::vector<std::string> GetKeyNames() const;
  std::vector<std::string> GetValueNames() const;
  // Every value of the current key with its type and bytes, and the names
  // of its subkeys: one query of the key and one call for each, where
  // reading names and then values takes more. False when the key may not
  // be queried.
  bool ReadContent(std::vector<TRegValue>& Values, std::vector<std::string>& SubKeys) const;

 private:
  TRegRootKey FRootKey;
  TRegAccess FAccess;
  TRegKey FCurrentKey;
  std::string FCurrentPath;
  mutable uint32_t FLastError = 0;

  // FLastError from a registry result code; true for success.
  bool Result(long Code) const;
  // The injected failure for a change of Key, if any (see SetRegistryFault).
  bool Refused(const std::string& Key) const;
};

// Lets a test refuse changes: called before every change (creating a key,
// opening one for writing, setting or deleting a value, deleting a key) with
// the root and the key's path; a nonzero system error code fails that change
// with it. An empty function removes the fault.
using TRegistryFault = std::function<uint32_t(TRegRootKey Root, const std::string& Key)>;
void SetRegistryFault(TRegistryFault Fault);
