/*
 * Saves registry keys to text files in the registry editor's format and puts the newest file back
 * on undo. SaveRegBackup reads the keys as they stand into a TRegFile and adds the registration
 * record as notes, so it has to run before the keys change. UndoLastChange loads the last file by
 * name, applies its keys, restores the record from the notes and deletes the file, which leaves
 * the backup before it as the next to undo. Text and Parse have to stay a matching pair, because
 * an undo restores only what survives the way through the file.
 */
#include "app/uRegBackup.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "app/uRegRecord.h"
#include "diag/uMsg.h"
#include "files/uFile.h"
#include "files/uFiles.h"
#include "platform/uCodePage.h"
#include "platform/uPlatformFile.h"
#include "platform/uSysError.h"
#include "text/uStrings.h"
#include "toolkit/uRegistry.h"

namespace {

// Parse accepts a file only when its first line with any text equals this exactly.
constexpr std::string_view EditorHeader = "Windows Registry Editor Version 5.00";
// These begin the notes kept as comment lines in the file. The space at the end belongs to the
// prefix and is cut off with it when UndoLastChange reads the note.
constexpr std::string_view ScopeNote = "scope ";
constexpr std::string_view RecordNote = "record ";
constexpr std::string_view NoRecordNote = "no record";

struct TRootName {
  TRegRootKey Root;
  std::string_view Name;
};
// The only places a backup writes or an undo changes.
constexpr TRootName RootNames[] = {{rkUserClasses, "HKEY_CURRENT_USER\\Software\\Classes"},
                                   {rkMachineClasses, "HKEY_LOCAL_MACHINE\\Software\\Classes"}};

// Only these types are converted between ANSI and UTF-16LE; the data of other types goes through
// the file byte for byte.
bool IsStringType(uint32_t Type) { return Type == REG_SZ || Type == REG_EXPAND_SZ || Type == REG_MULTI_SZ; }

// The file holds strings as UTF-16LE, the registry object reads them as ANSI.
std::vector<uint8_t> AnsiBytesToWide(const std::vector<uint8_t>& Data) {
  // The size is passed along so that zeros within and at the end of the data are converted too,
  // instead of ending the text.
  const std::u16string wide = AnsiToWide(std::string_view(reinterpret_cast<const char*>(Data.data()), Data.size()));
  std::vector<uint8_t> bytes;
  for (char16_t c : wide) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

std::vector<uint8_t> WideBytesToAnsi(const std::vector<uint8_t>& Bytes) {
  std::u16string wide;
  // Pairs are read low byte first, so AC 20 becomes U+20AC. A single byte left at the end is
  // dropped.
  for (size_t i = 0; i + 1 < Bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(Bytes[i] | (Bytes[i + 1] << 8)));
  const std::string ansi = WideToAnsi(wide);
  return {ansi.begin(), ansi.end()};
}

// Puts a backslash before each backslash and quote, which ParseQuoted takes off again: C:\a is
// written as "C:\\a".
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
  // The search leaves out the last byte, the one terminator ParseValue adds again. Data such as A
  // 00 00 fails here and is written as hex instead, so its second zero is kept.
  return std::none_of(V.Data.begin(), V.Data.end() - 1, [](uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

// Builds one line of the file, trying the readable forms first and falling back to hex, which can
// hold data of any type and length. A REG_DWORD that is not four bytes long also ends up there.
std::string ValueText(const TRegFileValue& V) {
  std::string line = V.Name.empty() ? std::string("@") : Quoted(V.Name);
  line += '=';
  if (V.Deleted) return line + '-';
  if (IsPlainString(V))
    return line + Quoted(std::string_view(reinterpret_cast<const char*>(V.Data.data()), V.Data.size() - 1));
  char buffer[16];
  if (V.Type == REG_DWORD && V.Data.size() == 4) {
    // The bytes are stored lowest first, so 10 00 00 00 gives dword:00000010. The cast keeps a
    // high top byte from being shifted into the sign of an int.
    const uint32_t value = V.Data[0] | (V.Data[1] << 8) | (V.Data[2] << 16) | (uint32_t(V.Data[3]) << 24);
    std::snprintf(buffer, sizeof(buffer), "dword:%08x", value);
    return line + buffer;
  }
  if (V.Type == REG_BINARY) {
    line += "hex:";
  } else {
    // The type goes into the brackets as a hex number, so REG_EXPAND_SZ, which is 2, gives
    // "hex(2):".
    std::snprintf(buffer, sizeof(buffer), "hex(%x):", V.Type);
    line += buffer;
  }
  const std::vector<uint8_t> bytes = IsStringType(V.Type) ? AnsiBytesToWide(V.Data) : V.Data;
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
    // The character after a backslash is taken as it is, so an escaped quote does not end the
    // text. In C:\\new the two backslashes are used up together and the n after them stays an n.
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
    // No digit means a character that is neither hex nor a separator. Stopping here also keeps the
    // outer loop from standing still on it. Empty text is valid and gives no bytes.
    if (digits == 0 || digits > 2) return false;
    Bytes.push_back(static_cast<uint8_t>(value));
  }
  return true;
}

// Reads a line made by ValueText. V has to come in fresh: Deleted is set here but not cleared, and
// after a false result V may be half filled.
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
    // The quoted form leaves out the terminator, so it is added back to the data.
    V.Data.push_back(0);
    return true;
  }
  if (data.starts_with("dword:")) {
    // Six characters of "dword:" and exactly eight digits make 14.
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
  if (IsStringType(V.Type)) V.Data = WideBytesToAnsi(V.Data);
  return true;
}

// Root and key of a file's path; false for a path outside the classes.
bool SplitPath(const std::string& Path, TRegRootKey& Root, std::string& Key) {
  for (const TRootName& r : RootNames) {
    // The path must go on after the root name with a backslash and at least one more character.
    // The classes root itself is therefore refused, and so is a key beside it whose name merely
    // starts with "Classes". Without this an undo could delete the whole root.
    if (Path.size() > r.Name.size() + 1 && Path[r.Name.size()] == '\\' &&
        SameTextAscii(std::string_view(Path).substr(0, r.Name.size()), r.Name)) {
      Root = r.Root;
      Key = Path.substr(r.Name.size() + 1);
      return true;
    }
  }
  return false;
}

// Deletes Key and everything below it; a missing key is no failure.
bool DeleteTree(TRegistry& Registry, const std::string& Key) {
  if (!Registry.OpenKeyReadOnly(Key)) return Registry.LastError() == ERROR_FILE_NOT_FOUND;
  // The names are collected and the key closed before going down, because the same registry object
  // opens the subkeys.
  const std::vector<std::string> names = Registry.GetKeyNames();
  Registry.CloseKey();
  for (const std::string& name : names)
    if (!DeleteTree(Registry, Key + "\\" + name)) return false;
  // The subkeys are gone by now. A key that someone else removed in the meantime counts as
  // deleted.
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
  // The reference is good only until the recursion below adds to Keys, which may move the
  // elements, so k is filled completely before that.
  TRegFileKey& k = Keys.emplace_back();
  k.Path = RegFilePath(Root, Key);
  for (TRegValue& v : values) k.Values.push_back({std::move(v.Name), false, v.Type, std::move(v.Data)});
  bool complete = true;
  // The subkeys after a failed one are still read. Keys then holds whatever was readable, and the
  // false result tells that something is lacking.
  for (const std::string& name : subKeys) complete &= ReadTree(Root, Key + "\\" + name, Keys);
  return complete;
}

// Both scopes share this folder beside the user's record. An empty result means that no backups
// are kept.
std::string BackupFolder() {
  const std::string folder = RegRecordFileName(rsUser);
  return folder.empty() ? std::string() : ExtractFilePath(folder) + "Backups\\";
}

// A name that sorts by time: local date and time to the millisecond, and a
// number for backups saved within the same millisecond.
std::string NewBackupName(const std::string& Folder) {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  char stamp[32];
  std::snprintf(stamp, sizeof(stamp), "%04u%02u%02u-%02u%02u%02u-%03u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond, t.wMilliseconds);
  // Two digits keep the names in order when compared as text, -09 before -10. The last number is
  // returned untested so that the loop ends.
  for (int n = 0;; ++n) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "-%02d.reg", n);
    const std::string name = Folder + stamp + suffix;
    if (!FileExists(name) || n == 99) return name;
  }
}

}  // namespace

