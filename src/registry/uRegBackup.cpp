#include "registry/uRegBackup.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "definitions/uRegRecord.h"
#include "diag/uMsg.h"
#include "files/uFile.h"
#include "files/uFiles.h"
#include "platform/uCodePage.h"
#include "platform/uPlatformFile.h"
#include "platform/uSysError.h"
#include "platform/win32/uWideText_win32.h"
#include "registry/uShellNotify.h"
#include "text/uStrings.h"
#include "toolkit/uRegistry.h"

namespace {

constexpr std::string_view EditorHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view ScopeNote = "scope ";
constexpr std::string_view RecordNote = "record ";
constexpr std::string_view NoRecordNote = "no record";
// The record's last line had no line end: it was cut off, and comes back so.
constexpr std::string_view CutRecordNote = "cut record";
constexpr std::string_view AfterNote = "after ";
constexpr size_t KeptNamed = 10;  // a longer list would not fit the message window

struct TRootName {
  TRegRootKey Root;
  std::string_view Name;
};
// The only places a backup writes or an undo changes.
constexpr TRootName RootNames[] = {{rkUserClasses, "HKEY_CURRENT_USER\\Software\\Classes"},
                                   {rkMachineClasses, "HKEY_LOCAL_MACHINE\\Software\\Classes"}};

bool IsStringType(uint32_t Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ || Type == REG_MULTI_SZ; }

// The file holds strings as UTF-16LE, the registry object gives them in the program's text.
std::vector<uint8_t> TextBytesToWide(const std::vector<uint8_t>& Data) {
  const std::wstring wide = Wide(std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size()));
  std::vector<uint8_t> bytes;
  for (wchar_t c : wide) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

std::vector<uint8_t> WideBytesToText(const std::vector<uint8_t>& Bytes) {
  std::wstring wide;
  for (size_t i = 0; i + 1 < Bytes.size(); i += 2) wide.push_back(static_cast<wchar_t>(Bytes[i] | (Bytes[i + 1] << 8)));
  const std::string text = Narrow(std::wstring_view(wide));
  return {text.begin(), text.end()};
}

std::string Quoted(std::string_view Text) {
  std::string q = "\"";
  for (char c : Text) {
    if (c == '\\' || c == '"') q += '\\';
    q += c;
  }
  return q + '"';
}

// A REG_SZ that "text" gives back byte for byte: one terminator at the end,
// no line breaks.
bool IsPlainString(const TRegFileValue& V) {
  if (V.Type != REG_SZ || V.Data.empty() || V.Data.back() != 0) return false;
  return std::none_of(V.Data.begin(), V.Data.end() - 1, [](uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

std::string ValueText(const TRegFileValue& V) {
  std::string line = V.Name.empty() ? std::string("@") : Quoted(V.Name);
  line += '=';
  if (V.Deleted) return line + '-';
  if (IsPlainString(V))
    return line + Quoted(std::string_view(reinterpret_cast<const char*>(V.Data.data()), V.Data.size() - 1));
  char buffer[16];
  if (V.Type == REG_DWORD && V.Data.size() == 4) {
    const uint32_t value = V.Data[0] | (V.Data[1] << 8) | (V.Data[2] << 16) | (uint32_t(V.Data[3]) << 24);
    std::snprintf(buffer, sizeof(buffer), "dword:%08x", value);
    return line + buffer;
  }
  if (V.Type == REG_BINARY) {
    line += "hex:";
  } else {
    std::snprintf(buffer, sizeof(buffer), "hex(%x):", V.Type);
    line += buffer;
  }
  const std::vector<uint8_t> bytes = IsStringType(V.Type) ? TextBytesToWide(V.Data) : V.Data;
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof(buffer), i == 0 ? "%02x" : ",%02x", bytes[i]);
    line += buffer;
  }
  return line;
}

// A quoted text at Pos (on the opening quote); Pos ends after the closing one.
bool ParseQuoted(std::string_view Line, size_t& Pos, std::string& Text) {
  Text.clear();
  if (Pos >= Line.size() || Line[Pos] != '"') return false;
  for (++Pos; Pos < Line.size(); ++Pos) {
    char c = Line[Pos];
    if (c == '"') {
      ++Pos;
      return true;
    }
    if (c == '\\' && Pos + 1 < Line.size()) {
      c = Line[++Pos];
      if (c == 'n') c = '\n';  // written so by some exporters
    }
    Text += c;
  }
  return false;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

bool ParseHexBytes(std::string_view Text, std::vector<uint8_t>& Bytes) {
  Bytes.clear();
  size_t pos = 0;
  while (pos < Text.size()) {
    while (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == ',')) ++pos;
    if (pos >= Text.size()) break;
    unsigned value = 0;
    int digits = 0;
    for (int digit; pos < Text.size() && (digit = HexDigit(Text[pos])) >= 0; ++pos, ++digits)
      value = value * 16 + unsigned(digit);
    if (digits == 0 || digits > 2) return false;
    Bytes.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

bool ParseValue(std::string_view Line, TRegFileValue& V) {
  size_t pos = 0;
  if (Line.starts_with('@')) {
    V.Name.clear();
    pos = 1;
  } else if (!ParseQuoted(Line, pos, V.Name)) {
    return false;
  }
  if (pos >= Line.size() || Line[pos] != '=') return false;
  std::string_view data = Line.substr(pos + 1);
  if (data == "-") {
    V.Deleted = true;
    return true;
  }
  if (data.starts_with('"')) {
    std::string text;
    size_t p = 0;
    if (!ParseQuoted(data, p, text)) return false;
    V.Type = REG_SZ;
    V.Data.assign(text.begin(), text.end());
    V.Data.push_back(0);
    return true;
  }
  if (data.starts_with("dword:")) {
    if (data.size() != 14) return false;
    uint32_t value = 0;
    if (std::sscanf(std::string(data.substr(6)).c_str(), "%x", &value) != 1) return false;
    V.Type = REG_DWORD;
    V.Data = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return true;
  }
  size_t colon = data.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view kind = data.substr(0, colon);
  if (kind == "hex") {
    V.Type = REG_BINARY;
  } else if (kind.starts_with("hex(") && kind.ends_with(")") && kind.size() > 5) {
    unsigned type = 0;
    if (std::sscanf(std::string(kind.substr(4, kind.size() - 5)).c_str(), "%x", &type) != 1) return false;
    V.Type = type;
  } else {
    return false;
  }
  if (!ParseHexBytes(data.substr(colon + 1), V.Data)) return false;
  if (IsStringType(V.Type)) V.Data = WideBytesToText(V.Data);
  return true;
}

// A file's key path as the registry takes it: the registry object passes
// over backslashes at either end, and Wine's registry reads a run of them as
// one, so that "Classes\\" names the classes themselves. Root is the classes the path
// starts in, Parts the names below them; Clean is false when the path holds
// an empty name (a doubled, leading or trailing backslash), "." or "..",
// which no backup writes. False for a path outside both classes.
struct TKeyPath {
  TRegRootKey Root = rkUserClasses;
  std::vector<std::string> Parts;
  bool Clean = true;
};

bool ParseKeyPath(std::string_view Path, TKeyPath& Out) {
  Out = {};
  Out.Clean = IsPlainKeyPath(Path);
  std::vector<std::string> parts;
  for (std::string_view part : KeyPathParts(Path))
    if (!part.empty()) parts.emplace_back(part);
  for (const TRootName& r : RootNames) {
    // The root's own names, as the path's first ones.
    size_t at = 0, i = 0;
    bool same = true;
    for (; same && at <= r.Name.size(); ++i) {
      const size_t end = std::min(r.Name.find('\\', at), r.Name.size());
      same = i < parts.size() && SameTextAscii(parts[i], r.Name.substr(at, end - at));
      at = end + 1;
    }
    if (!same) continue;
    Out.Root = r.Root;
    Out.Parts.assign(parts.begin() + static_cast<std::ptrdiff_t>(i), parts.end());
    return true;
  }
  return false;
}

// Root and key of a file's path; false for a path outside the classes, and
// for one no backup holds: the classes themselves, or a path that is not clean.
bool SplitPath(const std::string& Path, TRegRootKey& Root, std::string& Key) {
  TKeyPath p;
  if (!ParseKeyPath(Path, p) || !p.Clean || p.Parts.empty()) return false;
  Root = p.Root;
  Key.clear();
  for (const std::string& part : p.Parts) Key += (Key.empty() ? "" : "\\") + part;
  return true;
}

// Deletes Key and everything below it; a missing key is no failure.
bool DeleteTree(TRegistry& Registry, const std::string& Key) {
  // The registry object reads a name of backslashes only as its root.
  if (Key.find_first_not_of('\\') == std::string::npos) return false;
  if (!Registry.OpenKeyReadOnly(Key)) return Registry.LastError() == ERROR_FILE_NOT_FOUND;
  const std::vector<std::string> names = Registry.GetKeyNames();
  Registry.CloseKey();
  for (const std::string& name : names)
    if (!DeleteTree(Registry, Key + "\\" + name)) return false;
  return Registry.DeleteKey(Key) || Registry.LastError() == ERROR_FILE_NOT_FOUND;
}

// The key and its subkeys as file keys, parents first; false when one of
// them exists but may not be read, or when the key does not exist (Missing,
// when given, tells that).
bool ReadTree(TRegRootKey Root, const std::string& Key, std::vector<TRegFileKey>& Keys, bool* Missing = nullptr) {
  TRegistry reg(raRead, Root);
  if (!reg.OpenKeyReadOnly(Key)) {
    if (Missing) *Missing = reg.LastError() == ERROR_FILE_NOT_FOUND;
    return false;
  }
  std::vector<TRegValue> values;
  std::vector<std::string> subKeys;
  if (!reg.ReadContent(values, subKeys)) return false;
  TRegFileKey& k = Keys.emplace_back();
  k.Path = RegFilePath(Root, Key);
  for (TRegValue& v : values) k.Values.push_back({std::move(v.Name), false, v.Type, std::move(v.Data)});
  bool complete = true;
  for (const std::string& name : subKeys) complete &= ReadTree(Root, Key + "\\" + name, Keys);
  return complete;
}

std::string BackupFolder() {
  const std::string folder = RegRecordFileName(rsUser);
  return folder.empty() ? std::string() : ExtractFilePath(folder) + "Backups\\";
}

// Backups of older versions are named by local time, "yyyymmdd-hhmmss-mmm-nn.reg",
// which goes back an hour when the clocks do, and jumps with the time zone;
// backups now carry UTC after a mark that sorts after those names.
constexpr std::string_view UtcMark = "utc-";
constexpr std::string_view StampForm = "########-######-###-##.reg";  // '#' a digit

// Name in lower case.
bool IsStampName(std::string_view Name) {
  return Name.size() == StampForm.size() && std::equal(Name.begin(), Name.end(), StampForm.begin(), [](char C, char F) {
           return F == '#' ? C >= '0' && C <= '9' : C == F;
         });
}

// Where a backup goes in time: first names the program did not give, then
// local-time names (older versions saved them, before any UTC name), then
// UTC names; each by name.
std::pair<int, std::string> BackupOrderKey(std::string_view FileName) {
  const size_t slash = FileName.find_last_of("\\/");
  const std::string name = LowerCaseAscii(FileName.substr(slash == std::string_view::npos ? 0 : slash + 1));
  if (IsStampName(name)) return {1, name};
  if (name.starts_with(UtcMark) && IsStampName(std::string_view(name).substr(UtcMark.size()))) return {2, name};
  return {0, name};
}

// A name that sorts by time: the UTC date and time to the millisecond, and a
// number for backups saved within the same millisecond.
std::string NewBackupName(const std::string& Folder) {
  SYSTEMTIME t{};
  GetSystemTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04u%02u%02u-%02u%02u%02u-%03u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond, t.wMilliseconds);
  for (int n = 0;; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "-%02d.reg", n);
    const std::string name = Folder + std::string(UtcMark) + stamp + suffix;
    if (!FileExists(name) || n == 99) return name;
  }
}

}  // namespace

std::string RegFilePath(TRegRootKey Root, const std::string& Key) {
  for (const TRootName& r : RootNames)
    if (r.Root == Root) return std::string(r.Name) + "\\" + Key;
  return Key;
}

namespace {

// The keys as a .reg file's lines, each after Prefix.
std::string KeysText(const std::vector<TRegFileKey>& Keys, std::string_view Prefix) {
  std::string text;
  for (const TRegFileKey& k : Keys) {
    text += "\r\n";
    text += Prefix;
    text += k.Deleted ? "[-" : "[";
    text += k.Path + "]\r\n";
    for (const TRegFileValue& v : k.Values) text += std::string(Prefix) + ValueText(v) + "\r\n";
  }
  return text;
}

// The lines after the header as keys with their values.
void ParseKeys(const std::vector<std::string>& Lines, std::vector<TRegFileKey>& Keys) {
  for (const std::string& line : Lines) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']') {
      TRegFileKey& k = Keys.emplace_back();
      k.Deleted = line.size() > 2 && line[1] == '-';
      k.Path = line.substr(k.Deleted ? 2 : 1, line.size() - (k.Deleted ? 3 : 2));
      continue;
    }
    TRegFileValue v;
    // A value before the first key, or one not understood, is skipped.
    if (!Keys.empty() && !Keys.back().Deleted && ParseValue(line, v)) Keys.back().Values.push_back(std::move(v));
  }
}

}  // namespace

