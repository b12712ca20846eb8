#pragma once
// Typed option tables: each TOption describes one setting (its key, editor
// kind, default and bounds); a parallel array of TParam holds the values.
// From one table the values are stored, restored, reset and edited
// (windows/fOptions).
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/uEnumType.h"

class TDIniFile;

enum TVisualStyle : uint8_t {
  vsCheck,
  vsSpin,
  vsFloat,
  vsCombo,
  vsButton,
  vsString,
  vsFilename,
  vsDirectory,
  vsStrings,
  vsTime,
  vsColor,
  vsUnknown,
};
extern const TEnumType VisualStyleType;
// "Check", "Spin" ... "Color", "Unknown": the name without "vs", words apart.
std::string VisualStyleDisplayName(TVisualStyle Style);

struct TOption {
  std::string Name;  // configuration key, label and control name
  TVisualStyle VisualStyle = vsUnknown;
  int32_t Default = 0;  // vsCheck: nonzero is true; vsCombo: item number
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  std::string DefaultText;  // text kinds; vsCombo: its items, TAB-separated
};

struct TParam {
  std::string Text;  // vsString, vsFilename, vsDirectory, vsStrings
  int32_t Num = 0;   // vsCheck, vsSpin, vsCombo, vsTime, vsColor
  double Float = 0;  // vsFloat
};

// An option table used with a kind it cannot have.
class EOptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Names the options after the values of Type without their two-letter
// prefix; colour options get the whole 32-bit range.
void InitOptionNames(const TEnumType& Type, std::span<TOption> Options);

bool IsDefaultParam(const TOption& Option, const TParam& Param);
void DefaultParam(const TOption& Option, TParam& Param);
void DefaultParams(std::span<const TOption> Options, std::span<TParam> Params);
// Stores or restores every value under its option's name in Section. Every
// loaded value starts from its default: a missing key keeps it, a number
// outside the bounds is brought inside.
void RWParams(std::span<const TOption> Options, std::span<TParam> Params, bool Save, std::string_view Section,
              TDIniFile& Ini);

// The items of a vsCombo option.
std::vector<std::string> ComboItems(const TOption& Option);
// The text forms of a value. Numeric gives a combo's number instead of its item.
std::string ParamToStr(const TOption& Option, const TParam& Param, bool Numeric);
// Raises EOptionError for a boolean text other than "false" and "true", and
// the evaluator's EConvertError for a number text it rejects.
void StrToParam(const TOption& Option, std::string_view Text, TParam& Param);