// A root that is not in the table gives the bare key, which lacks the root name SplitPath looks
// for.
std::string RegFilePath(TRegRootKey Root, const std::string& Key) {
  for (const TRootName& r : RootNames)
    if (r.Root == Root) return std::string(r.Name) + "\\" + Key;
  return Key;
}

std::string TRegFile::Text() const {
  std::string text(EditorHeader);
  text += "\r\n";
  // The notes have to stand before the first key, since Parse drops comments that come later.
  for (const std::string& note : Notes) text += ";" + note + "\r\n";
  for (const TRegFileKey& k : Keys) {
    text += "\r\n[";
    if (k.Deleted) text += '-';
    text += k.Path + "]\r\n";
    for (const TRegFileValue& v : k.Values) text += ValueText(v) + "\r\n";
  }
  return text;
}

bool TRegFile::Parse(std::string_view Text) {
  Keys.clear();
  Notes.clear();
  std::vector<std::string> lines;
  size_t pos = 0;
  bool joining = false;
  while (pos < Text.size()) {
    std::string line = ReadLineAt(Text, pos);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // A backslash at the end joins the next line on, less its leading spaces: "hex:01,\" and "
    // 02" become "hex:01,02". The joining is finished before any line is interpreted.
    const bool continued = !line.empty() && line.back() == '\\' && !line.starts_with('[');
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
  for (++i; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (line[0] == ';') {
      if (Keys.empty()) Notes.push_back(line.substr(1));
      continue;
    }
    if (line[0] == '[' && line.back() == ']') {
      TRegFileKey& k = Keys.emplace_back();
      // "[-X]" has four characters: the path starts at 2 and is 4 - 3 = 1 long. For "[X]" it
      // starts at 1 and is 3 - 2 = 1 long.
      k.Deleted = line.size() > 2 && line[1] == '-';
      k.Path = line.substr(k.Deleted ? 2 : 1, line.size() - (k.Deleted ? 3 : 2));
      continue;
    }
    TRegFileValue v;
    // A value before the first key, or one not understood, is skipped.
    if (!Keys.empty() && !Keys.back().Deleted && ParseValue(line, v)) Keys.back().Values.push_back(std::move(v));
  }
  return true;
}

bool TRegFile::Load(const std::string& FileName) {
  std::u16string wide;
  if (!ReadFileToWide(FileName, wide)) return false;
  return Parse(WideToAnsi(wide));
}

bool TRegFile::Save(const std::string& FileName) const {
  const std::u16string wide = AnsiToWide(Text());
  // The byte order mark of UTF-16LE; the loop writes each character low byte first to match.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : wide) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return WriteMemoryToFile(FileName, bytes.data(), bytes.size());
}

void TRegFile::AddKeyTree(TRegRootKey Root, const std::string& Key) {
  const std::string path = RegFilePath(Root, Key);
  std::vector<TRegFileKey> tree;
  bool missing = false;
  // The deletion goes in front of the content, so an undo also removes what was added to the key
  // later. A missing key gets the deletion alone. When part of the tree could not be read there is
  // no deletion, because the undo could not bring that part back.
  if (ReadTree(Root, Key, tree, &missing) || missing) Keys.push_back({path, true, {}});
  Keys.insert(Keys.end(), tree.begin(), tree.end());
}

bool TRegFile::Apply(uint32_t& Error) const {
  Error = 0;
  // Keeps the first error, the one reported to the user, while the remaining keys are still
  // processed. A failure without an error code counts as access denied, since Error == 0 means
  // success.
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
      // A value that is already absent is as good as deleted.
      const bool ok = v.Deleted ? reg.DeleteValue(v.Name) || reg.LastError() == ERROR_FILE_NOT_FOUND
                                : reg.WriteData(v.Name, v.Type, v.Data.data(), v.Data.size());
      if (!ok) refused(reg);
    }
  }
  return Error == 0;
}

