#include "app/uReg.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "app/uRegRecord.h"
#include "diag/uMsg.h"
#include "text/uStrings.h"
#include "toolkit/uRegistry.h"

// A registration in progress, noting what its writes replace.
struct TRecording {
  TRegRecord Record;
  TDefinitionRecord* Definition = nullptr;  // within Record
  std::string FileName;
};

namespace {

std::string RecordFolder;  // "" keeps no record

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

// One write of a registration step: the key, created when missing, and one
// value of it unless KeyOnly.
struct TRegWrite {
  std::string Key;
  bool KeyOnly = true;
  std::string Name;
  uint32_t Type = REG_NONE;
  std::vector<uint8_t> Data;
  TRegAccess Access = raReadWrite;
};

TRegWrite KeyWrite(const std::string& Key) {
  TRegWrite w;
  w.Key = Key;
  return w;
}

TRegWrite ValueWrite(const std::string& Key, const std::string& Name, uint32_t Type, const void* Data, size_t Size,
                     TRegAccess Access = raReadWrite) {
  const auto* bytes = static_cast<const uint8_t*>(Data);
  return {Key, false, Name, Type, std::vector<uint8_t>(bytes, bytes + Size), Access};
}

TRegWrite StringWrite(const std::string& Key, const std::string& Value, TRegAccess Access = raReadWrite) {
  return ValueWrite(Key, "", REG_SZ, Value.c_str(), Value.size() + 1, Access);
}

// Notes Place in the definition's record, unless it is noted already (the
// first note tells what was there before the program). A place another
// definition noted gets a copy of that note; otherwise the registry tells:
// a key only when it is missing, a value with its type and bytes, or as
// missing. Nothing is noted for a value in a key that exists but cannot be
// read, so that unregistering leaves it alone. True when the record changed.
bool Note(TRecording& R, TRecordEntry Place) {
  if (R.Definition->Find(Place)) return false;
  if (const TRecordEntry* other = R.Record.FindElsewhere(Place, R.Definition)) {
    R.Definition->Entries.push_back(*other);
    return true;
  }
  TRegistry reg(raRead);
  if (Place.IsKey()) {
    if (reg.KeyExists(Place.Key)) return false;
  } else if (reg.OpenKeyReadOnly(Place.Key)) {
    Place.Kind = reg.ReadData(Place.Name, Place.Type, Place.Data) ? TRecordKind::OldValue : TRecordKind::NewValue;
  } else if (reg.KeyExists(Place.Key)) {
    return false;
  } else {
    Place.Kind = TRecordKind::NewValue;
  }
  R.Definition->Entries.push_back(std::move(Place));
  return true;
}

// Notes every key on the write's path and its value.
bool NoteWrite(TRecording& R, const TRegWrite& W) {
  bool changed = false;
  TRecordEntry place;
  for (size_t end = 0; end != std::string::npos;) {
    end = W.Key.find('\\', end + 1);
    place.Key = W.Key.substr(0, end);
    changed |= Note(R, place);
  }
  if (!W.KeyOnly) {
    place.Kind = TRecordKind::NewValue;  // Note tells a new value from an old one
    place.Name = W.Name;
    changed |= Note(R, place);
  }
  return changed;
}

// Carries out a step's writes; a write whose key cannot be opened is skipped.
// With a recording, what they replace is noted and saved first: when the
// record cannot be saved (the file functions have said why) nothing is
// written and the result is false.
bool ApplyWrites(const std::vector<TRegWrite>& Writes, TRecording* Recording) {
  if (Recording) {
    bool changed = false;
    for (const TRegWrite& w : Writes) changed |= NoteWrite(*Recording, w);
    if (changed && !Recording->Record.Save(Recording->FileName)) return false;
  }
  for (const TRegWrite& w : Writes) {
    TRegistry reg(w.Access);
    if (w.KeyOnly)
      reg.CreateKey(w.Key);
    else if (reg.OpenKey(w.Key, true))
      reg.WriteData(w.Name, w.Type, w.Data.data(), w.Data.size());
  }
  return true;
}

// With the current key open: closes it, and warns when it holds subkeys.
bool WarnIfSubKeys(TRegistry& Registry) {
  const bool hasSubKeys = Registry.HasSubKeys();
  const std::string path = "\\" + Registry.CurrentPath();
  Registry.CloseKey();
  if (hasSubKeys) Warning("Can not delete key %1 with subkeys.", {path});
  return hasSubKeys;
}

void RestoreValue(const TRecordEntry& Entry) {
  TRegistry reg(raSetValue);
  if (!reg.OpenKey(Entry.Key, false)) return;  // gone meanwhile: nothing to put back into
  if (Entry.Kind == TRecordKind::OldValue)
    reg.WriteData(Entry.Name, Entry.Type, Entry.Data.data(), Entry.Data.size());
  else
    reg.DeleteValue(Entry.Name);
}

size_t KeyDepth(const std::string& Key) { return static_cast<size_t>(std::count(Key.begin(), Key.end(), '\\')); }

// Puts back the values the definition's writes replaced and deletes the keys
// it created, key by key from the deepest, the keys written last first.
// Places another definition noted too are left alone: that one still uses
// them. The removal stops at a created key that holds something else: with
// a warning when it holds subkeys, silently when another program put values
// into it. What was not handled stays in the record for a later attempt.
void RestoreRecorded(TRegRecord& Record, TDefinitionRecord& Definition) {
  std::vector<std::string> keys;
  for (auto e = Definition.Entries.rbegin(); e != Definition.Entries.rend(); ++e)
    if (std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameRegName(k, e->Key); }))
      keys.push_back(e->Key);
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return KeyDepth(a) > KeyDepth(b); });

  std::vector<bool> handled(Definition.Entries.size(), false);
  for (const std::string& key : keys) {
    std::vector<size_t> mine;  // this key's entries no other definition holds, last first
    bool created = false;
    for (size_t i = Definition.Entries.size(); i-- > 0;) {
      const TRecordEntry& e = Definition.Entries[i];
      if (!SameRegName(e.Key, key)) continue;
      if (Record.FindElsewhere(e, &Definition)) {
        handled[i] = true;
        continue;
      }
      mine.push_back(i);
      created |= e.IsKey();
    }
    TRegistry reg;
    if (created && reg.OpenKey(key, false) && WarnIfSubKeys(reg)) break;
    for (size_t i : mine)
      if (!Definition.Entries[i].IsKey()) RestoreValue(Definition.Entries[i]);
    if (created && reg.OpenKeyReadOnly(key)) {
      const bool foreignValues = reg.HasValues();
      reg.CloseKey();
      if (foreignValues) break;
      reg.DeleteKey(key);
    }
    for (size_t i : mine) handled[i] = true;
  }

  std::vector<TRecordEntry> left;
  for (size_t i = 0; i < Definition.Entries.size(); ++i)
    if (!handled[i]) left.push_back(std::move(Definition.Entries[i]));
  if (left.empty())
    Record.Remove(&Definition);
  else
    Definition.Entries = std::move(left);
}

}  // namespace

