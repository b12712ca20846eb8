#include "registry/uRegWriter.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "definitions/uRegRecord.h"
#include "diag/uMsg.h"
#include "registry/uKeptRecord.h"
#include "text/uStrings.h"
#include "text/uTranslate.h"
#include "toolkit/uRegistry.h"

// A registration in progress, noting what its writes replace.
struct TRecording {
  TKeptRecord* Kept = nullptr;
  TDefinitionRecord* Definition = nullptr;  // within Kept->Record
  TRegRootKey Root = rkMachineClasses;      // where the noted places are
  // Keys the step being noted found missing: nothing is written before its
  // notes are all taken, so they and the keys below them are still missing.
  std::vector<std::string> Missing;
};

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

namespace {

// Names from the definitions file and from other programs' keys become parts
// of key paths: a backslash would reach keys outside the type.
bool HasBackslash(const std::string& Name) { return Name.find('\\') != std::string::npos; }

}  // namespace

std::string RegExtensionKey(const std::string& Extension) { return "." + Extension; }

bool IsRegKeyName(const std::string& Name) { return !Name.empty() && !HasBackslash(Name); }

bool ReadRegTypeName(const std::string& Extension, std::string& TypeName, TRegRootKey Root, bool* Missing) {
  TypeName.clear();
  if (Missing) *Missing = false;
  if (!IsRegKeyName(Extension)) return false;
  TRegistry reg(raRead, Root);
  if (!reg.OpenKeyReadOnly(RegExtensionKey(Extension))) {
    if (Missing) *Missing = reg.LastError() == ERROR_FILE_NOT_FOUND;
    return false;
  }
  TypeName = reg.ReadString("");
  return true;
}

