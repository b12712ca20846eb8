#include "toolkit/uRegistry.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/win32/uWideText_win32.h"

namespace {

TRegistryFault Fault;

HKEY RootHandle(TRegRootKey Root) {
  switch (Root) {
    case rkCurrentUser:
    case rkUserClasses: return HKEY_CURRENT_USER;
    case rkLocalMachine:
    case rkMachineClasses: return HKEY_LOCAL_MACHINE;
    case rkClassesRoot: break;
  }
  return HKEY_CLASSES_ROOT;
}

REGSAM AccessMask(TRegAccess Access) {
  switch (Access) {
    case raRead: return KEY_READ;
    case raSetValue: return KEY_SET_VALUE;
    case raReadWrite: break;
  }
  return KEY_READ | KEY_WRITE;
}

// The registry takes no leading backslash; a trailing one names the same key.
std::string KeyPath(const std::string& Key) {
  size_t first = 0;
  while (first < Key.size() && Key[first] == '\\') ++first;
  size_t last = Key.size();
  while (last > first && Key[last - 1] == '\\') --last;
  return Key.substr(first, last - first);
}

// The path below the root's handle: one scope's classes live under Software\Classes.
std::string RootPath(TRegRootKey Root, const std::string& Path) {
  if (Root != rkUserClasses && Root != rkMachineClasses) return Path;
  return Path.empty() ? std::string("Software\\Classes") : "Software\\Classes\\" + Path;
}

// Reading HKEY_CLASSES_ROOT shows the user's own key where there is one.
// Windows merges the two this way; Wine (8) shows only the machine's, so the
// user's key is looked for first here.
LONG OpenClassesKey(const std::string& Path, REGSAM Access, HKEY& Key) {
  if (!Path.empty()) {  // the root itself is the merged one
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, Wide(RootPath(rkUserClasses, Path)).c_str(), 0, Access, &Key);
    if (rc != ERROR_FILE_NOT_FOUND) return rc;
  }
  return RegOpenKeyExW(HKEY_CLASSES_ROOT, Wide(Path).c_str(), 0, Access, &Key);
}

// Opens an existing key for reading, through the merged view for the classes root.
LONG OpenForReading(TRegRootKey Root, const std::string& Path, REGSAM Access, HKEY& Key) {
  if (Root == rkClassesRoot) return OpenClassesKey(Path, Access, Key);
  return RegOpenKeyExW(RootHandle(Root), Wide(RootPath(Root, Path)).c_str(), 0, Access, &Key);
}

struct TKeyCounts {
  DWORD SubKeys = 0;
  DWORD Values = 0;
};

// Both 0 when the key may not be queried.
TKeyCounts KeyCounts(HKEY Key) {
  TKeyCounts counts;
  if (RegQueryInfoKeyW(Key, nullptr, nullptr, nullptr, &counts.SubKeys, nullptr, nullptr, &counts.Values, nullptr,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return {};
  return counts;
}

// The types the system keeps as UTF-16 text, and the object gives in the
// program's text: with their terminators, so a value copied through it comes
// back as it was.
bool IsTextType(DWORD Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ || Type == REG_MULTI_SZ; }

// The value's wide text (Size bytes; an odd last byte is no character) in the program's text.
std::vector<uint8_t> TextOfWide(const uint8_t* Data, size_t Size) {
  std::wstring wide(Size / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), Data, wide.size() * sizeof(wchar_t));
  const std::string text = Narrow(std::wstring_view(wide));
  return {text.begin(), text.end()};
}

std::wstring WideOfText(const void* Data, size_t Size) {
  return Wide(std::string_view(static_cast<const char*>(Data), Size));
}

}  // namespace

void SetRegistryFault(TRegistryFault F) { Fault = std::move(F); }

TRegistry::TRegistry(TRegAccess Access, TRegRootKey RootKey) : FRootKey(RootKey), FAccess(Access) {}

bool TRegistry::Result(long Code) const {
  FLastError = static_cast<uint32_t>(Code);
  return Code == ERROR_SUCCESS;
}

bool TRegistry::Refused(const std::string& Key) const {
  if (!Fault) return false;
  const uint32_t code = Fault(FRootKey, Key);
  if (code != 0) FLastError = code;
  return code != 0;
}

void TRegistry::SetRootKey(TRegRootKey RootKey) {
  CloseKey();
  FRootKey = RootKey;
}

