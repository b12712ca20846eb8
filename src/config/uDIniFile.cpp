/*
 * Holds a configuration file in memory as an ordered list of sections, each an ordered list of key
 * and value texts, and converts those texts to and from numbers, floats, dates and enums. The
 * lookups load the file on first use, and the typed reads and writes pass through FindValue and
 * WriteString. FLoaded says that memory stands for the file, FSaved that it has no changes waiting
 * to be written. Registered callbacks move settings between the program and this memory, and
 * RWOptions runs them all before a save or after a reset. SaveToFile writes the whole text again,
 * but only when it differs from the file.
 */
#include "config/uDIniFile.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <exception>

#include "diag/uLogger.h"
#include "diag/uMsg.h"
#include "files/uFiles.h"
#include "files/uWatch.h"
#include "parser/uDParser.h"
#include "platform/uCodePage.h"
#include "text/uEscape.h"
#include "text/uInputFormat.h"
#include "text/uOutputFormat.h"
#include "text/uStrings.h"

TDIniFile* MainIni = nullptr;

namespace {

// Bound of the values the evaluator reads for the configuration.
constexpr long double FloatBound = 1.1e4932L;

// Capacity grows to the next power of two of the needed count, at least 8.
template <class T>
void GrowFor(std::vector<T>& Items, size_t Needed) {
  // A ninth item with room for 8 reserves 16. Growing moves the items, so pointers and references
  // into the vector do not survive it.
  if (Needed > Items.capacity()) Items.reserve(std::max<size_t>(8, std::bit_ceil(Needed)));
}

// Stops after MaxDigits and leaves further digits to the caller's next check: for the year in
// "20245-01-01" it reads 2024, and the '-' expected next then meets the 5. Pos moves on even when
// too few digits are found.
bool ReadDigits(std::string_view Text, size_t& Pos, int MinDigits, int MaxDigits, int& Value) {
  int Count = 0;
  Value = 0;
  while (Pos < Text.size() && Count < MaxDigits && Text[Pos] >= '0' && Text[Pos] <= '9') {
    Value = Value * 10 + (Text[Pos++] - '0');
    ++Count;
  }
  return Count >= MinDigits;
}

// Pos stays put on a mismatch, so the caller can also use this to probe for an optional part.
bool Expect(std::string_view Text, size_t& Pos, char C) {
  if (Pos >= Text.size() || Text[Pos] != C) return false;
  ++Pos;
  return true;
}

}  // namespace

std::string IntegerValueText(int64_t Value) { return std::to_string(Value); }

// Commas are dropped as digit grouping, so "1,234" reads as 1234.
int64_t ValueToInteger(std::string_view Text) { return TextToInt64(DeleteChars(Text, ',')); }

std::string FloatValueText(long double Value) {
  // The plain style never groups digits, whatever the caller's settings.
  const int SavedRadix = Radix;
  Radix = 10;
  std::string Text = FloatText(0, Value);
  Radix = SavedRadix;
  return Text;
}

std::string DateTimeValueText(TDateTime Value) { return DateTimeText(-3, 0, Value); }

// Accepts year-month-day, optionally followed by spaces and hour:minute, then seconds and a
// fraction, such as "2024-3-5 7:05:09.25". Value is written only on success, so a caller's default
// survives a failure.
bool ValueToDateTime(std::string_view Text, TDateTime& Value) {
  TDateTimeParts P;
  size_t Pos = 0;
  if (!ReadDigits(Text, Pos, 1, 4, P.Year) || !Expect(Text, Pos, '-') || !ReadDigits(Text, Pos, 1, 2, P.Month) ||
      !Expect(Text, Pos, '-') || !ReadDigits(Text, Pos, 1, 2, P.Day))
    return false;
  // A date alone means midnight. Millisecond must start at zero because the fraction digits are
  // added to it.
  P.Hour = P.Minute = P.Second = P.Millisecond = 0;
  if (Pos < Text.size()) {
    if (!Expect(Text, Pos, ' ')) return false;
    while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
    if (!ReadDigits(Text, Pos, 1, 2, P.Hour) || !Expect(Text, Pos, ':') || !ReadDigits(Text, Pos, 1, 2, P.Minute))
      return false;
    if (Expect(Text, Pos, ':')) {
      if (!ReadDigits(Text, Pos, 1, 2, P.Second)) return false;
      if (Expect(Text, Pos, '.')) {
        // Milliseconds from the first three fraction digits; more are ignored.
        int Scale = 100;
        size_t Digits = 0;
        while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9') {
          P.Millisecond += (Text[Pos++] - '0') * Scale;
          // After the third digit Scale becomes 1 / 10 = 0, so later digits add nothing: ".1239"
          // gives 100 + 20 + 3 + 0 = 123, and ".25" gives 200 + 50 = 250.
          Scale /= 10;
          ++Digits;
        }
        if (Digits == 0) return false;
      }
    }
    // Text left over after the time makes the whole value invalid.
    if (Pos != Text.size()) return false;
  }
  // The digit counts alone would let month 99 through, so the ranges are checked before encoding.
  if (!IsValidDateTime(P)) return false;
  Value = EncodeDateTime(P);
  return true;
}