namespace {

std::string Verb(const std::string& Action) { return ActionVerb(Action); }

// The type that holds the actions: a shell folder type itself, otherwise the
// type the extension key names. An empty name would put the action under
// HKEY_CLASSES_ROOT\shell, so it counts as no type.
bool ActionTypeName(const std::string& Extension, std::string& TypeName) {
  if (IsShellFolderType(Extension)) {
    TypeName = Extension;
    return true;
  }
  return ReadRegTypeName(Extension, TypeName) && IsRegKeyName(TypeName);
}

std::string ShellKey(const std::string& TypeName) { return TypeName + "\\shell"; }

std::string VerbKey(const std::string& TypeName, const std::string& VerbName) {
  return ShellKey(TypeName) + "\\" + VerbName;
}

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

// An icon or command: the shell expands environment variables only in REG_EXPAND_SZ.
TRegWrite ExpandableWrite(const std::string& Key, const std::string& Value) {
  return ValueWrite(Key, "", HasEnvironmentReference(Value) ? REG_EXPAND_SZ : REG_SZ, Value.c_str(), Value.size() + 1);
}

// The type step's writes into TypeName; the extension key's name only when
// NameType.
std::vector<TRegWrite> TypeWrites(const std::string& Extension, const std::string& TypeName,
                                  const std::string& Description, const std::string& Icon, bool NameType) {
  std::vector<TRegWrite> writes;
  if (NameType) writes.push_back(StringWrite(RegExtensionKey(Extension), TypeName, raSetValue));
  if (!Description.empty()) writes.push_back(StringWrite(TypeName, Description));
  if (!Icon.empty()) writes.push_back(ExpandableWrite(TypeName + "\\DefaultIcon", Icon));
  writes.push_back(KeyWrite(ShellKey(TypeName)));  // leaves an existing one as it is
  return writes;
}

// An action's writes under TypeName (the extension itself for the shell's folder types).
std::vector<TRegWrite> ActionWrites(const std::string& Extension, const std::string& TypeName,
                                    const std::string& Action, const std::string& Command) {
  const std::string verb = Verb(Action);
  const std::string verbKey = VerbKey(TypeName, verb);
  // Writing the menu text creates the verb key too.
  std::vector<TRegWrite> writes{verb != Action ? StringWrite(verbKey, Action) : KeyWrite(verbKey)};
  if (IsShellFolderType(Extension)) {
    const uint8_t editFlags[4] = {1, 0, 0, 0};  // 1, little-endian
    writes.push_back(ValueWrite(verbKey, "EditFlags", REG_BINARY, editFlags, sizeof(editFlags)));
  }
  writes.push_back(ExpandableWrite(verbKey + "\\command", Command));
  return writes;
}

// Notes Place in the definition's record, unless it is noted already (the
// first note tells what was there before the program). A place another
// definition noted gets a copy of that note; otherwise the registry tells:
// a key only when it is missing, a value with its type and bytes, or as
// missing. Nothing is noted for a value in a key that exists but cannot be
// read, so that unregistering leaves it alone. Missing tells that the
// registry said a key above Place's (or Place's own) is not there, so that
// nothing below it is either; a key found missing sets it.
void Note(TRecording& R, TRecordEntry Place, bool& Missing) {
  const auto foundMissing = [&] {
    return std::any_of(R.Missing.begin(), R.Missing.end(),
                       [&](const std::string& k) { return SameRegName(k, Place.Key); });
  };
  if (R.Definition->Find(Place)) {
    if (Place.IsKey() && !Missing && foundMissing()) Missing = true;
    return;
  }
  TRegistry reg(raRead, R.Root);
  if (const TDefinitionRecord* holder = R.Kept->Record.FindHolder(Place, R.Definition)) {
    // Its note tells what was there before the program, as long as the
    // value still holds what that definition wrote; otherwise the note is
    // stale or not the program's, and the registry tells.
    const TRecordEntry* written = Place.IsKey() ? nullptr : holder->FindWritten(Place);
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (Place.IsKey() || (written && reg.OpenKeyReadOnly(Place.Key) && reg.ReadData(Place.Name, type, data) &&
                          type == written->Type && data == written->Data)) {
      R.Kept->Record.AddEntry(*R.Definition, *holder->Find(Place));
      return;
    }
    reg.CloseKey();
  }
  if (Missing) {
    Place.Kind = Place.IsKey() ? TRecordKind::CreatedKey : TRecordKind::NewValue;
  } else if (Place.IsKey()) {
    if (reg.KeyExists(Place.Key)) return;
    Missing = reg.LastError() == ERROR_FILE_NOT_FOUND;
  } else if (reg.OpenKeyReadOnly(Place.Key)) {
    Place.Kind = reg.ReadData(Place.Name, Place.Type, Place.Data) ? TRecordKind::OldValue : TRecordKind::NewValue;
  } else if (reg.LastError() != ERROR_FILE_NOT_FOUND && reg.KeyExists(Place.Key)) {
    return;
  } else {
    Place.Kind = TRecordKind::NewValue;
  }
  if (Missing && Place.IsKey()) R.Missing.push_back(Place.Key);
  R.Kept->Record.AddEntry(*R.Definition, std::move(Place));
}

// Notes every key on the write's path and its value.
void NoteWrite(TRecording& R, const TRegWrite& W) {
  TRecordEntry place;
  bool missing = false;
  for (size_t end = 0; end != std::string::npos;) {
    end = W.Key.find('\\', end + 1);
    place.Key = W.Key.substr(0, end);
    Note(R, place, missing);
  }
  if (!W.KeyOnly) {
    place.Kind = TRecordKind::NewValue;  // Note tells a new value from an old one
    place.Name = W.Name;
    Note(R, place, missing);
  }
}

// With the current key open: closes it, and warns when it holds subkeys.
bool WarnIfSubKeys(TRegistry& Registry) {
  const bool hasSubKeys = Registry.HasSubKeys();
  const std::string path = "\\" + Registry.CurrentPath();
  Registry.CloseKey();
  if (hasSubKeys) Warning("Can not delete key %1 with subkeys.", {path});
  return hasSubKeys;
}

// What a value holds, for comparing: a string without its terminators.
std::vector<uint8_t> Content(uint32_t Type, std::vector<uint8_t> Data) {
  if (Type == REG_SZ || Type == REG_EXPAND_SZ)
    while (!Data.empty() && Data.back() == 0) Data.pop_back();
  return Data;
}

// Whether a value as read holds Data written with Type: strings compare
// without their terminators, and REG_SZ and REG_EXPAND_SZ alike (the kind
// written follows the text, which may have been edited since).
bool SameContent(uint32_t ReadType, std::vector<uint8_t> Read, uint32_t Type, const std::vector<uint8_t>& Data) {
  const auto isString = [](uint32_t t) { return t == REG_SZ || t == REG_EXPAND_SZ; };
  if (ReadType != Type && !(isString(ReadType) && isString(Type))) return false;
  return Content(ReadType, std::move(Read)) == Content(Type, Data);
}

// Whether the value of Place in the key Registry has open holds what the
// program wrote there: what the record says it wrote last (Written), or
// without that (a record of an older version) what one of Writes writes
// there. Present tells whether there is such a value at all.
bool HoldsWritten(const TRegistry& Registry, const TRecordEntry* Written, const std::vector<TRegWrite>& Writes,
                  const TRecordEntry& Place, bool& Present) {
  uint32_t type = 0;
  std::vector<uint8_t> data;
  Present = Registry.ReadData(Place.Name, type, data);
  if (!Present) return false;
  if (Written) return type == Written->Type && data == Written->Data;
  return std::any_of(Writes.begin(), Writes.end(), [&](const TRegWrite& w) {
    return SameRegName(w.Key, Place.Key) && SameRegName(w.Name, Place.Name) && SameContent(type, data, w.Type, w.Data);
  });
}

size_t KeyDepth(const std::string& Key) { return static_cast<size_t>(std::count(Key.begin(), Key.end(), '\\')); }

// The value writes registering the definition makes, into the program's
// own type and every type its record names (by the first part of a noted
// key). The shell's folder types keep their actions under their own key.
std::vector<TRegWrite> DefinitionValueWrites(const TDefinition& Written, const TDefinitionRecord& Definition) {
  const std::string& Extension = Written.Extension;
  const bool folder = IsShellFolderType(Extension);
  std::vector<std::string> types{Extension + "file"};
  for (const TRecordEntry& e : Definition.Entries) {
    const std::string first = e.Key.substr(0, e.Key.find('\\'));
    if (SameRegName(first, RegExtensionKey(Extension)) || (folder && first == Extension) || !IsRegKeyName(first))
      continue;
    if (std::none_of(types.begin(), types.end(), [&](const std::string& t) { return SameRegName(t, first); }))
      types.push_back(first);
  }
  std::vector<TRegWrite> writes;
  const auto add = [&](std::vector<TRegWrite> More) {
    for (TRegWrite& w : More)
      if (!w.KeyOnly) writes.push_back(std::move(w));
  };
  const auto addActions = [&](const std::string& Type) {
    for (const TDefinitionAction& a : Written.Actions)
      if (IsRegKeyName(Verb(a.Name))) add(ActionWrites(Extension, Type, a.Name, a.Command));
  };
  for (const std::string& type : types) {
    add(TypeWrites(Extension, type, Written.Description, Written.Icon, true));
    if (!folder) addActions(type);
  }
  if (folder) addActions(Extension);
  return writes;
}

// Every value of Key is one that Writes put there, as written.
bool HoldsOnlyWrites(const std::string& Key, const std::vector<TRegValue>& Values,
                     const std::vector<TRegWrite>& Writes) {
  return std::all_of(Values.begin(), Values.end(), [&](const TRegValue& v) {
    return std::any_of(Writes.begin(), Writes.end(), [&](const TRegWrite& w) {
      return !w.KeyOnly && SameRegName(w.Key, Key) && SameRegName(w.Name, v.Name) &&
             SameContent(v.Type, v.Data, w.Type, w.Data);
    });
  });
}

// The checks, in the merged view (rkClassesRoot) or in one scope's keys; the
// type is always named as the merged view names it.
bool TypeRegisteredIn(TRegRootKey Root, const std::string& Extension) {
  if (IsShellFolderType(Extension)) return true;
  std::string typeName;
  if (!ReadRegTypeName(Extension, typeName) || HasBackslash(typeName)) return false;
  // An empty type name names the root, which always exists.
  return TRegistry(raRead, Root).KeyExists(typeName);
}

bool ActionRegisteredIn(TRegRootKey Root, const std::string& Extension, const std::string& Action,
                        const std::string& Command) {
  const std::string verb = Verb(Action);
  std::string typeName;
  if (HasBackslash(verb) || !ActionTypeName(Extension, typeName)) return false;
  TRegistry reg(raRead, Root);
  // An empty action name is never written; its type's shell key stands for it.
  if (verb.empty()) return reg.KeyExists(ShellKey(typeName));
  // Another program's action of the same name, or one put back on
  // unregistering, has a command of its own.
  return reg.OpenKeyReadOnly(VerbKey(typeName, verb) + "\\command") && reg.ReadString("") == Command;
}

bool DefinitionRegisteredIn(TRegRootKey Root, const TDefinition& Definition) {
  if (!TypeRegisteredIn(Root, Definition.Extension)) return false;
  for (const TDefinitionAction& a : Definition.Actions)
    if (!ActionRegisteredIn(Root, Definition.Extension, a.Name, a.Command)) return false;
  return true;
}

// Whether the definition can be written: a warning says why not.
bool UsableDefinition(const TDefinition& Definition) {
  if (std::any_of(Definition.Actions.begin(), Definition.Actions.end(),
                  [](const TDefinitionAction& a) { return HasBackslash(a.Name); })) {
    Warning("Illegal filetype parameters.");
    return false;
  }
  if (!IsRegKeyName(Definition.Extension)) {
    Warning("Illegal file extension.");
    return false;
  }
  return true;
}

// How many kept keys a message names; a longer list would not fit the message window.
constexpr size_t KeptNamed = 10;

}  // namespace