std::string TRegFile::Text() const {
  std::string text(EditorHeader);
  text += "\r\n";
  for (const std::string& note : Notes) text += ";" + note + "\r\n";
  text += KeysText(Keys, "");
  return text + KeysText(After, ";" + std::string(AfterNote));
}

bool TRegFile::Parse(std::string_view Text) {
  Keys.clear();
  Notes.clear();
  std::vector<std::string> lines;
  size_t pos = 0;
  bool joining = false;
  while (pos < Text.size()) {
    std::string line = ReadLineAt(Text, pos);
    // A comment holds a record line: kept as it is, also a backslash or
    // blanks at its end.
    const bool comment = !joining && line.starts_with(';');
    while (!line.empty() && (line.back() == '\r' || (!comment && line.back() == ' '))) line.pop_back();
    // Only hex data goes on in the next line.
    const bool hexData = joining || (!comment && line.find("=hex") != std::string::npos);
    const bool continued = hexData && !line.empty() && line.back() == '\\';
    if (continued) line.pop_back();
    if (joining) {
      const size_t first = line.find_first_not_of(' ');
      lines.back() += first == std::string::npos ? std::string() : line.substr(first);
    } else {
      lines.push_back(std::move(line));
    }
    joining = continued;
  }
  size_t i = 0;
  while (i < lines.size() && lines[i].empty()) ++i;
  if (i == lines.size() || lines[i] != EditorHeader) return false;
  std::vector<std::string> body, after;
  for (++i; i < lines.size(); ++i) {
    std::string& line = lines[i];
    if (line.starts_with(';') && std::string_view(line).substr(1).starts_with(AfterNote)) {
      after.push_back(line.substr(1 + AfterNote.size()));
    } else if (line.starts_with(';')) {
      if (body.empty()) Notes.push_back(line.substr(1));
    } else if (!line.empty()) {
      body.push_back(std::move(line));
    }
  }
  After.clear();
  ParseKeys(body, Keys);
  ParseKeys(after, After);
  return true;
}

