/*
 * Remembers what registering a definition replaced in the registry, and turns that into lines of
 * text and back. Load reads the file and hands it to Parse, where a definition line opens a block
 * and the entry lines after it go to that definition; Save writes the same form through Text. A
 * definition is known by its extension and its action names together. FEntriesAt counts the
 * entries per place, so Entries has to change through AddEntry, SetEntries or Remove, or
 * FindHolder's answers go wrong.
 */
#include "definitions/uRegRecord.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "files/uFile.h"
#include "files/uFiles.h"
#include "platform/uPlatformFile.h"
#include "text/uEscape.h"
#include "text/uStrings.h"

namespace {

// The first field of a line tells its kind. These words are the file format: after a change to
// one, Parse would leave out such lines of records already saved.
constexpr std::string_view DefinitionWord = "definition";
constexpr std::string_view CreatedKeyWord = "created-key";
constexpr std::string_view NewValueWord = "new-value";
constexpr std::string_view OldValueWord = "old-value";
constexpr std::string_view WrittenWord = "written";

constexpr std::string_view HeaderText =
    "# Typekeeper registration record: what registering each definition replaced under HKEY_CLASSES_ROOT,\n"
    "# put back when it is unregistered. Fields are separated by tabs and written with C escapes.\n";

// Order counts, and giving both ends makes lists of different lengths unequal.
bool SameRegNames(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](const std::string& X, const std::string& Y) { return SameRegName(X, Y); });
}

// Escaped, every field is one run of printable characters without tabs.
std::string Field(std::string_view Text) { return "\t" + EscapeText(Text, false); }

int OctalDigit(char C) { return C >= '0' && C <= '7' ? C - '0' : -1; }

// A field as EscapeText writes it: printable characters, and escapes of a
// control character, a backslash or three octal digits. False for anything
// else (a line cut inside an escape, an edited file).
bool UnescapeField(std::string_view Text, std::string& Field) {
  Field.clear();
  for (size_t i = 0; i < Text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c < 32 || c > 127) return false;
    if (c != '\\') {
      Field += static_cast<char>(c);
      continue;
    }
    if (++i >= Text.size()) return false;
    switch (Text[i]) {
      case '\\': Field += '\\'; break;
      case 'a': Field += '\a'; break;
      case 'b': Field += '\b'; break;
      case 't': Field += '\t'; break;
      case 'n': Field += '\n'; break;
      case 'v': Field += '\v'; break;
      case 'f': Field += '\f'; break;
      case 'r': Field += '\r'; break;
      case 'e': Field += '\x1B'; break;
      default: {
        if (i + 2 >= Text.size()) return false;
        const int a = OctalDigit(Text[i]), b = OctalDigit(Text[i + 1]), d = OctalDigit(Text[i + 2]);
        // The three digits have to fit one byte: \377 is 3 * 64 + 7 * 8 + 7 = 255, so a first
        // digit above 3 is refused.
        if (a < 0 || b < 0 || d < 0 || a > 3) return false;
        Field += static_cast<char>(a * 64 + b * 8 + d);
        // Stops at the third digit; the loop's own step goes past it.
        i += 2;
      }
    }
  }
  return true;
}

// False when a field is not written as EscapeText writes it.
bool SplitFields(std::string_view Line, std::vector<std::string>& Fields) {
  Fields.clear();
  size_t pos = 0;
  // A line gives one field more than it has tabs, so after success Fields[0] exists, though it may
  // be empty.
  while (true) {
    const size_t tab = Line.find('\t', pos);
    if (!UnescapeField(Line.substr(pos, tab == std::string_view::npos ? tab : tab - pos), Fields.emplace_back()))
      return false;
    if (tab == std::string_view::npos) return true;
    pos = tab + 1;
  }
}

}  // namespace

std::string_view TRegRecord::Header() { return HeaderText; }

namespace {

// A value's place and content after the line's word.
std::string ValueFields(const TRecordEntry& E) {
  return Field(E.Key) + Field(E.Name) + Field(std::to_string(E.Type)) +
         Field(std::string(E.Data.begin(), E.Data.end()));
}

}  // namespace

