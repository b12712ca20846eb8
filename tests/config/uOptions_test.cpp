/*
 * Checks options described by data: a TOption gives the name, kind, default and bounds, and a
 * TParam holds the value in its text, number or float field, depending on the kind. RWParams takes
 * both as parallel lists, pairs them by position and stores or reads each one under its name in a
 * section. The tests carry every kind through storing, reading, resetting and unusable texts, then
 * check the display texts and the names taken from an enumeration. An unusable stored text is
 * replaced by some value, while the same conversion called directly throws.
 */
#include "config/uOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "config/uDIniFile.h"
#include "parser/uParserMsg.h"
#include "support/FunctionLibraries.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

constexpr const char* Section = "Test Options";

// One option of every kind, a value that is not its default and the text it
// is stored as; then stored texts that are out of range and unreadable, with
// what each reads back as.
struct KindCase {
  TOption Option;
  TParam Value;
  std::string Stored;      // "" for nothing stored
  std::string OutOfRange;  // "" when the kind has no bounds
  // Used only when the text before it is not empty; the same holds for UnreadableRead.
  TParam OutOfRangeRead;
  std::string Unreadable;
  TParam UnreadableRead;
};

// The three helpers fill one field each and leave the others empty or zero, in the order text,
// number, float.
TParam Num(int32_t N) { return {"", N, 0}; }
TParam Text(std::string T) { return {std::move(T), 0, 0}; }
TParam Float(double F) { return {"", 0, F}; }

// The rows must follow the order of the kinds, since the test checks each position. The numbers
// after the kind are default, minimum and maximum. The last text is the default for text kinds,
// but the tab-separated items for a combo, whose value is an index: 2 is stored as "Blue".
std::vector<KindCase> KindCases() {
  return {
      {{"Check", vsCheck, 1, 0, 0, ""}, Num(0), "0", "5", Num(1), "2", Num(0)},
      {{"Spin", vsSpin, 14, 0, 365, ""}, Num(100), "100", "999", Num(365), "x", Num(0)},
      {{"Float", vsFloat, 2, 0, 10, ""}, Float(2.5), "2.5", "99", Float(10), "2+", Float(2)},
      {{"Combo", vsCombo, 1, 0, 2, "Red\tGreen\tBlue"}, Num(2), "Blue", "7", Num(2), "Purple", Num(1)},
      {{"Button", vsButton, 0, 0, 0, ""}, {}, "", "", {}, "", {}},
      {{"String", vsString, 0, 0, 0, "abc"}, Text("x y"), "x y", "", {}, "", {}},
      {{"Filename", vsFilename, 0, 0, 0, "a.txt"}, Text("C:\\b.txt"), "C:\\b.txt", "", {}, "", {}},
      {{"Directory", vsDirectory, 0, 0, 0, "C:\\"}, Text("D:\\x\\"), "D:\\x\\", "", {}, "", {}},
      {{"Strings", vsStrings, 0, 0, 0, "one"}, Text("a\r\nb"), "a\\r\\nb", "", {}, "", {}},
      {{"Time", vsTime, 1000, 0, 60000, ""}, Num(1500), "1500", "-1", Num(0), "", {}},
      {{"Color", vsColor, 0x00FF8000, INT32_MIN, INT32_MAX, ""}, Num(0x123456), "1193046", "", {}, "", {}},
  };
}

// Only the field that the kind uses is compared, because the others carry no meaning. A button has
// no value, so two of them are always equal.
bool SameValue(const TOption& O, const TParam& A, const TParam& B) {
  switch (O.VisualStyle) {
    case vsFloat: return A.Float == B.Float;
    case vsButton: return true;
    case vsString:
    case vsFilename:
    case vsDirectory:
    case vsStrings: return A.Text == B.Text;
    default: return A.Num == B.Num;
  }
}

class TypedOptions : public FunctionLibrariesTest {
 protected:
  ScratchDir Dir;
  TDIniFile Ini{Dir.File("options.ini")};
  ScriptedPresenter Presenter;  // answers the warning about an unusable float
  LogCapture Log;
};