// The lines naming keys unregistering kept; "" when none.
std::string RegKeptText(const std::vector<std::string>& Kept) {
  if (Kept.empty()) return {};
  std::string text = Translate("Kept, as they hold what the definition does not write:");
  for (size_t i = 0; i < Kept.size() && i < KeptNamed; ++i) text += "\n" + Kept[i];
  if (Kept.size() > KeptNamed)
    text += "\n" + ReplaceArgs(Translate("and %1 more"), {NumberArg(Kept.size() - KeptNamed)});
  return text;
}

bool TRegWriter::Refusal(const TRegistry& Registry, bool Ok) {
  if (!Ok && FOutcome.Error == 0 && Registry.LastError() != ERROR_FILE_NOT_FOUND) FOutcome.Error = Registry.LastError();
  return Ok;
}

bool TRegWriter::Changed(const TRegistry& Registry, bool Ok) {
  if (Ok) FOutcome.Changed = true;
  return Refusal(Registry, Ok);
}

// Carries out a step's writes in the scope; the first write the registry
// refuses stops the step with false. With a recording, what they replace is
// noted and added to the record file first: when that fails (the file
// functions have said why) nothing is written and the result is false.
bool TRegWriter::ApplyWrites(const std::vector<TRegWrite>& Writes, TRecording* Recording) {
  if (Recording) {
    TDefinitionRecord& definition = *Recording->Definition;
    const size_t noted = definition.Entries.size();
    Recording->Missing.clear();
    for (const TRegWrite& w : Writes) NoteWrite(*Recording, w);
    // What the step writes, where it differs from what the record says was written last.
    std::vector<TRecordEntry> written;
    for (const TRegWrite& w : Writes) {
      if (w.KeyOnly) continue;
      TRecordEntry value{TRecordKind::OldValue, w.Key, w.Name, w.Type, w.Data};
      const TRecordEntry* last = definition.FindWritten(value);
      if (!last || last->Type != value.Type || last->Data != value.Data) written.push_back(std::move(value));
    }
    if (definition.Entries.size() > noted || !written.empty()) {
      if (!Recording->Kept->Append(definition, noted, written)) {
        const auto& entries = definition.Entries;
        Recording->Kept->Record.SetEntries(definition, {entries.begin(), entries.begin() + static_cast<long>(noted)});
        return false;
      }
      for (TRecordEntry& value : written) definition.SetWritten(std::move(value));
    }
  }
  for (const TRegWrite& w : Writes) {
    TRegistry reg(w.Access, FRoot);
    bool created = false;
    if (w.KeyOnly) {
      // An existing key is no change.
      if (!reg.CreateKey(w.Key, &created)) return Changed(reg, false);
      if (created) Changed(reg, true);
    } else if (!Changed(reg, reg.OpenKey(w.Key, true) && reg.WriteData(w.Name, w.Type, w.Data.data(), w.Data.size()))) {
      return false;
    }
  }
  return true;
}

