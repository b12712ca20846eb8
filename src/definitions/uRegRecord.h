#pragma once
// The registration record: for every definition the program has registered,
// what its registry writes replaced, so that unregistering can put back what
// was there before. Kept as a text file in the user data folder; the format
// is described in docs/registry.md.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Registry names compare without case; ASCII folding covers the names the
// program writes.
bool SameRegName(std::string_view A, std::string_view B);

// The verb key name of an action: the action name without blanks.
std::string ActionVerb(std::string_view Action);

// The names of a key path between its backslashes, empty ones included
// ("a\\b" gives "a", "", "b").
std::vector<std::string_view> KeyPathParts(std::string_view Key);

// A key below the classes as the program names one: no empty name (no
// leading, trailing or doubled backslash), no "." or "..".
bool IsPlainKeyPath(std::string_view Key);

enum class TRecordKind {
  CreatedKey,  // the key did not exist: the program created it
  NewValue,    // the value did not exist
  OldValue,    // the value existed with Type and Data
};

// One place the program wrote, and what was there before.
struct TRecordEntry {
  TRecordKind Kind = TRecordKind::CreatedKey;
  std::string Key;            // under HKEY_CLASSES_ROOT
  std::string Name;           // the value's name, "" for the default value; unused for a key
  uint32_t Type = 0;          // OldValue: the registry type (REG_SZ ...)
  std::vector<uint8_t> Data;  // OldValue: the bytes as stored

  bool IsKey() const { return Kind == TRecordKind::CreatedKey; }
  // The same key, or the same value of the same key, compared without case
  // as the registry compares names.
  bool SamePlace(const TRecordEntry& Other) const;
};

struct TDefinitionRecord {
  std::string Extension;
  std::vector<std::string> Actions;
  // In the order of the writes. Changed only through the record's AddEntry
  // and SetEntries, which keep its count of places.
  std::vector<TRecordEntry> Entries;
  // What the program last wrote into each value (Type and Data, Kind
  // OldValue): unregistering changes a value only while it holds that.
  // Records of older versions have none.
  std::vector<TRecordEntry> Written;

  // The entry for Place's key or value; null when none.
  const TRecordEntry* Find(const TRecordEntry& Place) const;
  const TRecordEntry* FindWritten(const TRecordEntry& Place) const;
  // Notes Value as the one last written into its place.
  void SetWritten(TRecordEntry Value);
};

class TRegRecord {
 public:
  // A missing file gives an empty record. False when the file exists but
  // cannot be read (the file functions have told the user why), or when a
  // folder stands in its place.
  bool Load(const std::string& FileName);
  // Written safely (through a temporary file); false when that failed.
  bool Save(const std::string& FileName) const;
  // The lines of Definition's entries from From on and of Written, under a
  // line naming the definition: added to the end of the file, they join its
  // earlier ones.
  static std::string DefinitionText(const TDefinitionRecord& Definition, size_t From,
                                    const std::vector<TRecordEntry>& Written);
  // The comment a new file starts with.
  static std::string_view Header();

  std::string Text() const;
  // Lines that are not understood are left out (LeftOutLines). A definition
  // named again takes the entries below the new line too.
  void Parse(std::string_view Text);
  // The numbers (from 1) of the lines the last Parse left out: cut off,
  // wrongly escaped, of an unknown kind, or naming a place registering the
  // definition above never writes (another extension's key, another
  // action's verb, a key below the command).
  const std::vector<int>& LeftOutLines() const { return FLeftOut; }
  // The last line read had no line end: text added to the file must begin on a line of its own.
  bool LastLineCut() const { return FLastLineCut; }

  // The definition's record, matched by extension and action names without
  // case; null when there is none.
  const TDefinitionRecord* Find(const std::string& Extension, const std::vector<std::string>& Actions) const;
  TDefinitionRecord* Find(const std::string& Extension, const std::vector<std::string>& Actions);
  // Find, or a new empty record appended for the definition.
  TDefinitionRecord& FindOrAdd(const std::string& Extension, const std::vector<std::string>& Actions);
  void Remove(const TDefinitionRecord* Definition);
  void AddEntry(TDefinitionRecord& Definition, TRecordEntry Entry);
  void SetEntries(TDefinitionRecord& Definition, std::vector<TRecordEntry> Entries);
  // The entry for Place in the record of another definition than Except;
  // null when no other definition holds it.
  const TRecordEntry* FindElsewhere(const TRecordEntry& Place, const TDefinitionRecord* Except) const;
  // That other definition.
  const TDefinitionRecord* FindHolder(const TRecordEntry& Place, const TDefinitionRecord* Except) const;
  // Another definition of Definition's extension (other actions); null when none.
  TDefinitionRecord* FindOtherOfExtension(const TDefinitionRecord& Definition);

  const std::vector<TDefinitionRecord>& Definitions() const { return FDefinitions; }

 private:
  std::vector<TDefinitionRecord> FDefinitions;
  // How many entries of all definitions name each place (PlaceKey): most
  // places are one definition's, and FindElsewhere then looks no further.
  std::unordered_map<std::string, int> FEntriesAt;
  std::vector<int> FLeftOut;
  bool FLastLineCut = false;
  void CountEntry(const TRecordEntry& Entry, int Delta);
};
