/*
 * Keeps, for each registered definition, the list of keys created and values replaced, and turns
 * that list into text and back. A definition is identified by its extension together with its
 * actions, and Parse and FindOrAdd bring repeated ones together under one element. FEntriesAt
 * counts how many entries name each place in the registry, which lets FindElsewhere answer most
 * simple cases without a search. AddEntry, SetEntries and Remove keep these counts, so entries
 * have to be changed through them.
 */
#include "app/uRegRecord.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "platform/uPlatformFile.h"
#include "text/uEscape.h"
#include "text/uStrings.h"

namespace {

// These words start the lines of the record file. Parse passes over lines with other words, so
// changing one makes the entries in existing files unreadable.
constexpr std::string_view DefinitionWord = "definition";
constexpr std::string_view CreatedKeyWord = "created-key";
constexpr std::string_view NewValueWord = "new-value";
constexpr std::string_view OldValueWord = "old-value";

// Each line has to begin with #, which makes Parse skip it.
constexpr std::string_view HeaderText =
    "# Typekeeper registration record: what registering each definition replaced under HKEY_CLASSES_ROOT,\n"
    "# put back when it is unregistered. Fields are separated by tabs and written with C escapes.\n";

// The order counts: "open, edit" and "edit, open" are different lists, as are lists of different
// length.
bool SameRegNames(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](const std::string& X, const std::string& Y) { return SameRegName(X, Y); });
}

// Escaped, every field is one run of printable characters without tabs.
std::string Field(std::string_view Text) { return "\t" + EscapeText(Text, false); }

// Gives at least one field even for an empty line, so callers may use the first without a test.
// Unescaping comes after the split, so a tab inside a field does not divide it.
std::vector<std::string> SplitFields(std::string_view Line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (true) {
    size_t tab = Line.find('\t', pos);
    fields.push_back(UnescapeText(Line.substr(pos, tab == std::string_view::npos ? tab : tab - pos)));
    if (tab == std::string_view::npos) return fields;
    pos = tab + 1;
  }
}

}  // namespace

std::string_view TRegRecord::Header() { return HeaderText; }

// Writes the definition line and the entries from index From on; with 5 entries and From 3 these
// are the last two. Such a piece can follow earlier text of the same definition, because Parse
// adds its entries to the one it finds.
std::string TRegRecord::DefinitionText(const TDefinitionRecord& D, size_t From) {
  std::string text(DefinitionWord);
  text += Field(D.Extension);
  for (const std::string& action : D.Actions) text += Field(action);
  text += '\n';
  for (size_t i = From; i < D.Entries.size(); ++i) {
    const TRecordEntry& e = D.Entries[i];
    switch (e.Kind) {
      case TRecordKind::CreatedKey: text += CreatedKeyWord; break;
      case TRecordKind::NewValue: text += NewValueWord; break;
      case TRecordKind::OldValue: text += OldValueWord; break;
    }
    text += Field(e.Key);
    if (!e.IsKey()) text += Field(e.Name);
    if (e.Kind == TRecordKind::OldValue)
      text += Field(std::to_string(e.Type)) + Field(std::string(e.Data.begin(), e.Data.end()));
    text += '\n';
  }
  return text;
}

namespace {

// A place as FEntriesAt counts it: names without case, keys apart from values.
std::string PlaceKey(const TRecordEntry& Place) {
  // The zero between key and name keeps pairs apart that would otherwise run together, such as
  // "ab" with "c" and "a" with "bc". It must treat case as SamePlace does, or the counts would not
  // fit the searches.
  return Place.IsKey() ? "k" + LowerCaseAscii(Place.Key)
                       : "v" + LowerCaseAscii(Place.Key) + '\0' + LowerCaseAscii(Place.Name);
}

// The number of fields has to match the word exactly: an old value has five, namely word, key,
// name, type and data.
bool ParseEntry(const std::vector<std::string>& Fields, TRecordEntry& Entry) {
  const std::string& word = Fields[0];
  if (word == CreatedKeyWord && Fields.size() == 2) {
    Entry.Kind = TRecordKind::CreatedKey;
  } else if (word == NewValueWord && Fields.size() == 3) {
    Entry.Kind = TRecordKind::NewValue;
  } else if (word == OldValueWord && Fields.size() == 5) {
    Entry.Kind = TRecordKind::OldValue;
    const std::string& type = Fields[3];
    if (std::from_chars(type.data(), type.data() + type.size(), Entry.Type).ec != std::errc()) return false;
    Entry.Data.assign(Fields[4].begin(), Fields[4].end());
  } else {
    return false;
  }
  Entry.Key = Fields[1];
  if (!Entry.IsKey()) Entry.Name = Fields[2];
  // An empty name is allowed, as it stands for the key's default value, but an entry without a key
  // is refused.
  return !Entry.Key.empty();
}

}  // namespace

bool SameRegName(std::string_view A, std::string_view B) { return SameTextAscii(A, B); }