// Puts back the value noted by Entry: Reader has its key open for reading,
// Writer for writing (one object may do both). Written and Writes tell what
// the program wrote (HoldsWritten): a value that does not hold that was changed by someone else since,
// or is no place of the program's, and stays. Done tells whether the note is
// handled: put back, nothing to do, or the value gone. True when a value was
// deleted.
bool TRegWriter::RestoreValueIn(const TRegistry& Reader, TRegistry& Writer, const TRecordEntry& Entry,
                                const TRecordEntry* Written, const std::vector<TRegWrite>& Writes, bool& Done) {
  bool present = false;
  const bool ours = HoldsWritten(Reader, Written, Writes, Entry, present);
  Done = true;
  if (present && !ours) return false;
  if (Entry.Kind == TRecordKind::OldValue) {
    Done = Changed(Writer, Writer.WriteData(Entry.Name, Entry.Type, Entry.Data.data(), Entry.Data.size()));
    return false;
  }
  if (!present) return false;
  const bool deleted = Changed(Writer, Writer.DeleteValue(Entry.Name));
  Done = deleted || Writer.LastError() == ERROR_FILE_NOT_FOUND;
  return deleted;
}

// Puts back the values the definition's writes replaced and deletes the keys
// it created, key by key from the deepest, the keys written last first.
// Only what still holds what the program writes (Writes) is changed; values
// changed since stay. Places another definition noted alike are left alone:
// that one still uses them. A created key that holds something else stays,
// with the keys above it (with a warning when it holds subkeys, silently
// when another program put values into it); the removal goes on with the
// other keys, and stops at a change the registry refuses.
// A note is handled when its place was put back, needs nothing or is gone;
// the others stay in the record for a later attempt.
void TRegWriter::RestoreRecorded(TRegRecord& Record, TDefinitionRecord& Definition,
                                 const std::vector<TRegWrite>& Writes) {
  std::vector<bool> handled(Definition.Entries.size(), false);
  // Another definition of the extension, still registered, names its type
  // through the extension key this one wrote, without a note of its own
  // (it found the key holding the name): the notes pass on to it.
  if (TDefinitionRecord* heir = Record.FindOtherOfExtension(Definition)) {
    const std::string extensionKey = RegExtensionKey(Definition.Extension);
    for (size_t i = 0; i < Definition.Entries.size(); ++i) {
      const TRecordEntry e = Definition.Entries[i];
      if (!SameRegName(e.Key, extensionKey)) continue;
      if (!heir->Find(e)) Record.AddEntry(*heir, e);
      if (const TRecordEntry* w = Definition.FindWritten(e); w && !heir->FindWritten(e)) heir->SetWritten(*w);
      handled[i] = true;
    }
  }
  std::vector<std::string> keys;
  for (size_t i = Definition.Entries.size(); i-- > 0;) {
    const TRecordEntry& e = Definition.Entries[i];
    if (!handled[i] &&
        std::none_of(keys.begin(), keys.end(), [&](const std::string& k) { return SameRegName(k, e.Key); }))
      keys.push_back(e.Key);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return KeyDepth(a) > KeyDepth(b); });

  // Keys that hold what the program did not write: they stay, and so do the keys above them.
  std::vector<std::string> kept;
  const auto atOrAbove = [](const std::string& Key, const std::string& Below) {
    return Below.size() >= Key.size() && SameRegName(std::string_view(Below).substr(0, Key.size()), Key) &&
           (Below.size() == Key.size() || Below[Key.size()] == '\\');
  };
  const std::string extensionKey = RegExtensionKey(Definition.Extension);
  for (const std::string& key : keys) {
    // Values are put back in every key; a key stays while one below it
    // stays, and the extension key while the type it names stays in part.
    bool keepKey = std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return atOrAbove(key, k); });
    if (!keepKey && SameRegName(key, extensionKey) && !kept.empty()) {
      TRegistry ext(raRead, FRoot);
      const std::string typeName = ext.OpenKeyReadOnly(key) ? ext.ReadString("") : std::string();
      keepKey = !typeName.empty() &&
                std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return atOrAbove(typeName, k); });
    }
    std::vector<size_t> mine;  // this key's entries no other definition holds, last first
    size_t createdAt = 0;
    bool created = false;
    for (size_t i = Definition.Entries.size(); i-- > 0;) {
      const TRecordEntry& e = Definition.Entries[i];
      if (handled[i] || !SameRegName(e.Key, key)) continue;
      // Another definition's note of the place, copied when it registered,
      // tells that it still uses the place. A note that differs was not
      // copied: it is stale, or the record was edited.
      if (const TRecordEntry* other = Record.FindElsewhere(e, &Definition);
          other && other->Kind == e.Kind && other->Type == e.Type && other->Data == e.Data) {
        handled[i] = true;
        continue;
      }
      if (e.IsKey()) {
        created = true;
        createdAt = i;
      } else {
        mine.push_back(i);
      }
    }
    if (!created && mine.empty()) continue;
    // A created key that may go is opened once for all of its work where it
    // may be written, and its values are counted with its subkeys: what
    // deleting leaves of them is known without asking again. Other keys only
    // get values put back.
    const bool deletable = created && !keepKey;
    TRegistry reg(deletable ? raReadWrite : raSetValue, FRoot);
    if (!reg.OpenKey(key, false)) {
      // Gone meanwhile: nothing to put back into, nothing to delete.
      const uint32_t error = reg.LastError();
      if (error != ERROR_FILE_NOT_FOUND && TRegistry(raRead, FRoot).KeyExists(key)) {
        if (FOutcome.Error == 0) FOutcome.Error = error;
        break;
      }
      for (size_t i : mine) handled[i] = true;
      if (created) handled[createdAt] = true;
      continue;
    }
    uint32_t subKeys = 0, values = 0;
    const bool counted = deletable && reg.CountEntries(subKeys, values);
    // A key opened to set values only is read through another object; one
    // that cannot be read is left alone, as what it holds is not known.
    TRegistry read(raRead, FRoot);
    if (!deletable && !mine.empty() && !read.OpenKeyReadOnly(key)) {
      Refusal(read, false);
      break;
    }
    const TRegistry& reader = deletable ? reg : read;
    uint32_t deleted = 0;
    bool refused = false;
    for (size_t i : mine) {
      bool done = false;
      const TRecordEntry& e = Definition.Entries[i];
      if (RestoreValueIn(reader, reg, e, Definition.FindWritten(e), Writes, done)) ++deleted;
      handled[i] = done;
      refused |= !done;
    }
    if (refused) break;
    if (!deletable) continue;  // a created key kept keeps its note for a later attempt
    if (counted && subKeys > 0) {
      WarnIfSubKeys(reg);
      kept.push_back(key);
      continue;
    }
    const bool rewritten = std::any_of(mine.begin(), mine.end(),
                                       [&](size_t i) { return Definition.Entries[i].Kind == TRecordKind::OldValue; });
    const bool foreignValues = counted && !rewritten ? values > deleted : reg.HasValues();
    reg.CloseKey();
    if (foreignValues) {
      kept.push_back(key);
      continue;
    }
    // Refused: kept in the record for a later attempt.
    if (!Changed(reg, reg.DeleteKey(key)) && reg.LastError() != ERROR_FILE_NOT_FOUND) break;
    handled[createdAt] = true;
  }

  std::vector<TRecordEntry> left;
  for (size_t i = 0; i < Definition.Entries.size(); ++i)
    if (!handled[i]) left.push_back(Definition.Entries[i]);
  if (left.empty())
    Record.Remove(&Definition);
  else
    Record.SetEntries(Definition, std::move(left));
}