bool TRegFile::Load(const std::string& FileName) {
  std::u16string wide;
  if (!ReadFileToWide(FileName, wide)) return false;
  return Parse(WideToText(wide));
}

bool TRegFile::Save(const std::string& FileName) const {
  const std::u16string wide = TextToWide(Text());
  std::string bytes = "\xFF\xFE";
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return WriteMemoryToFile(FileName, bytes.data(), bytes.size());
}

namespace {

// Key (under Root) with everything below it, preceded by its deletion when
// it was read completely or does not exist.
void AddKeyTreeTo(std::vector<TRegFileKey>& Keys, TRegRootKey Root, const std::string& Key) {
  const std::string path = RegFilePath(Root, Key);
  std::vector<TRegFileKey> tree;
  bool missing = false;
  if (ReadTree(Root, Key, tree, &missing) || missing) Keys.push_back({path, true, {}});
  Keys.insert(Keys.end(), tree.begin(), tree.end());
}

// What a list of file keys tells of one key: there with these values, known
// to be missing (a deletion above it or of it, without the key again), or
// unknown (not read completely).
enum TKeyState { ksUnknown, ksMissing, ksThere };

class TKeyStates {
 public:
  explicit TKeyStates(const std::vector<TRegFileKey>& Keys) {
    for (const TRegFileKey& k : Keys) {
      if (k.Deleted)
        FDeleted.insert(LowerCaseAscii(k.Path));
      else
        FThere[LowerCaseAscii(k.Path)] = &k;
    }
  }
  TKeyState State(const std::string& Path, const TRegFileKey** Key = nullptr) const {
    const std::string lower = LowerCaseAscii(Path);
    if (const auto at = FThere.find(lower); at != FThere.end()) {
      if (Key) *Key = at->second;
      return ksThere;
    }
    // The key itself or one above it.
    for (size_t end = lower.size(); end != std::string::npos && end > 0; end = lower.rfind('\\', end - 1))
      if (FDeleted.count(lower.substr(0, end))) return ksMissing;
    return ksUnknown;
  }
  const std::unordered_map<std::string, const TRegFileKey*>& There() const { return FThere; }

