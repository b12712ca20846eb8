/*
 * Moves option values between memory, the configuration and text, each time by a switch on the
 * option's visual style. The style decides which field of a TParam counts: Float for vsFloat, Text
 * for the string kinds, none for vsButton, Num for the rest. Options and params are paired by
 * position. InitOptionNames has to come before RWParams, which uses the names as configuration
 * keys. StrToParam and ParamToStr convert single values, and RWParams uses them for combos.
 */
#include "config/uOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <limits>

#include "config/uDIniFile.h"
#include "diag/uMsg.h"
#include "parser/uDParser.h"
#include "text/uStrings.h"

namespace {

// VisualStyleDisplayName indexes this by the TVisualStyle value, so the order must be that of the
// enumeration, with "vsUnknown" last.
constexpr std::array<std::string_view, 12> VisualStyleNames = {"vsCheck",   "vsSpin",   "vsFloat",    "vsCombo",
                                                               "vsButton",  "vsString", "vsFilename", "vsDirectory",
                                                               "vsStrings", "vsTime",   "vsColor",    "vsUnknown"};

constexpr std::string_view InvalidOptionType = "Invalid option type.";

// Red and blue exchanged: 0x00BBGGRR reads as RRGGBB and back.
int32_t SwapRedBlue(int32_t Colour) {
  // 0x00112233 becomes 0x00332211; the top and green bytes stay, and a second call restores the
  // value.
  const uint32_t C = static_cast<uint32_t>(Colour);
  return static_cast<int32_t>((C & 0xFF00FF00u) | ((C & 0xFFu) << 16) | ((C >> 16) & 0xFFu));
}

// The evaluator reports a value out of range as an error; here it is only
// brought inside, and what does not read at all raises the conversion error.
long double ReadBounded(const TOption& Option, std::string_view Text, bool Whole) {
  constexpr long double Wide = std::numeric_limits<long double>::max();
  TParserMessages Messages;
  // The evaluator gets the full range of the type, so a number outside the option's limits is not
  // reported: with limits 0 and 255, "300" passes here and is clamped to 255 below.
  const long double R =
      Whole ? static_cast<long double>(EvalInt64(Text, false, &Messages, INT64_MIN, Option.Default, INT64_MAX))
            : EvalNumber(Text, false, &Messages, -Wide, Option.Default, Wide);
  if (Messages.Count() > 0) throw EConvertError(Messages.AsText());
  // std::clamp needs a lower bound that is not above the upper one; with Maximum below Minimum the
  // result is Minimum.
  return std::clamp<long double>(R, Option.Minimum, std::max(Option.Minimum, Option.Maximum));
}

int32_t ReadInteger(const TOption& Option, std::string_view Text) {
  return static_cast<int32_t>(ReadBounded(Option, Text, true));
}

// The colour's own text form, eight hexadecimal digits, reads back as such.
// It starts with "00" for every colour but a system colour and clNone, which
// have letters; eight decimal digits without a leading zero are a decimal
// number someone wrote.
bool IsColorText(std::string_view Text) {
  // "00FF8000" and "FF00000F" count as colours, "12345678" as a decimal number. The cast is needed
  // because the ctype functions are undefined for negative characters.
  return Text.size() == 8 && std::all_of(Text.begin(), Text.end(), [](char C) { return std::isxdigit(uint8_t(C)); }) &&
         (Text[0] == '0' || !std::all_of(Text.begin(), Text.end(), [](char C) { return std::isdigit(uint8_t(C)); }));
}

}  // namespace

const TEnumType VisualStyleType{"TVisualStyle", VisualStyleNames};

std::string VisualStyleDisplayName(TVisualStyle Style) {
  const size_t I = std::min<size_t>(Style, vsUnknown);
  return AddSpaces(VisualStyleNames[I].substr(2));
}

void InitOptionNames(const TEnumType& Type, std::span<TOption> Options) {
  for (size_t i = 0; i < Options.size() && i < Type.Values.size(); ++i) {
    TOption& O = Options[i];
    // "wsNormal" gives "Normal". The min keeps substr from throwing on a name shorter than two
    // characters.
    O.Name = std::string(Type.Values[i].substr(std::min<size_t>(2, Type.Values[i].size())));
    if (O.VisualStyle == vsColor) {
      // A colour with its highest bit set is negative as int32_t; the full range keeps the clamps
      // on reading from altering it.
      O.Minimum = INT32_MIN;
      O.Maximum = INT32_MAX;
    }
  }
}

bool IsDefaultParam(const TOption& Option, const TParam& Param) {
  switch (Option.VisualStyle) {
    // Only checked or not counts, as a checked box may hold -1 or 1.
    case vsCheck: return (Param.Num != 0) == (Option.Default != 0);
    case vsFloat: return Param.Float == static_cast<double>(Option.Default);
    case vsButton: return true;
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: return Param.Text == Option.DefaultText;
    case vsSpin:
    case vsCombo:
    case vsTime:
    case vsColor: return Param.Num == Option.Default;
    default: throw EOptionError(std::string(InvalidOptionType));
  }
}

void DefaultParam(const TOption& Option, TParam& Param) {
  switch (Option.VisualStyle) {
    case vsCheck: Param.Num = Option.Default != 0 ? -1 : 0; break;
    case vsFloat: Param.Float = Option.Default; break;
    case vsButton: break;
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: Param.Text = Option.DefaultText; break;
    case vsSpin:
    case vsCombo:
    case vsTime:
    case vsColor: Param.Num = Option.Default; break;
    default: throw EOptionError(std::string(InvalidOptionType));
  }
}

void DefaultParams(std::span<const TOption> Options, std::span<TParam> Params) {
  for (size_t i = 0; i < Options.size() && i < Params.size(); ++i) DefaultParam(Options[i], Params[i]);
}