bool TRegistry::KeyExists(const std::string& Key) const {
  HKEY key = nullptr;
  LONG rc = OpenForReading(FRootKey, KeyPath(Key), KEY_QUERY_VALUE, key);
  TRegKey opened(rc == ERROR_SUCCESS ? key : nullptr);
  Result(rc);
  return rc == ERROR_SUCCESS || rc == ERROR_ACCESS_DENIED;
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  CloseKey();
  std::string path = KeyPath(Key);
  HKEY key = nullptr;
  // A read-only object never creates: creating needs no rights on the new key.
  if (FAccess == raRead) CanCreate = false;
  if (FAccess != raRead && Refused(path)) return false;
  const std::wstring full = Wide(RootPath(FRootKey, path));
  LONG rc = CanCreate ? RegCreateKeyExW(RootHandle(FRootKey), full.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        AccessMask(FAccess), nullptr, &key, nullptr)
            : FAccess == raRead ? OpenForReading(FRootKey, path, KEY_READ, key)
                                : RegOpenKeyExW(RootHandle(FRootKey), full.c_str(), 0, AccessMask(FAccess), &key);
  if (!Result(rc)) return false;
  FCurrentKey.Reset(key);
  FCurrentPath = std::move(path);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& Key) {
  CloseKey();
  std::string path = KeyPath(Key);
  HKEY key = nullptr;
  if (!Result(OpenForReading(FRootKey, path, KEY_READ, key))) return false;
  FCurrentKey.Reset(key);
  FCurrentPath = std::move(path);
  return true;
}

bool TRegistry::CreateKey(const std::string& Key, bool* Created) {
  if (Created) *Created = false;
  if (FAccess == raRead) return false;
  const std::string path = KeyPath(Key);
  if (Refused(path)) return false;
  HKEY key = nullptr;
  DWORD disposition = 0;
  // Creating needs no rights on the new key itself.
  LONG rc = RegCreateKeyExW(RootHandle(FRootKey), Wide(RootPath(FRootKey, path)).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_QUERY_VALUE, nullptr, &key, &disposition);
  if (!Result(rc)) return false;
  TRegKey created(key);
  if (Created) *Created = disposition == REG_CREATED_NEW_KEY;
  return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  std::string path = KeyPath(Key);
  if (path.empty()) return false;  // never the root itself
  if (Refused(path)) return false;
  // RegDeleteKeyW refuses a key with subkeys, so nothing below it is lost.
  return Result(RegDeleteKeyW(RootHandle(FRootKey), Wide(RootPath(FRootKey, path)).c_str()));
}

void TRegistry::CloseKey() {
  FCurrentKey.Reset();
  FCurrentPath.clear();
}