 private:
  std::unordered_map<std::string, const TRegFileKey*> FThere;
  std::unordered_set<std::string> FDeleted;
};

const TRegFileValue* FindValue(const TRegFileKey* Key, const std::string& Name) {
  if (!Key) return nullptr;
  for (const TRegFileValue& v : Key->Values)
    if (SameTextAscii(v.Name, Name)) return &v;
  return nullptr;
}

bool SameValue(const TRegFileValue* A, const TRegFileValue* B) {
  if (!A || !B) return !A && !B;
  return A->Type == B->Type && A->Data == B->Data;
}

// The first key line of the file that no batch in the classes Root writes,
// as the file has it; "" when there is none. Without Root (no scope noted)
// that is the first key line. A batch deletes only keys directly below the classes and writes keys
// at or below them (at or below one it could not read completely, without
// deleting it); the keys as it left them lie at or below the same ones.
std::string RefusedKeyLine(const TRegFile& File, const TRegRootKey* Root) {
  auto line = [](const TRegFileKey& K, bool After) {
    return std::string(After ? ";" + std::string(AfterNote) : "") + (K.Deleted ? "[-" : "[") + K.Path + "]";
  };
  auto parse = [&](const TRegFileKey& K, TKeyPath& P) {
    return Root && ParseKeyPath(K.Path, P) && P.Clean && !P.Parts.empty() && P.Root == *Root &&
           (!K.Deleted || P.Parts.size() == 1);
  };
  std::unordered_set<std::string> tops;
  for (const TRegFileKey& k : File.Keys) {
    TKeyPath p;
    if (!parse(k, p)) return line(k, false);
    if (p.Parts.size() == 1) tops.insert(LowerCaseAscii(p.Parts[0]));
  }
  for (const auto* keys : {&File.Keys, &File.After})
    for (const TRegFileKey& k : *keys) {
      TKeyPath p;
      if (!parse(k, p) || !tops.count(LowerCaseAscii(p.Parts[0]))) return line(k, keys == &File.After);
    }
  return "";
}

size_t PathDepth(const std::string& Path) { return static_cast<size_t>(std::count(Path.begin(), Path.end(), '\\')); }

}  // namespace