bool TRegWriter::WriteType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                           TRecording* Recording, std::string* TypeWritten) {
  if (!IsRegKeyName(Extension)) return true;
  std::string typeName, ownTypeName;
  bool missing = false;
  ReadRegTypeName(Extension, typeName, rkClassesRoot, &missing);
  if (HasBackslash(typeName)) return true;
  // A name read, or no extension key anywhere: after the writes below the
  // merged view names typeName. (An extension key without a name may be
  // the user's, which would still hide the name written for all users.)
  const bool namedAfter = !typeName.empty() || missing;
  if (typeName.empty()) typeName = Extension + "file";
  // The scope's own extension key names the type too, so that the
  // registration outlives the other scope's keys. The merged view shows
  // both scopes' keys: one missing there is missing in the scope too.
  if (!missing) ReadRegTypeName(Extension, ownTypeName, FRoot);
  const std::vector<TRegWrite> writes = TypeWrites(Extension, typeName, Description, Icon, ownTypeName.empty());
  if (!ApplyWrites(writes, Recording)) return false;
  if (TypeWritten && namedAfter) *TypeWritten = typeName;
  return true;
}

bool TRegWriter::WriteAction(const std::string& Extension, const std::string& Action, const std::string& Command,
                             TRecording* Recording, const std::string& TypeWritten) {
  const std::string verb = Verb(Action);
  // An action of blanks only would write its command into the shell key itself.
  if (!IsRegKeyName(verb)) return true;
  std::string typeName = TypeWritten;
  // The shell's folder types keep their actions under their own name.
  if (typeName.empty() || IsShellFolderType(Extension)) {
    if (!ActionTypeName(Extension, typeName)) return true;
    // The type may live in the other scope: this scope gets its own copy of the keys written.
    if (!TRegistry(raRead).KeyExists(typeName)) return true;
  }

  return ApplyWrites(ActionWrites(Extension, typeName, Action, Command), Recording);
}