TDIniFile::TDIniFile(const std::string& FileName) {
  SetFileName(FileName);
  // Nothing has been changed yet, so an object that is never written to does not save itself on
  // destruction.
  FSaved = true;
  Watch();
}

TDIniFile::~TDIniFile() {
  if (FSaved) return;
  try {
    Save();
  } catch (const std::exception& E) {
    // An exception leaving a destructor would end the program, so a failed last save is only
    // reported.
    ExceptionMsg(E, this);
  }
}

// With Save false the memory is dropped and FLoaded reset, since Clear sets it; the first read by
// a callback then loads the file anew. With Save true the callbacks first write their values into
// memory, and the file is saved afterwards.
void TDIniFile::RWOptions(bool Save) {
  if (!Save) {
    Clear();
    FLoaded = false;
  }
  // By index: a callback may register or unregister others.
  for (size_t i = 0; i < Callbacks.size(); ++i) {
    // A copy, because a callback that registers another may make the vector reallocate while the
    // call is still running.
    const TRWOptions Callback = Callbacks[i];
    Callback(Save);
  }
  // The parameter Save hides the method of that name, hence the explicit this.
  if (Save) this->Save();
}

// The callback is run at once in reading mode, so its owner has its settings on return. Duplicates
// are not filtered: a callback registered twice runs twice in each RWOptions.
void TDIniFile::RegisterRW(const TRWOptions& Callback) {
  if (!Callback.Assigned()) return;
  MainLogAdd("RegisterRW " + std::to_string(Callback.CodeAddress()), mlDebug);
  Callbacks.push_back(Callback);
  Callback(false);
}

// The callback runs once more in saving mode, so its last values reach memory; the file itself is
// not written here. Only the first equal entry is removed.
void TDIniFile::UnregisterRW(const TRWOptions& Callback) {
  if (!Callback.Assigned()) return;
  MainLogAdd("UnregisterRW " + std::to_string(Callback.CodeAddress()), mlDebug);
  Callback(true);
  // Searched after the call, since a callback that changes the list would invalidate an iterator
  // taken earlier.
  auto It = std::find(Callbacks.begin(), Callbacks.end(), Callback);
  if (It != Callbacks.end()) Callbacks.erase(It);
}

void TDIniFile::EnsureLoaded() {
  if (!FLoaded) Load();
}

void TDIniFile::AssignFileName(const std::string& Name) {
  if (Name.empty() || Name == FFileName) return;
  // The watch follows the file; the memory stays as it is.
  UnwatchFile(FFileName);
  // Watch alone would not do for a new name: it unwatches whatever FFileName holds, which by then
  // is the new file, and the old watch would stay.
  FFileName = Name;
  Watch();
}

int TDIniFile::SectionCount() {
  EnsureLoaded();
  return static_cast<int>(FSections.size());
}

const std::vector<TIniSection>& TDIniFile::Sections() {
  EnsureLoaded();
  return FSections;
}

// Names must match exactly, including case. Of several sections with one name the first is found;
// the others stay in memory and are written back.
int TDIniFile::FindSection(std::string_view Name) {
  EnsureLoaded();
  for (size_t i = 0; i < FSections.size(); ++i)
    if (FSections[i].Name == Name) return static_cast<int>(i);
  return -1;
}