void TRegFile::AddKeyTree(TRegRootKey Root, const std::string& Key) { AddKeyTreeTo(Keys, Root, Key); }

bool TRegFile::Undo(uint32_t& Error, std::vector<std::string>& Kept) const {
  Error = 0;
  Kept.clear();
  auto refused = [&](const TRegistry& R) {
    if (Error == 0) Error = R.LastError() != 0 ? R.LastError() : static_cast<uint32_t>(ERROR_ACCESS_DENIED);
  };
  const TKeyStates before(Keys), after(After);
  // Every key either list holds, parents first.
  std::vector<std::string> paths;
  std::unordered_set<std::string> listed;
  for (const auto* states : {&before, &after})
    for (const auto& [lower, key] : states->There())
      if (listed.insert(lower).second) paths.push_back(key->Path);
  std::sort(paths.begin(), paths.end(), [](const std::string& A, const std::string& B) {
    return PathDepth(A) != PathDepth(B) ? PathDepth(A) < PathDepth(B) : A < B;
  });
  std::vector<std::string> created;  // by the batch
  for (const std::string& path : paths) {
    TRegRootKey root = rkUserClasses;
    std::string key;
    if (!SplitPath(path, root, key)) {
      if (Error == 0) Error = ERROR_INVALID_DATA;
      continue;
    }
    const TRegFileKey *was = nullptr, *left = nullptr;
    const TKeyState wasState = before.State(path, &was), leftState = after.State(path, &left);
    if (wasState == ksUnknown || leftState == ksUnknown) continue;
    if (wasState == ksMissing) created.push_back(path);
    std::vector<std::string> names;
    for (const TRegFileKey* k : {was, left})
      if (k)
        for (const TRegFileValue& v : k->Values)
          if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameTextAscii(n, v.Name); }))
            names.push_back(v.Name);
    TRegistry now(raRead, root);
    const bool there = now.OpenKeyReadOnly(key);
    // A key the batch deleted comes back, also without values.
    if (wasState == ksThere && leftState == ksMissing && !there) {
      TRegistry reg(raReadWrite, root);
      if (!reg.CreateKey(key)) refused(reg);
    }
    for (const std::string& name : names) {
      const TRegFileValue* old = FindValue(was, name);
      const TRegFileValue* written = FindValue(left, name);
      if (SameValue(old, written)) continue;
      TRegFileValue current;
      const bool present = there && now.ReadData(name, current.Type, current.Data);
      if (!SameValue(present ? &current : nullptr, written)) {
        Kept.push_back(key + "\\" + (name.empty() ? "@" : name));
        continue;
      }
      TRegistry reg(raReadWrite, root);
      if (!reg.OpenKey(key, old != nullptr)) {
        if (reg.LastError() != ERROR_FILE_NOT_FOUND) refused(reg);
        continue;
      }
      const bool ok = old ? reg.WriteData(name, old->Type, old->Data.data(), old->Data.size())
                          : reg.DeleteValue(name) || reg.LastError() == ERROR_FILE_NOT_FOUND;
      if (!ok) refused(reg);
    }
  }
  // Deepest first: a created key whose subkeys went is empty too.
  for (auto path = created.rbegin(); path != created.rend(); ++path) {
    TRegRootKey root = rkUserClasses;
    std::string key;
    SplitPath(*path, root, key);
    TRegistry reg(raReadWrite, root);
    if (!reg.OpenKeyReadOnly(key)) continue;
    uint32_t subKeys = 0, values = 0;
    const bool empty = reg.CountEntries(subKeys, values) && subKeys == 0 && values == 0;
    reg.CloseKey();
    if (empty && !reg.DeleteKey(key) && reg.LastError() != ERROR_FILE_NOT_FOUND) refused(reg);
  }
  return Error == 0;
}

