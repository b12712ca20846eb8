#pragma once
// The configuration file: every persistent setting of the program, kept in
// memory as sections of key/value texts and moved in and out by the read/write
// callbacks that modules register. Section and key names are compared exactly
// (case-sensitive, no trimming); the first match wins.
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/uDFile.h"
#include "config/uEnumType.h"
#include "platform/uClock.h"

// A key and its value; also a dictionary entry.
struct TStringPair {
  std::string Key;
  std::string Value;
};
using TKeys = std::vector<TStringPair>;

struct TIniSection {
  std::string Name;
  TKeys Keys;
};

class TDIniFile : public TDFile {
 public:
  // Nothing is read until the first access.
  explicit TDIniFile(const std::string& FileName);
  // Writes pending changes (without calling the callbacks).
  ~TDIniFile() override;

  // Not Save: empties the memory and lets every callback read again.
  // Save: lets every callback write, then saves the file.
  void RWOptions(bool Save) override;

  // Calls Callback at once with Save false and keeps it.
  void RegisterRW(const TRWOptions& Callback);
  // Calls Callback at once with Save true and forgets its first registration.
  void UnregisterRW(const TRWOptions& Callback);

  bool Loaded() const { return FLoaded; }
  bool Saved() const { return FSaved; }
  int SectionCount();
  const std::vector<TIniSection>& Sections();

  int FindSection(std::string_view Name);
  int FindKey(int SectionIndex, std::string_view Key);
  bool KeyExists(std::string_view Section, std::string_view Key);
  void AddSection(std::string_view Name);
  void EmptySection(std::string_view Name);
  void DeleteKey(std::string_view Section, std::string_view Key);

  std::string ReadString(std::string_view Section, std::string_view Key, std::string_view Default);
  void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  int32_t ReadNum(std::string_view Section, std::string_view Key, int32_t Default);
  void WriteNum(std::string_view Section, std::string_view Key, int32_t Value);
  int64_t ReadNum64(std::string_view Section, std::string_view Key, int64_t Default);
  void WriteNum64(std::string_view Section, std::string_view Key, int64_t Value);
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default);
  void WriteBool(std::string_view Section, std::string_view Key, bool Value);
  // Evaluated as an expression. A value the evaluator rejects, or one that is
  // no finite number, is reported with the evaluator's message and read as
  // the default.
  long double ReadFloat(std::string_view Section, std::string_view Key, long double Default);
  void WriteFloat(std::string_view Section, std::string_view Key, long double Value);
  // A missing key gives 0, an empty value the default.
  TDateTime ReadDateTime(std::string_view Section, std::string_view Key, TDateTime Default);
  void WriteDateTime(std::string_view Section, std::string_view Key, TDateTime Value);

  // Frees all sections; the memory then counts as loaded and changed.
  void Clear();
  // Appends the content of the file (FileName when empty) to the memory.
  void Load(const std::string& FileName = {});
  // Writes the memory to the file when its content differs; false when it
  // was not written. A read-only file is left alone (with one warning per
  // object), and a change by another program not asked about yet is asked
  // about first (MayOverwriteWatchedFile).
  bool SaveToFile(const std::string& FileName);
  bool Save() { return SaveToFile(FFileName); }

  // Read or write: Save writes the variable, otherwise the variable is read
  // with its current value as the default.
  void RWString(std::string_view Section, std::string_view Key, std::string& Value, bool Save);
  // Escaped text; a missing key empties the variable.
  void RWStringEscaped(std::string_view Section, std::string_view Key, std::string& Value, bool Save);
  void RWBool(std::string_view Section, std::string_view Key, bool& Value, bool Save);
  // A boolean of the all-ones kind: true is read as all bits set.
  template <std::integral T>
  void RWBoolAll(std::string_view Section, std::string_view Key, T& Value, bool Save) {
    bool B = Value != 0;
    RWBool(Section, Key, B, Save);
    if (!Save) Value = B ? static_cast<T>(~T(0)) : T(0);
  }
  void RWNum(std::string_view Section, std::string_view Key, int32_t& Value, bool Save);
  // RWNum for a variable the caller can use only within [Min, Max]: a stored
  // value outside is reported and read as the default.
  void RWNumWithin(std::string_view Section, std::string_view Key, int32_t& Value, bool Save, int32_t Min, int32_t Max);
  void RWNumU(std::string_view Section, std::string_view Key, uint32_t& Value, bool Save);
  void RWNum64(std::string_view Section, std::string_view Key, int64_t& Value, bool Save);
  // Read as ReadFloat; the double variant also takes a value beyond the
  // double range as unusable.
  void RWFloat(std::string_view Section, std::string_view Key, double& Value, bool Save);
  void RWFloat(std::string_view Section, std::string_view Key, long double& Value, bool Save);
  void RWDateTime(std::string_view Section, std::string_view Key, TDateTime& Value, bool Save);
  // The key is the type's name without its leading "T". A text that names no
  // value and is no valid index leaves the variable unchanged.
  void RWEnum(std::string_view Section, const TEnumType& Type, bool Save, uint8_t& Value);
  template <class E>
  requires std::is_enum_v<E>
  void RWEnum(std::string_view Section, const TEnumType& Type, bool Save, E& Value) {
    uint8_t V = static_cast<uint8_t>(Value);
    RWEnum(Section, Type, Save, V);
    if (!Save) Value = static_cast<E>(V);
  }
  void RWStringDef(std::string_view Section, std::string_view Key, std::string& Result, bool Save,
                   std::string_view Default, std::string_view Value);
  int32_t RWNumDef(std::string_view Section, std::string_view Key, bool Save, int32_t Default, int32_t Value);
  bool RWBoolDef(std::string_view Section, std::string_view Key, bool Save, bool Default, bool Value);
  // Windows and controls are read and written by the window toolkit
  // (toolkit/uIniWindows: RWFormPos, RWComboBox, RWCheckBox).

 private:
  void EnsureLoaded();
  void AssignFileName(const std::string& Name);
  // The value of an existing key, or null.
  const std::string* FindValue(std::string_view Section, std::string_view Key);
  void ParseText(std::string_view Text);
  std::string BuildText() const;
  TIniSection& AppendSection(std::string_view Name);
  // ReadFloat with the values beyond ±Bound taken as unusable.
  long double ReadFloatWithin(std::string_view Section, std::string_view Key, long double Default, long double Bound);
  // Says through the message functions that the stored Value cannot be used
  // (Problem) and that the default, a number, stands instead.
  void ReportUnusable(std::string_view Section, std::string_view Key, std::string_view Value, std::string_view Problem,
                      std::string_view Default);

  bool FLoaded = false;
  bool FSaved = true;
  bool FReadOnlyWarned = false;
  std::vector<TIniSection> FSections;
  std::vector<TRWOptions> Callbacks;
};

// The program's configuration, from CommonCreate to the end of CommonFree.
extern TDIniFile* MainIni;

// The texts of the value encodings.
std::string IntegerValueText(int64_t Value);
// Commas removed, blanks, TABs and signs read, then the digits; 0 without digits.
int64_t ValueToInteger(std::string_view Text);
// Plain decimal with "." and the fraction digits that matter: 2, 1.5, -0.25.
std::string FloatValueText(long double Value);
// "2024-03-05 07:08:09.5"; 0 gives "".
std::string DateTimeValueText(TDateTime Value);
// "YYYY-MM-DD[ hh:mm[:ss[.fff]]]"; false when the text is no such date.
bool ValueToDateTime(std::string_view Text, TDateTime& Value);