void RWParams(std::span<const TOption> Options, std::span<TParam> Params, bool Save, std::string_view Section,
              TDIniFile& Ini) {
  for (size_t i = 0; i < Options.size() && i < Params.size(); ++i) {
    const TOption& O = Options[i];
    TParam& P = Params[i];
    if (O.VisualStyle > vsColor) throw EOptionError("Invalid option visual style.");
    switch (O.VisualStyle) {
      case vsFloat:
        // RWFloat falls back to the variable's current value, so the default goes in first;
        // otherwise a missing key would leave the old value. The string and number kinds below do
        // the same.
        if (!Save) P.Float = O.Default;
        Ini.RWFloat(Section, O.Name, P.Float, Save);
        if (!Save) P.Float = std::clamp<double>(P.Float, O.Minimum, std::max(O.Minimum, O.Maximum));
        break;
      case vsCombo:
        if (Save) {
          // An item is stored by its text, so the entry still fits after the items are reordered;
          // a Num outside the list is stored as a number.
          Ini.WriteString(Section, O.Name, ParamToStr(O, P, false));
          break;
        }
        P.Num = O.Default;
        // Without this test a missing key would be converted as an empty text instead of keeping
        // the default.
        if (Ini.KeyExists(Section, O.Name)) {
          // An unreadable text keeps the default, and the options after it
          // are still read.
          try {
            StrToParam(O, Ini.ReadString(Section, O.Name, ""), P);
          } catch (const std::exception& E) {
            ExceptionMsg(E, &Ini);
          }
        }
        break;
      case vsButton: break;
      case vsString:
      case vsFilename:
      case vsDirectory:
        if (!Save) P.Text = O.DefaultText;
        Ini.RWString(Section, O.Name, P.Text, Save);
        break;
      case vsStrings:
        // The escaped reading empties the text for a missing key.
        if (!Save) P.Text = O.DefaultText;
        if (Save || Ini.KeyExists(Section, O.Name)) Ini.RWStringEscaped(Section, O.Name, P.Text, Save);
        break;
      default:  // vsCheck, vsSpin, vsTime, vsColor
        if (!Save) P.Num = O.Default;
        Ini.RWNum(Section, O.Name, P.Num, Save);
        if (Save) break;
        // Leaves 0 or 1: the -1 that DefaultParam sets is saved as -1 and read back as 1.
        if (O.VisualStyle == vsCheck)
          P.Num &= 1;
        else
          P.Num = std::clamp(P.Num, O.Minimum, std::max(O.Minimum, O.Maximum));
        break;
    }
  }
}

std::vector<std::string> ComboItems(const TOption& Option) {
  std::vector<std::string> Items;
  if (Option.DefaultText.empty()) return Items;
  size_t Pos = 0;
  // The <= lets a trailing TAB yield its empty last item: "A", TAB, "B", TAB gives three items.
  while (Pos <= Option.DefaultText.size()) {
    const size_t Tab = Option.DefaultText.find('\t', Pos);
    const size_t End = Tab == std::string::npos ? Option.DefaultText.size() : Tab;
    Items.emplace_back(Option.DefaultText.substr(Pos, End - Pos));
    Pos = End + 1;
  }
  return Items;
}

std::string ParamToStr(const TOption& Option, const TParam& Param, bool Numeric) {
  switch (Option.VisualStyle) {
    case vsCheck: return Param.Num != 0 ? "true" : "false";
    case vsSpin:
    case vsTime: return std::to_string(Param.Num);
    case vsFloat: return FloatValueText(Param.Float);
    case vsCombo: {
      if (!Numeric) {
        const std::vector<std::string> Items = ComboItems(Option);
        if (Param.Num >= 0 && static_cast<size_t>(Param.Num) < Items.size()) return Items[Param.Num];
      }
      return std::to_string(Param.Num);
    }
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: return Param.Text;
    case vsColor: {
      // Room for eight digits and the terminator. Num 0x000080FF, red 255 and green 128, gives
      // "00FF8000".
      char Text[9];
      std::snprintf(Text, sizeof Text, "%08X", static_cast<unsigned>(SwapRedBlue(Param.Num)));
      return Text;
    }
    default: return {};
  }
}

// A refused text throws before Param is assigned, so the old value stays; RWParams relies on this
// to keep a combo's default.
void StrToParam(const TOption& Option, std::string_view Text, TParam& Param) {
  switch (Option.VisualStyle) {
    case vsCheck:
      if (Text == "false")
        Param.Num = 0;
      else if (Text == "true")
        Param.Num = -1;
      else
        throw EOptionError("Invalid parameter value.");
      break;
    case vsSpin:
    case vsTime: Param.Num = ReadInteger(Option, Text); break;
    case vsFloat: Param.Float = static_cast<double>(ReadBounded(Option, Text, false)); break;
    case vsCombo: {
      const std::vector<std::string> Items = ComboItems(Option);
      const auto It = std::find(Items.begin(), Items.end(), Text);
      // An item's text wins over a number: with the items "10" and "20", the text "10" selects
      // index 0. Of equal items the first is taken.
      Param.Num = It != Items.end() ? static_cast<int32_t>(It - Items.begin()) : ReadInteger(Option, Text);
      break;
    }
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: Param.Text = Text; break;
    case vsColor:
      // Both forms hold red above blue, so both are swapped: "255" is pure blue and becomes
      // 0x00FF0000. Eight hexadecimal digits fit 32 bits, so stoul cannot go out of range.
      Param.Num = SwapRedBlue(IsColorText(Text) ? static_cast<int32_t>(std::stoul(std::string(Text), nullptr, 16))
                                                : ReadInteger(Option, Text));
      break;
    default: break;
  }
}