bool TRegFile::Apply(uint32_t& Error) const {
  Error = 0;
  auto refused = [&](const TRegistry& R) {
    if (Error == 0) Error = R.LastError() != 0 ? R.LastError() : static_cast<uint32_t>(ERROR_ACCESS_DENIED);
  };
  for (const TRegFileKey& k : Keys) {
    TRegRootKey root = rkUserClasses;
    std::string key;
    if (!SplitPath(k.Path, root, key)) {
      if (Error == 0) Error = ERROR_INVALID_DATA;
      continue;
    }
    TRegistry reg(raReadWrite, root);
    if (k.Deleted) {
      if (!DeleteTree(reg, key)) refused(reg);
      continue;
    }
    if (!reg.OpenKey(key, true)) {
      refused(reg);
      continue;
    }
    for (const TRegFileValue& v : k.Values) {
      const bool ok = v.Deleted ? reg.DeleteValue(v.Name) || reg.LastError() == ERROR_FILE_NOT_FOUND
                                : reg.WriteData(v.Name, v.Type, v.Data.data(), v.Data.size());
      if (!ok) refused(reg);
    }
  }
  return Error == 0;
}

bool RegBackupBefore(std::string_view A, std::string_view B) { return BackupOrderKey(A) < BackupOrderKey(B); }

std::vector<std::string> RegBackupFiles() {
  std::vector<std::string> names;
  const std::string folder = BackupFolder();
  if (folder.empty() || !DirExists(folder)) return names;
  ListFiles(names, folder, true, false, false, true, {"reg"});
  for (std::string& name : names) name = folder + ExtractFileName(name);
  // A file the user put there is neither undone nor pruned.
  std::erase_if(names, [](const std::string& Name) { return BackupOrderKey(Name).first == 0; });
  std::sort(names.begin(), names.end(), RegBackupBefore);
  return names;
}