void SetRegRecordFolder(const std::string& Folder) {
  RecordFolder = Folder;
  WithBackslash(RecordFolder);
}

std::string RegRecordFileName() { return RecordFolder.empty() ? std::string() : RecordFolder + "Typekeeper.undo"; }

bool IsShellFolderType(const std::string& Extension) { return Extension == "Folder" || Extension == "Directory"; }

bool WriteFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                   TRecording* Recording) {
  if (!IsKeyName(Extension)) return true;
  std::vector<TRegWrite> writes;
  std::string typeName;
  ReadTypeName(Extension, typeName);
  if (typeName.empty()) {
    typeName = Extension + "file";
    writes.push_back(StringWrite(ExtensionKey(Extension), typeName, raSetValue));
  } else if (HasBackslash(typeName)) {
    return true;
  }
  if (!Description.empty()) writes.push_back(StringWrite(typeName, Description));
  if (!Icon.empty()) writes.push_back(StringWrite(typeName + "\\DefaultIcon", Icon));
  writes.push_back(KeyWrite(ShellKey(typeName)));  // leaves an existing one as it is
  return ApplyWrites(writes, Recording);
}

bool WriteFileAction(const std::string& Extension, const std::string& Action, const std::string& Command,
                     TRecording* Recording) {
  const std::string verb = Verb(Action);
  // An action of blanks only would write its command into the shell key itself.
  if (!IsKeyName(verb)) return true;
  std::string typeName;
  if (!ActionTypeName(Extension, typeName)) return true;
  if (!TRegistry(raRead).KeyExists(typeName)) return true;

  const std::string verbKey = VerbKey(typeName, verb);
  std::vector<TRegWrite> writes{KeyWrite(verbKey)};
  if (verb != Action) writes.push_back(StringWrite(verbKey, Action));
  if (IsShellFolderType(Extension)) {
    const uint8_t editFlags[4] = {1, 0, 0, 0};  // 1, little-endian
    writes.push_back(ValueWrite(verbKey, "EditFlags", REG_BINARY, editFlags, sizeof(editFlags)));
  }
  writes.push_back(StringWrite(verbKey + "\\command", Command));
  return ApplyWrites(writes, Recording);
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

bool IsFileActionRegistered(const std::string& Extension, const std::string& Action, const std::string& Command) {
  const std::string verb = Verb(Action);
  std::string typeName;
  if (HasBackslash(verb) || !ActionTypeName(Extension, typeName)) return false;
  TRegistry reg(raRead);
  // An empty action name is never written; its type's shell key stands for it.
  if (verb.empty()) return reg.KeyExists(ShellKey(typeName));
  // Another program's action of the same name, or one put back on
  // unregistering, has a command of its own.
  return reg.OpenKeyReadOnly(VerbKey(typeName, verb) + "\\command") && reg.ReadString("") == Command;
}

bool DeleteKeyIfEmpty(TRegistry& Registry, const std::string& Key) {
  if (!Registry.OpenKey(Key, false) || WarnIfSubKeys(Registry)) return false;
  return Registry.DeleteKey(Key);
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
    case rmRegister: {
      // Without a record folder nothing is noted.
      TRecording recording;
      recording.FileName = RegRecordFileName();
      TRecording* noting = nullptr;
      if (!recording.FileName.empty()) {
        // Registering over a record that could not be read would lose what it holds.
        if (!recording.Record.Load(recording.FileName)) return true;
        recording.Definition = &recording.Record.FindOrAdd(Extension, Actions);
        noting = &recording;
      }
      if (!WriteFileType(Extension, Description, Icon, noting)) return true;
      for (size_t i = 0; i < Actions.size(); ++i)
        if (!WriteFileAction(Extension, Actions[i], Commands[i], noting)) return true;
      return true;
    }
    case rmUnregister: {
      const std::string fileName = RegRecordFileName();
      TRegRecord record;
      // Removing keys without a record that exists but could not be read would lose what it holds.
      if (!fileName.empty() && !record.Load(fileName)) return true;
      if (TDefinitionRecord* definition = record.Find(Extension, Actions)) {
        RestoreRecorded(record, *definition);
        record.Save(fileName);
        return true;
      }
      // Registered before the program kept a record: removed as written.
      for (const std::string& action : Actions) DeleteFileAction(Extension, action);
      DeleteFileType(Extension);
      return true;
    }
    case rmCheck:
      if (!IsFileTypeRegistered(Extension)) return false;
      for (size_t i = 0; i < Actions.size(); ++i)
        if (!IsFileActionRegistered(Extension, Actions[i], Commands[i])) return false;
      return true;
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