// From leaves out the entries before it: with three entries and From 2, the definition line, the
// third entry and the Written values come out. Such a block can follow an earlier one of the same
// definition, because Parse joins both through FindOrAdd.
std::string TRegRecord::DefinitionText(const TDefinitionRecord& D, size_t From,
                                       const std::vector<TRecordEntry>& Written) {
  std::string text(DefinitionWord);
  text += Field(D.Extension);
  for (const std::string& action : D.Actions) text += Field(action);
  text += '\n';
  for (size_t i = From; i < D.Entries.size(); ++i) {
    const TRecordEntry& e = D.Entries[i];
    switch (e.Kind) {
      case TRecordKind::CreatedKey: text += std::string(CreatedKeyWord) + Field(e.Key); break;
      case TRecordKind::NewValue: text += std::string(NewValueWord) + Field(e.Key) + Field(e.Name); break;
      case TRecordKind::OldValue: text += std::string(OldValueWord) + ValueFields(e); break;
    }
    text += '\n';
  }
  for (const TRecordEntry& w : Written) text += std::string(WrittenWord) + ValueFields(w) + '\n';
  return text;
}

namespace {

// A place as FEntriesAt counts it: names without case, keys apart from values.
std::string PlaceKey(const TRecordEntry& Place) {
  // The zero character keeps key and name apart: without it, key "ab" with name "c" and key "a"
  // with name "bc" would share one count. Names must be equal here exactly when SamePlace finds
  // them equal.
  return Place.IsKey() ? "k" + LowerCaseAscii(Place.Key)
                       : "v" + LowerCaseAscii(Place.Key) + '\0' + LowerCaseAscii(Place.Name);
}

// Each word needs its exact number of fields. A written value is parsed as an OldValue, since it
// too carries type and data; the caller tells the two apart by the word.
bool ParseEntry(const std::vector<std::string>& Fields, TRecordEntry& Entry) {
  const std::string& word = Fields[0];
  if (word == CreatedKeyWord && Fields.size() == 2) {
    Entry.Kind = TRecordKind::CreatedKey;
  } else if (word == NewValueWord && Fields.size() == 3) {
    Entry.Kind = TRecordKind::NewValue;
  } else if ((word == OldValueWord || word == WrittenWord) && Fields.size() == 5) {
    Entry.Kind = TRecordKind::OldValue;
    const std::string& type = Fields[3];
    if (std::from_chars(type.data(), type.data() + type.size(), Entry.Type).ec != std::errc()) return false;
    Entry.Data.assign(Fields[4].begin(), Fields[4].end());
  } else {
    return false;
  }
  Entry.Key = Fields[1];
  if (!Entry.IsKey()) Entry.Name = Fields[2];
  return IsPlainKeyPath(Entry.Key);
}

// Whether Entry names a place registering Definition writes: its extension
// key, or in a type key (named by the extension, so any name but another
// extension's) the key itself, DefaultIcon, shell, and the verb and command
// keys of its own actions. A note naming anything else was not written by
// the program, and unregistering must not act on it.
bool IsDefinitionPlace(const TDefinitionRecord& Definition, const TRecordEntry& Entry) {
  const std::vector<std::string_view> parts = KeyPathParts(Entry.Key);
  // True for a key itself and for its default value, which has the empty name.
  const bool defaultValue = Entry.IsKey() || Entry.Name.empty();
  if (parts[0].starts_with('.'))
    return parts.size() == 1 && SameRegName(parts[0], "." + Definition.Extension) && defaultValue;
  // Keys hold the verb, not the action name: for an action "Open With", the key
  // "txtfile\shell\OpenWith\command" is accepted.
  const auto isVerb = [&](std::string_view Name) {
    return std::any_of(Definition.Actions.begin(), Definition.Actions.end(),
                       [&](const std::string& a) { return SameRegName(ActionVerb(a), Name); });
  };
  switch (parts.size()) {
    case 1: return defaultValue;
    case 2:
      return (SameRegName(parts[1], "DefaultIcon") && defaultValue) ||
             (SameRegName(parts[1], "shell") && Entry.IsKey());
    case 3:
      return SameRegName(parts[1], "shell") && isVerb(parts[2]) &&
             (defaultValue || SameRegName(Entry.Name, "EditFlags"));
    case 4:
      return SameRegName(parts[1], "shell") && isVerb(parts[2]) && SameRegName(parts[3], "command") && defaultValue;
    default: return false;
  }
}

}  // namespace