TEST_F(TypedOptions, EveryKindStoresRestoresResetsAndReadsBadValuesBack) {
  const std::vector<KindCase> Cases = KindCases();
  // vsUnknown comes right after the real kinds, so its number is their count. A new kind without a
  // row in KindCases fails here.
  ASSERT_EQ(Cases.size(), size_t(vsUnknown));
  std::vector<TOption> Options;
  std::vector<TParam> Values;
  for (const KindCase& C : Cases) {
    // This runs before the option is added, so the size is still the position of the current case.
    EXPECT_EQ(C.Option.VisualStyle, vsCheck + Options.size()) << "one case per kind, in order";
    Options.push_back(C.Option);
    Values.push_back(C.Value);
  }

  RWParams(Options, Values, true, Section, Ini);
  std::vector<TParam> Read(Options.size());
  RWParams(Options, Read, false, Section, Ini);
  for (size_t i = 0; i < Cases.size(); ++i) {
    const KindCase& C = Cases[i];
    const std::string& Name = C.Option.Name;
    EXPECT_EQ(Ini.ReadString(Section, Name, ""), C.Stored) << Name;
    // A button leaves no key behind at all, which is different from a key with an empty value.
    EXPECT_EQ(Ini.KeyExists(Section, Name), !C.Stored.empty()) << Name;
    EXPECT_TRUE(SameValue(C.Option, Read[i], C.Value)) << Name;
    // Each case holds a value other than its default, so this is false for all but the button,
    // which has nothing that could differ.
    EXPECT_EQ(IsDefaultParam(C.Option, Read[i]), C.Option.VisualStyle == vsButton) << Name;
    DefaultParam(C.Option, Read[i]);
    EXPECT_TRUE(IsDefaultParam(C.Option, Read[i])) << Name;
  }

  // A missing key reads as the default, whatever the variable held.
  Ini.EmptySection(Section);
  // Starting from the values that are not defaults shows that a missing key overwrites the
  // variable. RWString of the configuration, by contrast, would leave it alone.
  Read = Values;
  RWParams(Options, Read, false, Section, Ini);
  for (size_t i = 0; i < Cases.size(); ++i) EXPECT_TRUE(IsDefaultParam(Options[i], Read[i])) << Options[i].Name;

  for (bool OutOfRange : {true, false}) {
    for (const KindCase& C : Cases) {
      const std::string& Stored = OutOfRange ? C.OutOfRange : C.Unreadable;
      if (Stored.empty()) continue;
      Ini.WriteString(Section, C.Option.Name, Stored);
      TParam P = C.Value;
      // One option and one value are passed as lists of length 1, so the other keys are not read
      // and cannot add messages.
      RWParams({&C.Option, 1}, {&P, 1}, false, Section, Ini);
      EXPECT_TRUE(SameValue(C.Option, P, OutOfRange ? C.OutOfRangeRead : C.UnreadableRead))
          << C.Option.Name << " stored as " << Stored;
    }
  }
  // The unreadable float is reported as the configuration reports it; the
  // unreadable combo text is logged with the evaluator's message.
  EXPECT_EQ(Presenter.Shown.size(), 1u);
  EXPECT_NE(Log.Text().find("Purple"), std::string::npos) << Log.Text();
}

TEST_F(TypedOptions, AnUnknownKindIsAnError) {
  const TOption Unknown{"Bad", vsUnknown, 0, 0, 0, ""};
  TParam P;
  // Turns the outcome into a text: a call that throws nothing gives "no error" and fails the
  // comparison. Exceptions of another type pass through and fail the test.
  const auto Message = [](auto&& Call) -> std::string {
    try {
      Call();
    } catch (const EOptionError& E) {
      return E.what();
    }
    return "no error";
  };
  EXPECT_EQ(Message([&] { IsDefaultParam(Unknown, P); }), "Invalid option type.");
  EXPECT_EQ(Message([&] { DefaultParam(Unknown, P); }), "Invalid option type.");
  EXPECT_EQ(Message([&] { RWParams({&Unknown, 1}, {&P, 1}, false, Section, Ini); }), "Invalid option visual style.");
  EXPECT_EQ(Message([&] { StrToParam({"C", vsCheck, 0, 0, 0, ""}, "yes", P); }), "Invalid parameter value.");
}