std::vector<std::string> RegBackupFiles() {
  std::vector<std::string> names;
  const std::string folder = BackupFolder();
  if (folder.empty() || !DirExists(folder)) return names;
  ListFiles(names, folder, true, false, false, true, {"reg"});
  for (std::string& name : names) name = folder + ExtractFileName(name);
  // The names start with the time, so this puts the oldest first. Pruning takes from the front and
  // undo from the back.
  std::sort(names.begin(), names.end());
  return names;
}

bool SaveRegBackup(TRegScope Scope, const std::vector<std::string>& Keys, std::string& FileName) {
  FileName.clear();
  const std::string folder = BackupFolder();
  // Success with an empty FileName means that backups are off, not that one was written.
  if (folder.empty()) return true;
  if (!DirExists(folder) && !CreateDirAll(folder)) return false;
  TRegFile file;
  const TRegRootKey root = Scope == rsUser ? rkUserClasses : rkMachineClasses;
  for (const std::string& key : Keys) file.AddKeyTree(root, key);
  // The record tells unregistering what to put back; undoing must bring back the record of that state too.
  file.Notes.push_back(std::string(ScopeNote) + (Scope == rsUser ? "User" : "All"));
  const std::string recordName = RegRecordFileName(Scope);
  std::string record;
  // A missing record gets its own note, because a record file without any lines would otherwise
  // look the same on undo.
  if (!FileExists(recordName)) {
    file.Notes.emplace_back(NoRecordNote);
  } else {
    if (!ReadFileToString(recordName, record)) return false;
    size_t pos = 0;
    while (pos < record.size()) file.Notes.push_back(std::string(RecordNote) + ReadLineAt(record, pos));
  }
  const std::string name = NewBackupName(folder);
  if (!file.Save(name)) return false;
  FileName = name;
  return true;
}