// Takes the -1 of a failed FindSection and returns -1 for it, so the two calls chain without a
// check between them.
int TDIniFile::FindKey(int SectionIndex, std::string_view Key) {
  EnsureLoaded();
  if (SectionIndex < 0 || SectionIndex >= static_cast<int>(FSections.size())) return -1;
  const TKeys& Keys = FSections[static_cast<size_t>(SectionIndex)].Keys;
  for (size_t i = 0; i < Keys.size(); ++i)
    if (Keys[i].Key == Key) return static_cast<int>(i);
  return -1;
}

// The result points into FSections and is good only until sections or keys are added or removed.
// Null means there is no such key; a key with an empty value gives a pointer to an empty string.
const std::string* TDIniFile::FindValue(std::string_view Section, std::string_view Key) {
  const int S = FindSection(Section);
  const int K = FindKey(S, Key);
  if (K < 0) return nullptr;
  return &FSections[static_cast<size_t>(S)].Keys[static_cast<size_t>(K)].Value;
}

bool TDIniFile::KeyExists(std::string_view Section, std::string_view Key) { return FindValue(Section, Key); }

// Neither loads nor touches FSaved, because ParseText calls it in the middle of a load, when
// FLoaded may still be false. The reference holds until the next section is appended.
TIniSection& TDIniFile::AppendSection(std::string_view Name) {
  GrowFor(FSections, FSections.size() + 1);
  FSections.push_back(TIniSection{std::string(Name), {}});
  return FSections.back();
}

// Does not look for an existing section: a second one of the same name is added behind the first,
// where FindSection does not reach it.
void TDIniFile::AddSection(std::string_view Name) {
  EnsureLoaded();
  AppendSection(Name);
  FSaved = false;
}

// The section itself stays, with its heading and its place in the file. If there was nothing to
// remove, FSaved is left alone.
void TDIniFile::EmptySection(std::string_view Name) {
  const int S = FindSection(Name);
  if (S < 0) return;
  TKeys& Keys = FSections[static_cast<size_t>(S)].Keys;
  if (Keys.empty()) return;
  Keys.clear();
  FSaved = false;
}

void TDIniFile::DeleteKey(std::string_view Section, std::string_view Key) {
  const int S = FindSection(Section);
  const int K = FindKey(S, Key);
  if (K < 0) return;
  TKeys& Keys = FSections[static_cast<size_t>(S)].Keys;
  // Removes the first match only; a later duplicate of the key is the one found from then on.
  Keys.erase(Keys.begin() + K);
  FSaved = false;
}

std::string TDIniFile::ReadString(std::string_view Section, std::string_view Key, std::string_view Default) {
  const std::string* Value = FindValue(Section, Key);
  return Value ? *Value : std::string(Default);
}

void TDIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
  // Loading first: a load marks the memory as saved.
  EnsureLoaded();
  // Set even if the value turns out the same; SaveToFile compares the text with the file before
  // writing.
  FSaved = false;
  int S = FindSection(Section);
  if (S < 0) {
    AppendSection(Section);
    S = static_cast<int>(FSections.size()) - 1;
  }
  TKeys& Keys = FSections[static_cast<size_t>(S)].Keys;
  const int K = FindKey(S, Key);
  if (K >= 0) {
    Keys[static_cast<size_t>(K)].Value = Value;
    return;
  }
  GrowFor(Keys, Keys.size() + 1);
  Keys.push_back(TStringPair{std::string(Key), std::string(Value)});
}

int32_t TDIniFile::ReadNum(std::string_view Section, std::string_view Key, int32_t Default) {
  // 32-bit values wrap like the machine's arithmetic.
  return static_cast<int32_t>(ReadNum64(Section, Key, Default));
}

void TDIniFile::WriteNum(std::string_view Section, std::string_view Key, int32_t Value) {
  WriteString(Section, Key, IntegerValueText(Value));
}

int64_t TDIniFile::ReadNum64(std::string_view Section, std::string_view Key, int64_t Default) {
  const std::string* Value = FindValue(Section, Key);
  // An empty value counts as missing here, though KeyExists reports it as present.
  if (!Value || Value->empty()) return Default;
  return ValueToInteger(*Value);
}

void TDIniFile::WriteNum64(std::string_view Section, std::string_view Key, int64_t Value) {
  WriteString(Section, Key, IntegerValueText(Value));
}