// Deletes Key from the scope when it holds no subkeys and no value other
// than Writes put there. A key holding another value is kept and named in
// the outcome's Kept; one with subkeys is kept too, and named in a warning
// when WarnSubKeys.
TRegWriter::TRemoval TRegWriter::RemoveIfOnlyWritten(const std::string& Key, const std::vector<TRegWrite>& Writes,
                                                     bool WarnSubKeys) {
  TRegistry reg(raRead, FRoot);
  std::vector<TRegValue> values;
  std::vector<std::string> subKeys;
  if (!reg.OpenKeyReadOnly(Key) || !reg.ReadContent(values, subKeys)) {
    if (reg.LastError() == ERROR_FILE_NOT_FOUND) return TRemoval::Gone;
    Refusal(reg, false);
    return TRemoval::Refused;
  }
  if (!HoldsOnlyWrites(Key, values, Writes)) {
    FOutcome.Kept.push_back(Key);
    return TRemoval::Kept;
  }
  if (!subKeys.empty()) {
    if (WarnSubKeys) WarnIfSubKeys(reg);
    return TRemoval::Kept;
  }
  reg.CloseKey();
  TRegistry writer(raReadWrite, FRoot);
  if (Changed(writer, writer.DeleteKey(Key)) || writer.LastError() == ERROR_FILE_NOT_FOUND) return TRemoval::Gone;
  return TRemoval::Refused;
}