void PruneRegBackups() {
  const std::vector<std::string> files = RegBackupFiles();
  // If five were kept, seven files would lose numbers 0 and 1. Adding on the left avoids
  // subtracting, which would wrap around when there are fewer files than are kept.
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
  uint32_t error = 0;
  const bool applied = file.Apply(error);
  // Sent after a partial undo too, as some of the keys may have changed already.
  if (!file.Keys.empty()) NotifyAssociationsChanged();
  // The backup and the record stay as they are here, so the undo can be tried again.
  if (!applied) {
    Warning("The last change was not undone completely.\n%1", {SystemErrorText(error)});
    return false;
  }
  std::string scope, record;
  bool hasRecord = true;
  for (const std::string& note : file.Notes) {
    if (note.starts_with(ScopeNote)) scope = note.substr(ScopeNote.size());
    if (note == NoRecordNote) hasRecord = false;
    if (note.starts_with(RecordNote)) record += note.substr(RecordNote.size()) + "\n";
  }
  // A file without a known scope note does not tell whose record it holds, so no record is
  // touched.
  if (scope == "User" || scope == "All") {
    const std::string recordName = RegRecordFileName(scope == "User" ? rsUser : rsAll);
    if (!hasRecord) {
      if (FileExists(recordName)) DeleteFileLogged(recordName);
    } else {
      WriteStringToFile(recordName, record, false, fcAnsi);
    }
  }
  DeleteFileLogged(name);
  return true;
}