bool TDIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) {
  return ReadNum(Section, Key, Default ? 1 : 0) != 0;
}

void TDIniFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
  WriteString(Section, Key, Value ? "1" : "0");
}

long double TDIniFile::ReadFloat(std::string_view Section, std::string_view Key, long double Default) {
  return ReadFloatWithin(Section, Key, Default, FloatBound);
}

// The text is evaluated as an expression, not just parsed as digits. Messages from the evaluator,
// a result that is not finite and an exception all end up in Problem, and a non-empty Problem
// means the default is returned.
long double TDIniFile::ReadFloatWithin(std::string_view Section, std::string_view Key, long double Default,
                                       long double Bound) {
  const std::string* Value = FindValue(Section, Key);
  if (!Value || Value->empty()) return Default;
  // A hand edit or a file cut short must not stop the program: the value is
  // reported and the caller's default stands until the next save replaces it.
  TParserMessages Messages;
  std::string Problem;
  long double Result = Default;
  try {
    Result = EvalNumber(*Value, false, &Messages, -Bound, Default, Bound);
    if (Messages.Count() > 0)
      Problem = Messages.AsText();
    else if (!std::isfinite(Result))
      Problem = "Not a finite number";
  } catch (const std::exception& E) {
    Problem = E.what();  // a fault inside a function, such as ln(-1)
  }
  if (Problem.empty()) return Result;
  ReportUnusable(Section, Key, *Value, Problem, FloatValueText(Default));
  return Default;
}

void TDIniFile::ReportUnusable(std::string_view Section, std::string_view Key, std::string_view Value,
                               std::string_view Problem, std::string_view Default) {
  // The list fills %1 to %6 by position, while the text uses them in another order; a change to
  // either must keep the numbers matched.
  Warning("The value %3 of %2 in section %1 of %4 cannot be used:\n%5\nThe default %6 is used instead.",
          {std::string(Section), std::string(Key), std::string(Value), FFileName, std::string(Problem),
           NumberArg(Default)});
}

void TDIniFile::WriteFloat(std::string_view Section, std::string_view Key, long double Value) {
  WriteString(Section, Key, FloatValueText(Value));
}

TDateTime TDIniFile::ReadDateTime(std::string_view Section, std::string_view Key, TDateTime Default) {
  const std::string* Value = FindValue(Section, Key);
  if (!Value) return 0;
  TDateTime Result = Default;
  if (Value->empty() || !ValueToDateTime(*Value, Result)) return Default;
  return Result;
}

void TDIniFile::WriteDateTime(std::string_view Section, std::string_view Key, TDateTime Value) {
  WriteString(Section, Key, DateTimeValueText(Value));
}

// Marks the memory as loaded, so later lookups see it empty instead of reading the file back, and
// as unsaved, so that the next save empties the file too.
void TDIniFile::Clear() {
  FSections.clear();
  FSections.shrink_to_fit();
  FLoaded = true;
  FSaved = false;
}

// Adds to the sections already in memory, which is why RWOptions clears them before a reload. A
// line is split at its first '=': "a=b=c" gives key "a" and value "b=c". A line without '='
// becomes a key with an empty value and is written back with the sign added.
void TDIniFile::ParseText(std::string_view Text) {
  TIniSection* Section = nullptr;
  // Positions count from 1, so the last character is at Text.size() and the loop includes it.
  size_t Pos = 1;
  while (Pos <= Text.size()) {
    const std::string Line = ReadLineAt(Text, Pos);
    if (Line.empty()) continue;
    if (Line[0] == '[') {
      std::string_view Name(Line);
      Name.remove_prefix(1);
      // The closing bracket is optional: "[Main" and "[Main]" name the same section.
      if (!Name.empty() && Name.back() == ']') Name.remove_suffix(1);
      // Appending may move the sections, so the pointer is taken anew for each heading and not
      // kept across one.
      Section = &AppendSection(Name);
      continue;
    }
    // Key lines before the first section have nowhere to go.
    if (!Section) continue;
    const size_t Equal = Line.find('=');
    TStringPair Pair;
    Pair.Key = Line.substr(0, Equal);
    if (Equal != std::string::npos) Pair.Value = Line.substr(Equal + 1);
    GrowFor(Section->Keys, Section->Keys.size() + 1);
    Section->Keys.push_back(std::move(Pair));
  }
}