// Unregistering a definition the record holds no notes for: registered
// before the program kept a record, or not reached by a batch that ended
// early, or registered by another program that writes the same names. Only
// keys that hold exactly what registering the definition writes there, and
// nothing else, are deleted, deepest first; everything else stays, and what
// holds other values is named in the outcome's Kept. TypeName is the merged
// view's type.
void TRegWriter::RemoveUnrecorded(const TDefinition& Definition, const std::string& TypeName) {
  const std::string& Extension = Definition.Extension;
  const std::string& actionType = IsShellFolderType(Extension) ? Extension : TypeName;
  if (IsRegKeyName(actionType))
    for (const TDefinitionAction& a : Definition.Actions) {
      const std::string verb = Verb(a.Name);
      if (!IsRegKeyName(verb)) continue;
      const std::vector<TRegWrite> writes = ActionWrites(Extension, actionType, a.Name, a.Command);
      const std::string verbKey = VerbKey(actionType, verb);
      if (RemoveIfOnlyWritten(verbKey + "\\command", writes) == TRemoval::Gone) RemoveIfOnlyWritten(verbKey, writes);
    }
  if (!IsRegKeyName(TypeName)) return;
  const std::vector<TRegWrite> writes = TypeWrites(Extension, TypeName, Definition.Description, Definition.Icon, true);
  // Other actions under the shell key keep the type registered for them.
  if (RemoveIfOnlyWritten(ShellKey(TypeName), writes, false) != TRemoval::Gone) return;
  if (RemoveIfOnlyWritten(TypeName + "\\DefaultIcon", writes) != TRemoval::Gone) return;
  if (RemoveIfOnlyWritten(TypeName, writes) != TRemoval::Gone) return;
  RemoveIfOnlyWritten(RegExtensionKey(Extension), writes);
}