bool SaveRegBackup(TRegScope Scope, const std::vector<std::string>& Keys, std::string& FileName) {
  FileName.clear();
  const std::string folder = BackupFolder();
  if (folder.empty()) return true;
  if (!DirExists(folder) && !CreateDirAll(folder)) return false;
  TRegFile file;
  const TRegRootKey root = RegScopeRoot(Scope);
  for (const std::string& key : Keys) file.AddKeyTree(root, key);
  // The record tells unregistering what to put back; undoing must bring back the record of that state too.
  file.Notes.push_back(std::string(ScopeNote) + (Scope == rsUser ? "User" : "All"));
  const std::string recordName = RegRecordFileName(Scope);
  std::string record;
  if (!FileExists(recordName)) {
    file.Notes.emplace_back(NoRecordNote);
  } else {
    if (!ReadFileToString(recordName, record)) return false;
    size_t pos = 0;
    while (pos < record.size()) file.Notes.push_back(std::string(RecordNote) + ReadLineAt(record, pos));
    if (!record.empty() && record.back() != '\n') file.Notes.emplace_back(CutRecordNote);
  }
  const std::string name = NewBackupName(folder);
  if (!file.Save(name)) return false;
  FileName = name;
  return true;
}

bool SaveRegBackupResult(const std::string& FileName, TRegScope Scope, const std::vector<std::string>& Keys) {
  TRegFile file;
  if (!file.Load(FileName)) return false;
  file.After.clear();
  const TRegRootKey root = RegScopeRoot(Scope);
  for (const std::string& key : Keys) AddKeyTreeTo(file.After, root, key);
  return file.Save(FileName);
}

void PruneRegBackups() {
  const std::vector<std::string> files = RegBackupFiles();
  for (size_t i = 0; i + RegBackupsKept < files.size(); ++i) DeleteFileLogged(files[i]);
}

bool UndoLastChange() {
  const std::vector<std::string> files = RegBackupFiles();
  if (files.empty()) {
    Information("There is no change to undo.");
    return false;
  }
  const std::string& name = files.back();
  TRegFile file;
  if (!file.Load(name)) {
    Warning("%1 is not a registry backup.", {name});
    return false;
  }
  std::string scope, record;
  bool hasRecord = true;
  for (const std::string& note : file.Notes) {
    if (note.starts_with(ScopeNote)) scope = note.substr(ScopeNote.size());
    if (note == NoRecordNote) hasRecord = false;
    if (note.starts_with(RecordNote)) record += note.substr(RecordNote.size()) + "\n";
    if (note == CutRecordNote && !record.empty()) record.pop_back();
  }
  // The whole file is checked before anything changes: a key a batch never
  // writes (the classes themselves, a key deeper down deleted, the other
  // scope's classes) means the file was changed since, and importing it
  // could delete far more than one batch touched.
  const TRegRootKey root = scope == "User" ? rkUserClasses : rkMachineClasses;
  const std::string refused = RefusedKeyLine(file, scope == "User" || scope == "All" ? &root : nullptr);
  if (!refused.empty()) {
    Warning("Nothing was undone. The backup %1 holds a key that no change of this program writes, and is kept:\n%2",
            {name, refused});
    return false;
  }
  uint32_t error = 0;
  std::vector<std::string> kept;
  // A backup of an older version holds only the keys before the batch.
  const bool applied = file.After.empty() ? file.Apply(error) : file.Undo(error, kept);
  if (!file.Keys.empty()) NotifyAssociationsChanged();
  if (!applied) {
    Warning("The last change was not undone completely.\n%1", {SystemErrorText(error)});
    return false;
  }
  if (!kept.empty()) {
    std::string names;
    for (size_t i = 0; i < kept.size() && i < KeptNamed; ++i) names += (i ? ", " : "") + kept[i];
    if (kept.size() > KeptNamed) names += ", ...";
    Warning("Values changed since the last change were kept: %1", {names});
  }
  if (scope == "User" || scope == "All") {
    const std::string recordName = RegRecordFileName(scope == "User" ? rsUser : rsAll);
    const bool restored = hasRecord ? WriteStringToFile(recordName, record, false, fcAnsi)
                                    : !FileExists(recordName) || DeleteFileLogged(recordName);
    // The registry is back, the record not: the backup stays for another attempt (the file functions have said why).
    if (!restored) {
      Warning("The last change was not undone completely.");
      return false;
    }
  }
  DeleteFileLogged(name);
  return true;
}