void TDIniFile::Load(const std::string& FileName) {
  AssignFileName(FileName);
  // A missing file counts as loaded and saved, so merely reading settings does not create it.
  if (!FileExists(FFileName)) {
    FLoaded = true;
    FSaved = true;
    return;
  }
  std::string Text;
  // A file that exists but cannot be read leaves FLoaded as it was; when that is false, the next
  // access tries again and SaveToFile refuses to write.
  if (!ReadFileToString(FFileName, Text)) return;
  FSaved = true;
  ParseText(Text);
  FLoaded = true;
}

// One section S with a=1 becomes an empty line, "[S]" and "a=1", each ended by CR LF. The empty
// lines are for the reader only, as ParseText skips them. Keys and values go out unescaped.
std::string TDIniFile::BuildText() const {
  std::string Text = "\r\n";
  for (size_t i = 0; i < FSections.size(); ++i) {
    if (i > 0) Text += "\r\n";
    Text += '[';
    Text += FSections[i].Name;
    Text += "]\r\n";
    for (const TStringPair& Pair : FSections[i].Keys) {
      Text += Pair.Key;
      Text += '=';
      Text += Pair.Value;
      Text += "\r\n";
    }
  }
  return Text;
}

bool TDIniFile::SaveToFile(const std::string& FileName) {
  EnsureLoaded();
  // A file that exists but could not be read is not replaced by the part of
  // it that is in memory.
  if (!FLoaded) return false;
  // Comes after loading, so that the old file's content is what gets saved under a new name. The
  // object then stays with the new name, even if the write below does not happen.
  AssignFileName(FileName);
  const std::string Text = BuildText();
  // Nothing to write is no failure, whatever the state of the file.
  if (SameFileContent(FFileName, TextToUtf8(Text))) {
    FSaved = true;
    return true;
  }
  if (FileReadOnly(FFileName)) {
    // The owner's choice: said once, then the timed saves pass quietly.
    if (!FReadOnlyWarned)
      Warning("The configuration file %1 is read-only: settings will not be saved there.", {FFileName});
    FReadOnlyWarned = true;
    return false;
  }
  // Asked while the watch is still in place. On a refusal FSaved keeps its value, so unsaved
  // changes remain pending.
  if (!MayOverwriteWatchedFile(FFileName)) return false;
  // The program's own write is no change from outside: the watch starts
  // again from the new last-write time.
  UnwatchFile(FFileName);
  // A failed write leaves FSaved false, so the destructor will try again; the watch restarts
  // either way.
  FSaved = WriteStringToFile(FFileName, Text, false, 1);
  Watch();
  return FSaved;
}

// One call serves both directions, so a callback can list its settings once. On a read the current
// Value is the default and survives a missing key.
void TDIniFile::RWString(std::string_view Section, std::string_view Key, std::string& Value, bool Save) {
  if (Save)
    WriteString(Section, Key, Value);
  else
    Value = ReadString(Section, Key, Value);
}

void TDIniFile::RWStringEscaped(std::string_view Section, std::string_view Key, std::string& Value, bool Save) {
  if (Save)
    WriteString(Section, Key, EscapeText(Value, true));
  else
    Value = UnescapeText(ReadString(Section, Key, ""));
}

void TDIniFile::RWBool(std::string_view Section, std::string_view Key, bool& Value, bool Save) {
  if (Save)
    WriteBool(Section, Key, Value);
  else
    Value = ReadBool(Section, Key, Value);
}

void TDIniFile::RWNum(std::string_view Section, std::string_view Key, int32_t& Value, bool Save) {
  if (Save)
    WriteNum(Section, Key, Value);
  else
    Value = ReadNum(Section, Key, Value);
}