void TRegWriter::Register(TKeptRecord& Kept, const TDefinition& Definition) {
  if (!UsableDefinition(Definition)) return;
  // Registering over a record that could not be read would lose what it holds.
  if (!Kept.Load()) return;
  // Without a record folder nothing is noted.
  TRecording recording;
  TRecording* noting = nullptr;
  if (!Kept.FileName().empty()) {
    recording.Kept = &Kept;
    recording.Definition = &Kept.Record.FindOrAdd(Definition.Extension, Definition.ActionNames());
    recording.Root = FRoot;
    noting = &recording;
  }
  std::string typeWritten;
  if (!WriteType(Definition.Extension, Definition.Description, Definition.Icon, noting, &typeWritten)) return;
  for (const TDefinitionAction& a : Definition.Actions)
    if (!WriteAction(Definition.Extension, a.Name, a.Command, noting, typeWritten)) return;
}

void TRegWriter::Unregister(TKeptRecord& Kept, const TDefinition& Definition) {
  if (!UsableDefinition(Definition)) return;
  // Removing keys without a record that exists but could not be read would lose what it holds.
  if (!Kept.Load()) return;
  if (TDefinitionRecord* recorded = Kept.Record.Find(Definition.Extension, Definition.ActionNames())) {
    RestoreRecorded(Kept.Record, *recorded, DefinitionValueWrites(Definition, *recorded));
    Kept.Touch();
    return;
  }
  // One read of the type name serves all: the extension key stays until last.
  std::string typeName;
  ReadRegTypeName(Definition.Extension, typeName);
  RemoveUnrecorded(Definition, typeName);
}

// Called on their own, the steps tell no one what they changed.
bool WriteFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                   TRegScope Scope, TRecording* Recording, std::string* TypeWritten) {
  TRegOutcome untold;
  return TRegWriter(Scope, untold).WriteType(Extension, Description, Icon, Recording, TypeWritten);
}

bool WriteFileAction(const std::string& Extension, const std::string& Action, const std::string& Command,
                     TRegScope Scope, TRecording* Recording, const std::string& TypeWritten) {
  TRegOutcome untold;
  return TRegWriter(Scope, untold).WriteAction(Extension, Action, Command, Recording, TypeWritten);
}

bool IsFileTypeRegistered(const std::string& Extension) { return TypeRegisteredIn(rkClassesRoot, Extension); }

bool IsFileActionRegistered(const std::string& Extension, const std::string& Action, const std::string& Command) {
  return ActionRegisteredIn(rkClassesRoot, Extension, Action, Command);
}

unsigned RegisteredScopes(const TDefinition& Definition) {
  unsigned scopes = 0;
  if (DefinitionRegisteredIn(rkUserClasses, Definition)) scopes |= rsfUser;
  if (DefinitionRegisteredIn(rkMachineClasses, Definition)) scopes |= rsfAll;
  return scopes;
}

void RegisterDefinition(const TDefinition& Definition, TRegScope Scope, TRegOutcome* Outcome) {
  TKeptRecord record(Scope);
  TRegOutcome outcome;
  TRegWriter(Scope, outcome).Register(record, Definition);
  record.Save();
  if (Outcome) *Outcome = std::move(outcome);
}

void UnregisterDefinition(const TDefinition& Definition, TRegScope Scope, TRegOutcome* Outcome) {
  TKeptRecord record(Scope);
  TRegOutcome outcome;
  TRegWriter(Scope, outcome).Unregister(record, Definition);
  record.Save();
  if (!outcome.Kept.empty()) Warning(RegKeptText(outcome.Kept));
  if (Outcome) *Outcome = std::move(outcome);
}

bool IsDefinitionRegistered(const TDefinition& Definition) {
  return !UsableDefinition(Definition) || DefinitionRegisteredIn(rkClassesRoot, Definition);
}

bool HasEnvironmentReference(const std::string& Value) {
  auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  auto isNameChar = [&](char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; };
  for (size_t open = Value.find('%'); open != std::string::npos; open = Value.find('%', open + 1)) {
    size_t end = open + 1;
    if (end >= Value.size() || !isLetter(Value[end])) continue;
    while (end < Value.size() && isNameChar(Value[end])) ++end;
    if (end < Value.size() && Value[end] == '%' && end - open - 1 >= 2) return true;
  }
  return false;
}