TEST_F(TypedOptions, TextForms) {
  const TOption Combo{"Combo", vsCombo, 0, 0, 5, "Red\tGreen\tBlue"};
  const TOption Color{"Color", vsColor, 0, INT32_MIN, INT32_MAX, ""};
  const TOption Spin{"Spin", vsSpin, 14, 0, 365, ""};
  const TOption Check{"Check", vsCheck, 1, 0, 0, ""};
  const TOption FloatOption{"Float", vsFloat, 0, -10, 10, ""};
  struct Case {
    // A reference, so the options must be named objects that live as long as the table; a
    // temporary would be gone before the loop.
    const TOption& Option;
    TParam Value;
    bool Numeric;
    std::string Text;
  };
  // The combo has three items but a maximum of 5, so value 4 is valid without a name and is shown
  // as "4". A colour keeps red in its lowest byte, while its text puts red first: 0x00FF8000 has
  // red 00, green 80, blue FF and becomes "000080FF".
  const Case Cases[] = {
      {Check, Num(-1), false, "true"},     {Check, Num(0), false, "false"},
      {Spin, Num(42), false, "42"},        {FloatOption, Float(-0.25), false, "-0.25"},
      {Combo, Num(1), false, "Green"},     {Combo, Num(1), true, "1"},
      {Combo, Num(4), false, "4"},         {Color, Num(0x00FF8000), false, "000080FF"},
      {Color, Num(-1), false, "FFFFFFFF"},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(ParamToStr(C.Option, C.Value, C.Numeric), C.Text) << C.Option.Name;
    TParam Back;
    StrToParam(C.Option, C.Text, Back);
    EXPECT_TRUE(SameValue(C.Option, Back, C.Value)) << C.Option.Name << " " << C.Text;
  }
  // Colour texts: the program's own eight hexadecimal digits (RRGGBB after
  // the high byte, "00" first), and a number someone wrote in decimal, of
  // eight digits too.
  const std::pair<std::string_view, int32_t> ColorTexts[] = {
      {"00808080", 0x808080}, {"000080FF", 0x00FF8000}, {"0000FF00", 0x00FF00},  {"16711680", 0x0000FF},
      {"12345678", 0x4E61BC}, {"255", 0xFF0000},        {"FF0F0000", -16777201},
  };
  for (const auto& [Text, Colour] : ColorTexts) {
    TParam Read;
    // Leading "00" or a hexadecimal letter marks the eight-digit form. "12345678" has neither and
    // is decimal, 0xBC614E, which becomes 0x4E61BC once red and blue change places. "FF0F0000"
    // keeps its high byte, so the result is negative.
    StrToParam(Color, Text, Read);
    EXPECT_EQ(Read.Num, Colour) << Text;
  }
  TParam P;
  StrToParam(Spin, "2*7", P);
  EXPECT_EQ(P.Num, 14);
  StrToParam(Spin, "400", P);
  EXPECT_EQ(P.Num, 365);
  // Too large a number is brought down to the maximum, but a broken expression throws, and with
  // the evaluator's EConvertError rather than EOptionError.
  EXPECT_THROW(StrToParam(Spin, "2+", P), EConvertError);
  // A value true as any nonzero number is its default true.
  EXPECT_TRUE(IsDefaultParam(Check, Num(1)));
  EXPECT_FALSE(IsDefaultParam(Check, Num(0)));
}

TEST(TypedOptionNames, FromAnEnumerationWithoutPrefix) {
  constexpr std::string_view Names[] = {"goStartMenuIcon", "goWindowBackgroundColor"};
  const TEnumType Type{"TGlobalOption", Names};
  TOption Options[2] = {{"", vsCheck, 1, 0, 0, ""}, {"", vsColor, 0, 0, 0, ""}};
  // The lower-case prefix "go" is cut from each name. Colours also get the full 32-bit range as
  // bounds, since a colour may be negative; the 0 to 0 given above would otherwise allow only
  // black.
  InitOptionNames(Type, Options);
  EXPECT_EQ(Options[0].Name, "StartMenuIcon");
  EXPECT_EQ(Options[0].Maximum, 0);
  EXPECT_EQ(Options[1].Name, "WindowBackgroundColor");
  EXPECT_EQ(Options[1].Minimum, INT32_MIN);
  EXPECT_EQ(Options[1].Maximum, INT32_MAX);
  EXPECT_EQ(VisualStyleDisplayName(vsFilename), "Filename");
  EXPECT_EQ(VisualStyleDisplayName(vsUnknown), "Unknown");
}

}  // namespace