std::string ActionVerb(std::string_view Action) {
  std::string verb(Action);
  std::erase(verb, ' ');
  return verb;
}

bool SameRegName(std::string_view A, std::string_view B) { return SameTextAscii(A, B); }

// The parts are views into Key, so its text must outlive them. There is at least one part: an
// empty Key gives one empty part, and a backslash at the end gives an empty last one.
std::vector<std::string_view> KeyPathParts(std::string_view Key) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = Key.find('\\', start);
    parts.push_back(Key.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A leading, trailing or doubled backslash shows up as an empty part, so it is refused here, as is
// an empty path.
bool IsPlainKeyPath(std::string_view Key) {
  const std::vector<std::string_view> parts = KeyPathParts(Key);
  return std::none_of(parts.begin(), parts.end(),
                      [](std::string_view Part) { return Part.empty() || Part == "." || Part == ".."; });
}

// NewValue and OldValue of one name are the same place, but a key and its own default value are
// two.
bool TRecordEntry::SamePlace(const TRecordEntry& Other) const {
  return IsKey() == Other.IsKey() && SameRegName(Key, Other.Key) && (IsKey() || SameRegName(Name, Other.Name));
}

const TRecordEntry* TDefinitionRecord::Find(const TRecordEntry& Place) const {
  for (const TRecordEntry& e : Entries)
    if (e.SamePlace(Place)) return &e;
  return nullptr;
}

const TRecordEntry* TDefinitionRecord::FindWritten(const TRecordEntry& Place) const {
  for (const TRecordEntry& w : Written)
    if (w.SamePlace(Place)) return &w;
  return nullptr;
}

// Keeps at most one written value per place: a later one takes over the slot of the earlier, so
// the order stays. The kind is forced because a written value has type and data like an old one.
void TDefinitionRecord::SetWritten(TRecordEntry Value) {
  Value.Kind = TRecordKind::OldValue;
  for (TRecordEntry& w : Written)
    if (w.SamePlace(Value)) {
      w = std::move(Value);
      return;
    }
  Written.push_back(std::move(Value));
}

bool TRegRecord::Load(const std::string& FileName) {
  FDefinitions.clear();
  FEntriesAt.clear();
  FLeftOut.clear();
  FLastLineCut = false;
  // A folder of that name is no missing record: what the record held is unknown.
  if (DirExists(FileName)) return false;
  // No file yet means an empty record, which is a success. False is kept for a record that may
  // exist but could not be read; the lists are already cleared then.
  if (!FileExists(FileName)) return true;
  std::string text;
  if (!ReadFileToString(FileName, text)) return false;
  Parse(text);
  return true;
}

bool TRegRecord::Save(const std::string& FileName) const { return WriteStringToFile(FileName, Text(), false, fcAnsi); }

// Builds the text from the definitions alone. Lines that Parse left out are not among them, so
// saving a loaded record drops those lines.
std::string TRegRecord::Text() const {
  std::string text(HeaderText);
  for (const TDefinitionRecord& d : FDefinitions) text += DefinitionText(d, 0, d.Written);
  return text;
}

void TRegRecord::Parse(std::string_view Text) {
  FDefinitions.clear();
  FEntriesAt.clear();
  FLeftOut.clear();
  FLastLineCut = !Text.empty() && Text.back() != '\n';
  TDefinitionRecord* current = nullptr;
  size_t pos = 0;
  std::vector<std::string> fields;
  // The number goes up for blank and comment lines too, so that FLeftOut holds line numbers as an
  // editor shows them.
  for (int number = 1; pos < Text.size(); ++number) {
    const size_t start = pos;
    const std::string line = ReadLineAt(Text, pos);
    if (line.empty() || line[0] == '#') continue;
    // Every line is written whole: one without its line end was cut off.
    const bool whole = Text.find('\n', start) != std::string_view::npos;
    const bool escaped = whole && SplitFields(line, fields);
    // A definition line without an extension goes on to the checks below, where ParseEntry does
    // not know its word, and is left out. A repeated definition line makes the earlier definition
    // current again.
    if (escaped && fields[0] == DefinitionWord && fields.size() >= 2 && !fields[1].empty()) {
      current = &FindOrAdd(fields[1], std::vector<std::string>(fields.begin() + 2, fields.end()));
      continue;
    }
    TRecordEntry entry;
    // An entry before the first definition belongs to none. A later
    // registering's written value replaces the earlier one.
    if (!escaped || !current || !ParseEntry(fields, entry) || !IsDefinitionPlace(*current, entry))
      FLeftOut.push_back(number);
    else if (fields[0] == WrittenWord)
      current->SetWritten(std::move(entry));
    else
      AddEntry(*current, std::move(entry));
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

// A definition found keeps the spelling it was first added with, even if the case differs now.
TDefinitionRecord& TRegRecord::FindOrAdd(const std::string& Extension, const std::vector<std::string>& Actions) {
  if (TDefinitionRecord* d = Find(Extension, Actions)) return *d;
  TDefinitionRecord& d = FDefinitions.emplace_back();
  d.Extension = Extension;
  d.Actions = Actions;
  return d;
}

void TRegRecord::Remove(const TDefinitionRecord* Definition) {
  if (!Definition) return;
  // The counts are taken back while the entries still exist. Definition must point into
  // FDefinitions, as it is matched by address: a copy would lower the counts and remove nothing.
  // The pointer must not be used afterwards.
  for (const TRecordEntry& e : Definition->Entries) CountEntry(e, -1);
  std::erase_if(FDefinitions, [&](const TDefinitionRecord& d) { return &d == Definition; });
}

void TRegRecord::AddEntry(TDefinitionRecord& Definition, TRecordEntry Entry) {
  // Counted before the move, which may leave the names in Entry empty.
  CountEntry(Entry, 1);
  Definition.Entries.push_back(std::move(Entry));
}

// Takes the old entries out of the counts and puts the new ones in before replacing the list. A
// place in both lists may drop to zero and be erased in between, but is then added again.
void TRegRecord::SetEntries(TDefinitionRecord& Definition, std::vector<TRecordEntry> Entries) {
  for (const TRecordEntry& e : Definition.Entries) CountEntry(e, -1);
  for (const TRecordEntry& e : Entries) CountEntry(e, 1);
  Definition.Entries = std::move(Entries);
}

void TRegRecord::CountEntry(const TRecordEntry& Entry, int Delta) {
  // A new place starts at 0 and is erased on returning to 0: two definitions noting one key make
  // it 2, and removing both takes it away.
  const auto at = FEntriesAt.try_emplace(PlaceKey(Entry), 0).first;
  at->second += Delta;
  if (at->second == 0) FEntriesAt.erase(at);
}

// Definitions of one extension with different actions are separate records; this gives the first
// one besides Definition, which is told apart by address.
TDefinitionRecord* TRegRecord::FindOtherOfExtension(const TDefinitionRecord& Definition) {
  for (TDefinitionRecord& d : FDefinitions)
    if (&d != &Definition && SameRegName(d.Extension, Definition.Extension)) return &d;
  return nullptr;
}

const TDefinitionRecord* TRegRecord::FindHolder(const TRecordEntry& Place, const TDefinitionRecord* Except) const {
  const auto at = FEntriesAt.find(PlaceKey(Place));
  const int held = at == FEntriesAt.end() ? 0 : at->second;
  // Spares the search when nobody else can hold the place: a count of 1 with Except holding it
  // gives 1 <= 1, so null. With a count of 2 the loop looks for the other holder. If Except has
  // noted the place twice, the loop finds none and the answer is still null.
  if (held <= (Except && Except->Find(Place) ? 1 : 0)) return nullptr;
  for (const TDefinitionRecord& d : FDefinitions)
    if (&d != Except && d.Find(Place)) return &d;
  return nullptr;
}

// Gives the entry itself instead of its definition. It points into the holder's Entries, so
// changing that list or removing the holder ends its use.
const TRecordEntry* TRegRecord::FindElsewhere(const TRecordEntry& Place, const TDefinitionRecord* Except) const {
  const TDefinitionRecord* holder = FindHolder(Place, Except);
  return holder ? holder->Find(Place) : nullptr;
}