// Type, data and the difference between new and old values do not matter here, only the spot in
// the registry.
bool TRecordEntry::SamePlace(const TRecordEntry& Other) const {
  return IsKey() == Other.IsKey() && SameRegName(Key, Other.Key) && (IsKey() || SameRegName(Name, Other.Name));
}

const TRecordEntry* TDefinitionRecord::Find(const TRecordEntry& Place) const {
  for (const TRecordEntry& e : Entries)
    if (e.SamePlace(Place)) return &e;
  return nullptr;
}

// A missing file is an empty record and counts as success. After false the record is empty as
// well, so saving it then would replace the file with the bare header.
bool TRegRecord::Load(const std::string& FileName) {
  FDefinitions.clear();
  FEntriesAt.clear();
  if (!FileExists(FileName)) return true;
  std::string text;
  if (!ReadFileToString(FileName, text)) return false;
  Parse(text);
  return true;
}

bool TRegRecord::Save(const std::string& FileName) const {
  return WriteStringToFile(FileName, Text(), false, fcAnsi);
}

std::string TRegRecord::Text() const {
  std::string text(HeaderText);
  for (const TDefinitionRecord& d : FDefinitions) text += DefinitionText(d, 0);
  return text;
}

void TRegRecord::Parse(std::string_view Text) {
  FDefinitions.clear();
  FEntriesAt.clear();
  TDefinitionRecord* current = nullptr;
  size_t pos = 0;
  while (pos < Text.size()) {
    const std::string line = ReadLineAt(Text, pos);
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields = SplitFields(line);
    if (fields[0] == DefinitionWord) {
      if (fields.size() < 2 || fields[1].empty()) continue;
      current = &FindOrAdd(fields[1], std::vector<std::string>(fields.begin() + 2, fields.end()));
      continue;
    }
    TRecordEntry entry;
    // An entry before the first definition belongs to none.
    if (current && ParseEntry(fields, entry)) AddEntry(*current, std::move(entry));
  }
}

const TDefinitionRecord* TRegRecord::Find(const std::string& Extension, const std::vector<std::string>& Actions) const {
  for (const TDefinitionRecord& d : FDefinitions)
    if (SameRegName(d.Extension, Extension) && SameRegNames(d.Actions, Actions)) return &d;
  return nullptr;
}

TDefinitionRecord* TRegRecord::Find(const std::string& Extension, const std::vector<std::string>& Actions) {
  return const_cast<TDefinitionRecord*>(std::as_const(*this).Find(Extension, Actions));
}

TDefinitionRecord& TRegRecord::FindOrAdd(const std::string& Extension, const std::vector<std::string>& Actions) {
  if (TDefinitionRecord* d = Find(Extension, Actions)) return *d;
  TDefinitionRecord& d = FDefinitions.emplace_back();
  d.Extension = Extension;
  d.Actions = Actions;
  return d;
}

void TRegRecord::Remove(const TDefinitionRecord* Definition) {
  if (!Definition) return;
  // The counts are taken back while the entries still exist. The definition is then found by its
  // address, so the pointer must come from this record and is of no use afterwards.
  for (const TRecordEntry& e : Definition->Entries) CountEntry(e, -1);
  std::erase_if(FDefinitions, [&](const TDefinitionRecord& d) { return &d == Definition; });
}

void TRegRecord::AddEntry(TDefinitionRecord& Definition, TRecordEntry Entry) {
  // Counted first, because the move below leaves Entry without its names.
  CountEntry(Entry, 1);
  Definition.Entries.push_back(std::move(Entry));
}

void TRegRecord::SetEntries(TDefinitionRecord& Definition, std::vector<TRecordEntry> Entries) {
  for (const TRecordEntry& e : Definition.Entries) CountEntry(e, -1);
  for (const TRecordEntry& e : Entries) CountEntry(e, 1);
  Definition.Entries = std::move(Entries);
}

void TRegRecord::CountEntry(const TRecordEntry& Entry, int Delta) {
  const auto at = FEntriesAt.try_emplace(PlaceKey(Entry), 0).first;
  at->second += Delta;
  // Places no longer in use are dropped, so a place that is not in the map has a count of zero.
  if (at->second == 0) FEntriesAt.erase(at);
}

const TRecordEntry* TRegRecord::FindElsewhere(const TRecordEntry& Place, const TDefinitionRecord* Except) const {
  const auto at = FEntriesAt.find(PlaceKey(Place));
  const int held = at == FEntriesAt.end() ? 0 : at->second;
  // When the count is covered by Except's own entry, nobody else has the place: held 1 with Except
  // holding it ends here, held 2 goes on to the search. If Except holds the place twice, the
  // search simply finds nothing.
  if (held <= (Except && Except->Find(Place) ? 1 : 0)) return nullptr;
  for (const TDefinitionRecord& d : FDefinitions) {
    if (&d == Except) continue;
    if (const TRecordEntry* e = d.Find(Place)) return e;
  }
  return nullptr;
}