// A value is checked only on reading; a save writes it as it is. Since Value is also the default,
// it should be within the range beforehand, or a missing key is reported as well.
void TDIniFile::RWNumWithin(std::string_view Section, std::string_view Key, int32_t& Value, bool Save, int32_t Min,
                            int32_t Max) {
  if (Save) {
    WriteNum(Section, Key, Value);
    return;
  }
  // Read wide, so that a value beyond 32 bits does not wrap into the range.
  const int64_t Read = ReadNum64(Section, Key, Value);
  // With a range of 1..100, a stored 4294967297 is refused here; cut to 32 bits it would have
  // passed as 1.
  if (Read >= Min && Read <= Max) {
    Value = static_cast<int32_t>(Read);
    return;
  }
  ReportUnusable(Section, Key, ReadString(Section, Key, ""),
                 "Not within " + IntegerValueText(Min) + ".." + IntegerValueText(Max), IntegerValueText(Value));
}

// Goes through 64 bits so that large values are stored unsigned: 4294967295 is written as such and
// not as -1.
void TDIniFile::RWNumU(std::string_view Section, std::string_view Key, uint32_t& Value, bool Save) {
  if (Save)
    WriteNum64(Section, Key, Value);
  else
    Value = static_cast<uint32_t>(ReadNum64(Section, Key, Value));
}

void TDIniFile::RWNum64(std::string_view Section, std::string_view Key, int64_t& Value, bool Save) {
  if (Save)
    WriteNum64(Section, Key, Value);
  else
    Value = ReadNum64(Section, Key, Value);
}

void TDIniFile::RWFloat(std::string_view Section, std::string_view Key, double& Value, bool Save) {
  if (Save)
    WriteFloat(Section, Key, Value);
  else
    Value = static_cast<double>(ReadFloatWithin(Section, Key, Value, DBL_MAX));
}

void TDIniFile::RWFloat(std::string_view Section, std::string_view Key, long double& Value, bool Save) {
  if (Save)
    WriteFloat(Section, Key, Value);
  else
    Value = ReadFloat(Section, Key, Value);
}

void TDIniFile::RWDateTime(std::string_view Section, std::string_view Key, TDateTime& Value, bool Save) {
  if (Save)
    WriteDateTime(Section, Key, Value);
  else
    Value = ReadDateTime(Section, Key, Value);
}

// The key is the type's name without a leading 'T', so renaming a type loses its stored setting.
// On a read, a missing key or unknown text leaves Value unchanged.
void TDIniFile::RWEnum(std::string_view Section, const TEnumType& Type, bool Save, uint8_t& Value) {
  std::string_view Key = Type.Name;
  if (!Key.empty() && Key[0] == 'T') Key.remove_prefix(1);
  if (Save) {
    // A value without a name is written as its number: 7 in a type of three values is stored as
    // "7", which a later read ignores as outside the type.
    WriteString(Section, Key, Value < Type.Count() ? std::string(Type.Values[Value]) : IntegerValueText(Value));
    return;
  }
  const std::string* Text = FindValue(Section, Key);
  if (!Text) return;
  // Names are tried first, so a name that begins with a digit is not mistaken for an index.
  int Index = Type.IndexOf(*Text);
  // A number stands for the value of that index; one outside the type is ignored.
  if (Index < 0 && !Text->empty() && (*Text)[0] >= '0' && (*Text)[0] <= '9') {
    const int64_t N = ValueToInteger(*Text);
    if (N >= 0 && N < Type.Count()) Index = static_cast<int>(N);
  }
  if (Index >= 0) Value = static_cast<uint8_t>(Index);
}

// Default matters only when reading and Value only when saving; Result receives the text in effect
// either way.
void TDIniFile::RWStringDef(std::string_view Section, std::string_view Key, std::string& Result, bool Save,
                            std::string_view Default, std::string_view Value) {
  if (Save) {
    Result = Value;
    WriteString(Section, Key, Value);
  } else {
    Result = ReadString(Section, Key, Default);
  }
}

// The counterpart of RWStringDef for numbers: returns what was read, or the Value just written, so
// the caller can assign the result in both directions.
int32_t TDIniFile::RWNumDef(std::string_view Section, std::string_view Key, bool Save, int32_t Default, int32_t Value) {
  if (!Save) return ReadNum(Section, Key, Default);
  WriteNum(Section, Key, Value);
  return Value;
}

bool TDIniFile::RWBoolDef(std::string_view Section, std::string_view Key, bool Save, bool Default, bool Value) {
  if (!Save) return ReadBool(Section, Key, Default);
  WriteBool(Section, Key, Value);
  return Value;
}