bool TRegistry::ValueExists(const std::string& Name) const {
  if (!FCurrentKey) return false;
  return RegQueryValueExW(FCurrentKey.Get(), Wide(Name).c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistry::ReadData(const std::string& Name, uint32_t& Type, std::vector<uint8_t>& Data) const {
  Data.clear();
  if (!FCurrentKey) return false;
  // Most values fit the first buffer; a longer one (or one that grew meanwhile)
  // is asked for again with the size the registry gave.
  const std::wstring name = Wide(Name);
  Data.resize(256);
  DWORD type = 0, size = static_cast<DWORD>(Data.size());
  LONG rc = RegQueryValueExW(FCurrentKey.Get(), name.c_str(), nullptr, &type, Data.data(), &size);
  while (rc == ERROR_MORE_DATA) {
    Data.resize(size);
    rc = RegQueryValueExW(FCurrentKey.Get(), name.c_str(), nullptr, &type, Data.data(), &size);
  }
  if (rc != ERROR_SUCCESS) {
    Data.clear();
    return false;
  }
  Data.resize(size);
  if (IsTextType(type)) Data = TextOfWide(Data.data(), Data.size());
  Type = type;
  return true;
}

bool TRegistry::ReadBinaryData(const std::string& Name, std::vector<uint8_t>& Data) const {
  uint32_t type = 0;
  return ReadData(Name, type, Data);
}

std::string TRegistry::ReadString(const std::string& Name) const {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  if (!ReadData(Name, type, data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  // Stored strings need not end with a terminator, and may carry several.
  std::string text(data.begin(), data.end());
  size_t end = text.find('\0');
  if (end != std::string::npos) text.resize(end);
  return text;
}

bool TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  return WriteData(Name, REG_SZ, Value.c_str(), Value.size() + 1);
}

uint32_t TRegistry::ReadInteger(const std::string& Name, uint32_t Default) const {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  uint32_t value = 0;
  if (!ReadData(Name, type, data) || type != REG_DWORD || data.size() != sizeof(value)) return Default;
  std::memcpy(&value, data.data(), sizeof(value));
  return value;
}

bool TRegistry::WriteInteger(const std::string& Name, uint32_t Value) {
  DWORD value = Value;
  return WriteData(Name, REG_DWORD, &value, sizeof(value));
}

bool TRegistry::WriteBinaryData(const std::string& Name, const void* Data, size_t Size) {
  return WriteData(Name, REG_BINARY, Data, Size);
}

bool TRegistry::WriteData(const std::string& Name, uint32_t Type, const void* Data, size_t Size) {
  if (!FCurrentKey || Refused(FCurrentPath)) return false;
  std::wstring text;
  if (IsTextType(Type)) {
    text = WideOfText(Data, Size);
    Data = text.data();
    Size = text.size() * sizeof(wchar_t);
  }
  return Result(RegSetValueExW(FCurrentKey.Get(), Wide(Name).c_str(), 0, Type, static_cast<const BYTE*>(Data),
                               static_cast<DWORD>(Size)));
}

bool TRegistry::DeleteValue(const std::string& Name) {
  if (!FCurrentKey || Refused(FCurrentPath)) return false;
  return Result(RegDeleteValueW(FCurrentKey.Get(), Wide(Name).c_str()));
}

bool TRegistry::HasSubKeys() const { return FCurrentKey && KeyCounts(FCurrentKey.Get()).SubKeys > 0; }

bool TRegistry::HasValues() const { return FCurrentKey && KeyCounts(FCurrentKey.Get()).Values > 0; }

bool TRegistry::CountEntries(uint32_t& SubKeys, uint32_t& Values) const {
  DWORD subKeys = 0, values = 0;
  if (!FCurrentKey || RegQueryInfoKeyW(FCurrentKey.Get(), nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                       &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  SubKeys = subKeys;
  Values = values;
  return true;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> names;
  if (!FCurrentKey) return names;
  wchar_t name[256];  // key names are at most 255 characters
  for (DWORD i = 0;; ++i) {
    DWORD size = static_cast<DWORD>(std::size(name));
    if (RegEnumKeyExW(FCurrentKey.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.push_back(Narrow(std::wstring_view(name, size)));
  }
  return names;
}

bool TRegistry::ReadContent(std::vector<TRegValue>& Values, std::vector<std::string>& SubKeys) const {
  Values.clear();
  SubKeys.clear();
  if (!FCurrentKey) return false;
  DWORD keyCount = 0, maxKeyName = 0, valueCount = 0, maxValueName = 0, maxData = 0;
  // Name lengths in characters, without the terminator; data in bytes.
  if (RegQueryInfoKeyW(FCurrentKey.Get(), nullptr, nullptr, nullptr, &keyCount, &maxKeyName, nullptr, &valueCount,
                       &maxValueName, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
    return false;
  std::wstring name(std::max(maxKeyName, maxValueName) + 1, L'\0');
  std::vector<uint8_t> data(std::max<DWORD>(maxData, 1));
  for (DWORD i = 0; i < valueCount;) {
    DWORD nameSize = static_cast<DWORD>(name.size()), dataSize = static_cast<DWORD>(data.size()), type = 0;
    const LONG rc = RegEnumValueW(FCurrentKey.Get(), i, name.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
    if (rc == ERROR_MORE_DATA) {
      // The value grew meanwhile: again with room for the longest name and its bytes.
      name.resize(std::max<size_t>(name.size(), 16384));
      data.resize(std::max<size_t>(data.size() * 2, dataSize));
      continue;
    }
    if (rc != ERROR_SUCCESS) break;  // values went meanwhile
    Values.push_back({Narrow(std::wstring_view(name.data(), nameSize)), type,
                      IsTextType(type) ? TextOfWide(data.data(), dataSize)
                                       : std::vector<uint8_t>(data.begin(), data.begin() + dataSize)});
    ++i;
  }
  for (DWORD i = 0; i < keyCount; ++i) {
    DWORD size = static_cast<DWORD>(name.size());
    if (RegEnumKeyExW(FCurrentKey.Get(), i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;  // keys went meanwhile
    SubKeys.push_back(Narrow(std::wstring_view(name.data(), size)));
  }
  return true;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (!FCurrentKey) return names;
  DWORD maxLength = 0;
  if (RegQueryInfoKeyW(FCurrentKey.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maxLength,
                       nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return names;
  std::wstring name(maxLength + 1, L'\0');
  for (DWORD i = 0;; ++i) {
    DWORD size = static_cast<DWORD>(name.size());
    if (RegEnumValueW(FCurrentKey.Get(), i, name.data(), &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.push_back(Narrow(std::wstring_view(name.data(), size)));
  }
  return names;
}
