/*
 * Checks the configuration file from its bytes up to typed values. Text is parsed into an ordered
 * list of sections and keys, lookups take the first exact match in it, and saving writes that list
 * back in one fixed shape. The typed operations sit on top: a flag chooses between storing a
 * variable as text and reading it back, and the tests look at the stored text as well as the value
 * returned. Changes stay in memory until Save or the destructor, so several tests use an inner
 * block to force the last write.
 */
#include "config/uDIniFile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "parser/uFunctions.h"
#include "support/ScratchDir.h"
#include "support/ScriptedPresenter.h"

namespace {

// The mark decides the decoding: with it the bytes are read as UTF-8, without it as ANSI. Saved
// files begin with it.
const std::string Bom = "\xEF\xBB\xBF";

// The memory as lines: "[Name]" for a section, then "Key=Value" for its keys.
std::string Dump(TDIniFile& Ini) {
  // It walks the list itself instead of looking names up, so duplicates that ReadString cannot
  // reach still appear. A key without an equal sign shows as "Alone=", the same as a key with an
  // empty value.
  std::string Text;
  for (const TIniSection& S : Ini.Sections()) {
    Text += "[" + S.Name + "]\n";
    for (const TStringPair& P : S.Keys) Text += P.Key + "=" + P.Value + "\n";
  }
  return Text;
}

TEST(TDIniFile, ReadsSectionsKeysAndValuesExactlyAsWritten) {
  struct Case {
    const char* What;
    std::string File;
    std::string Memory;
  };
  // Nothing is trimmed or merged: "A = 1" becomes the key "A " with the value " 1". In "[a]b]"
  // only the outer brackets go, which leaves the name "a]b", and Dump puts them back.
  const Case Cases[] = {
      {"blanks around the equal sign stay", "[S]\r\nA = 1\r\n", "[S]\nA = 1\n"},
      {"duplicates stay in memory", "[S]\r\nK=1\r\nK=2\r\n[S]\r\nK=3\r\n", "[S]\nK=1\nK=2\n[S]\nK=3\n"},
      {"names differing in case are different", "[s]\nk=lower\n[S]\nK=upper\n", "[s]\nk=lower\n[S]\nK=upper\n"},
      {"a comment before any section is dropped", ";comment\r\n", ""},
      {"a key line before any section is dropped", "K=1\n[S]\nL=2\n", "[S]\nL=2\n"},
      {"a comment inside a section is a key", "[S]\n;x\n", "[S]\n;x=\n"},
      {"only the first equal sign splits", "[S]\nK=a=b\n", "[S]\nK=a=b\n"},
      {"a line without equal sign is a key", "[S]\nAlone\n", "[S]\nAlone=\n"},
      {"a section without closing bracket", "[Main\nX=1\n", "[Main]\nX=1\n"},
      {"only the last bracket is removed", "[a]b]\n", "[a]b]\n"},
      {"CR line ends", "[S]\rA=1\rB=2", "[S]\nA=1\nB=2\n"},
      {"LF line ends", "[S]\nA=1\nB=2\n", "[S]\nA=1\nB=2\n"},
      {"CR LF line ends and empty lines", "\r\n\r\n[S]\r\n\r\nA=1\r\n\r\n[T]\r\n", "[S]\nA=1\n[T]\n"},
      {"mixed line ends", "[S]\r\nA=1\rB=2\nC=3", "[S]\nA=1\nB=2\nC=3\n"},
      {"UTF-8 with its mark becomes ANSI", Bom + "[S]\r\nK=caf\xC3\xA9\r\n", "[S]\nK=caf\xE9\n"},
      {"without mark the text is ANSI", "[S]\r\nK=caf\xE9\r\n", "[S]\nK=caf\xE9\n"},
  };
  ScratchDir Dir;
  for (const Case& C : Cases) {
    TDIniFile Ini(Dir.Write("t.ini", C.File));
    EXPECT_EQ(Dump(Ini), C.Memory) << C.What;
  }
}

TEST(TDIniFile, FindsTheFirstExactMatch) {
  ScratchDir Dir;
  TDIniFile Ini(Dir.Write("t.ini", "[S]\nA = 1\nK=1\nK=2\n[S]\nX=3\n[s]\nk=lower\n"));
  // The key in the file is "A " with its blank, so "A" is missing and the value of "A " starts
  // with a blank.
  EXPECT_EQ(Ini.ReadString("S", "A", "missing"), "missing");
  EXPECT_EQ(Ini.ReadString("S", "A ", "missing"), " 1");
  EXPECT_EQ(Ini.ReadString("S", "K", ""), "1");
  // The second section of the same name is not reachable.
  EXPECT_FALSE(Ini.KeyExists("S", "X"));
  EXPECT_EQ(Ini.ReadString("s", "k", ""), "lower");
  EXPECT_FALSE(Ini.KeyExists("S", "k"));
  // Indexes count duplicates: S, S, s gives 2 for the last. FindKey accepts the -1 of a failed
  // FindSection and answers -1, so the two calls can be chained without a check between them.
  EXPECT_EQ(Ini.FindSection("s"), 2);
  EXPECT_EQ(Ini.FindKey(-1, "K"), -1);

  // Writing uses the same first match as reading, so K=1 is replaced and the duplicate K=2 stays
  // behind it.
  Ini.WriteString("S", "K", "new");
  EXPECT_EQ(Dump(Ini), "[S]\nA = 1\nK=new\nK=2\n[S]\nX=3\n[s]\nk=lower\n");
}

TEST(TDIniFile, WritesTheFileInItsOwnShape) {
  struct Case {
    const char* What;
    std::string Before;
    std::string After;  // after the byte-order mark
  };
  const Case Cases[] = {
      {"nothing but a comment", ";comment\n", "\r\n"},
      {"values with an equal sign and comments inside a section", "[S]\nK=a=b\n;x\n", "\r\n[S]\r\nK=a=b\r\n;x=\r\n"},
      {"an empty line between sections, none after the last", "[A]\nk=v\n[B]\n[C]\nx=1\n",
       "\r\n[A]\r\nk=v\r\n\r\n[B]\r\n\r\n[C]\r\nx=1\r\n"},
      {"ANSI is written as UTF-8", "[S]\nK=caf\xE9\n", "\r\n[S]\r\nK=caf\xC3\xA9\r\n"},
  };
  ScratchDir Dir;
  for (const Case& C : Cases) {
    std::string Name = Dir.Write("t.ini", C.Before);
    TDIniFile Ini(Name);
    // No value was set, yet the file is rewritten, because its old text differs from the shape
    // that saving produces. Opening and saving a hand-written file thus normalizes its line ends,
    // empty lines and encoding.
    EXPECT_TRUE(Ini.Save()) << C.What;
    EXPECT_EQ(ScratchDir::Read(Name), Bom + C.After) << C.What;
  }
}

TEST(TDIniFile, AMissingFileReadsEmptyAndIsCreatedByTheFirstSave) {
  ScratchDir Dir;
  std::string Name = Dir.File("new.ini");
  {
    TDIniFile Ini(Name);
    EXPECT_EQ(Ini.ReadString("S", "K", "default"), "default");
    // A missing file counts as saved, since nothing is pending, and merely reading from it creates
    // nothing on disk.
    EXPECT_TRUE(Ini.Saved());
    EXPECT_FALSE(std::filesystem::exists(Name));
    Ini.WriteString("S", "K", "v");
    EXPECT_FALSE(Ini.Saved());
    // This appends a second, empty S behind the first. WriteString then creates T by itself, and
    // DeleteKey takes K from the first S but leaves its header, so both empty sections reach the
    // file.
    Ini.AddSection("S");  // no duplicate check
    Ini.WriteString("T", "K", "w");
    Ini.DeleteKey("S", "K");
    // Destroying writes what is pending.
  }
  EXPECT_EQ(ScratchDir::Read(Name), Bom + "\r\n[S]\r\n\r\n[S]\r\n\r\n[T]\r\nK=w\r\n");
}

TEST(TDIniFile, SavingWithoutChangeLeavesTheFileAlone) {
  ScratchDir Dir;
  std::string Name = Dir.File("t.ini");
  {
    TDIniFile First(Name);
    First.WriteString("S", "K", "v");
    ASSERT_TRUE(First.Save());
    EXPECT_TRUE(First.Saved());
  }
  // Put the time back (before the file is watched): a second write would
  // move it to now.
  auto Past = std::filesystem::last_write_time(Name) - std::chrono::hours(1);
  std::filesystem::last_write_time(Name, Past);
  TDIniFile Ini(Name);
  ASSERT_TRUE(Ini.Save());
  // Writing an equal value still marks the configuration unsaved. It is Save that finds the
  // resulting text unchanged and leaves the file alone, so Saved() false does not mean that the
  // disk will be touched.
  Ini.WriteString("S", "K", "v");
  EXPECT_FALSE(Ini.Saved());
  ASSERT_TRUE(Ini.Save());
  EXPECT_EQ(std::filesystem::last_write_time(Name), Past);
  Ini.WriteString("S", "K", "changed");
  ASSERT_TRUE(Ini.Save());
  EXPECT_NE(std::filesystem::last_write_time(Name), Past);
}

TEST(TDIniFile, ArraysGrowByDoublingFromEight) {
  ScratchDir Dir;
  TDIniFile Ini(Dir.File("t.ini"));
  Ini.WriteString("S", "K0", "v");
  EXPECT_EQ(Ini.Sections().capacity(), 8u);
  EXPECT_EQ(Ini.Sections()[0].Keys.capacity(), 8u);
  // Together with K0 this makes nine keys, and S with T1 to T8 makes nine sections. The ninth
  // entry no longer fits into eight places, so each array doubles to 16.
  for (int i = 1; i < 9; ++i) Ini.WriteString("S", "K" + std::to_string(i), "v");
  for (int i = 1; i < 9; ++i) Ini.AddSection("T" + std::to_string(i));
  EXPECT_EQ(Ini.Sections().capacity(), 16u);
  EXPECT_EQ(Ini.Sections()[0].Keys.capacity(), 16u);
}

// Typed operations on one configuration in memory: what each writes and what
// it reads back.
class TypedValues : public ::testing::Test {
 protected:
  // Floating-point values are read by the evaluator, whose operators are functions.
  void SetUp() override { StartFunctions(); }

  ScratchDir Dir;
  // Ini is declared after Dir because it takes its path from there. It is also destroyed first, so
  // its final write still finds the folder.
  TDIniFile Ini{Dir.File("typed.ini")};

  // Reads the stored text without any conversion. The marker default keeps an absent key apart
  // from a key whose value is empty.
  std::string Raw(const char* Key) { return Ini.ReadString("V", Key, "<missing>"); }
  void Set(const char* Key, const std::string& Text) { Ini.WriteString("V", Key, Text); }
};

TEST_F(TypedValues, IntegersAndBooleans) {
  int32_t N = -123;
  Ini.RWNum("V", "N", N, true);
  // This lies above the signed 32-bit maximum of 2147483647; handled as a signed number it would
  // be stored as -294967296.
  uint32_t U = 4000000000u;
  Ini.RWNumU("V", "U", U, true);
  int64_t L = -9000000000000LL;
  Ini.RWNum64("V", "L", L, true);
  bool B = true, F = false;
  Ini.RWBool("V", "B", B, true);
  Ini.RWBool("V", "F", F, true);
  EXPECT_EQ(Raw("N"), "-123");
  EXPECT_EQ(Raw("U"), "4000000000");
  EXPECT_EQ(Raw("L"), "-9000000000000");
  EXPECT_EQ(Raw("B"), "1");
  EXPECT_EQ(Raw("F"), "0");
  // Each variable gets a value other than the stored one, so a read that did nothing would fail
  // the checks below.
  N = 0, U = 0, L = 0, B = false, F = true;
  Ini.RWNum("V", "N", N, false);
  Ini.RWNumU("V", "U", U, false);
  Ini.RWNum64("V", "L", L, false);
  Ini.RWBool("V", "B", B, false);
  Ini.RWBool("V", "F", F, false);
  EXPECT_EQ(N, -123);
  EXPECT_EQ(U, 4000000000u);
  EXPECT_EQ(L, -9000000000000LL);
  EXPECT_TRUE(B);
  EXPECT_FALSE(F);

  struct Case {
    std::string Text;
    int64_t Number;  // read with the default 77
    bool Bool;       // read with the default true
  };
  // Commas are dropped, two minus signs cancel out, and reading stops at the first character that
  // is no digit, so "12abc" gives 12. Only an empty text yields the default 77; "x" has no digits
  // and gives 0.
  const Case Cases[] = {
      {"1,234", 1234, true}, {"--5", 5, true},
      {"-5", -5, true},      {"x", 0, false},
      {"", 77, true},        {" \t+7", 7, true},
      {"12abc", 12, true},   {"2", 2, true},
      {"0", 0, false},       {"1,000,000,000,000", 1000000000000, true},
  };
  for (const Case& C : Cases) {
    Set("T", C.Text);
    EXPECT_EQ(Ini.ReadNum64("V", "T", 77), C.Number) << C.Text;
    // The 32-bit read keeps the low 32 bits instead of stopping at a limit: 1000000000000 comes
    // back as -727379968, which is what the cast produces.
    EXPECT_EQ(Ini.ReadNum("V", "T", 77), static_cast<int32_t>(C.Number)) << C.Text;
    EXPECT_EQ(Ini.ReadBool("V", "T", true), C.Bool) << C.Text;
  }
  EXPECT_EQ(Ini.ReadNum("V", "missing", 77), 77);

  int32_t AllOnes = 0;
  Set("T", "2");
  // Here true means all bits set: any nonzero text is read as -1, and -1 is written back as plain
  // "1".
  Ini.RWBoolAll("V", "T", AllOnes, false);
  EXPECT_EQ(AllOnes, -1);
  Ini.RWBoolAll("V", "T", AllOnes, true);
  EXPECT_EQ(Raw("T"), "1");
}

TEST_F(TypedValues, FloatingPoint) {
  struct Case {
    double Value;
    std::string Text;
  };
  // Values are stored with the digits needed to read them back exactly and without an exponent, so
  // 1e300 is written out in full.
  const Case Cases[] = {
      {2, "2"},
      {1.5, "1.5"},
      {0.1, "0.1"},
      {-2.75, "-2.75"},
      {0, "0"},
      {1e300,
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704"
       "443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945"
       "081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
  };
  for (const Case& C : Cases) {
    double V = C.Value;
    Ini.RWFloat("V", "D", V, true);
    EXPECT_EQ(Raw("D"), C.Text);
    V = 12345;
    Ini.RWFloat("V", "D", V, false);
    EXPECT_EQ(V, C.Value) << C.Text;
  }
  long double E = 0.1L;
  Ini.RWFloat("V", "E", E, true);
  EXPECT_EQ(Raw("E"), "0.1");
  E = 0;
  Ini.RWFloat("V", "E", E, false);
  EXPECT_EQ(E, 0.1L);

  // Read as an expression; an empty value gives the default.
  Set("D", "2*3+0.5");
  // The text goes through the evaluator: 2*3 is 6, plus 0.5 is 6.5. That is why the fixture starts
  // the functions before each test.
  EXPECT_EQ(Ini.ReadFloat("V", "D", 1), 6.5L);
  Set("D", "");
  EXPECT_EQ(Ini.ReadFloat("V", "D", 1.25L), 1.25L);
  EXPECT_EQ(Ini.ReadFloat("V", "missing", 1.25L), 1.25L);
}

TEST_F(TypedValues, AnUnusableFloatIsReportedOnceAndReadAsTheDefault) {
  // The last is beyond what a double holds.
  for (const std::string Text : {"2*(", "1+", "NaN", "2 3", "1/0", "ln(-1)", "1e400"}) {
    Set("D", Text);
    ScriptedPresenter Presenter;
    // The variable's current value acts as the default, so after an unusable text it must still be
    // 2.5, and the message must name that same number.
    double V = 2.5;
    Ini.RWFloat("V", "D", V, false);
    EXPECT_EQ(V, 2.5) << Text;
    ASSERT_EQ(Presenter.Shown.size(), 1u) << Text;
    const std::string& Shown = Presenter.Shown[0];
    EXPECT_EQ(Presenter.ShownRecords[0].Level, mlWarning);
    // The blank after 2.5 is part of the search, so a longer number such as 2.53 would not pass.
    for (const std::string& Part : std::vector<std::string>{"'V'", "'D'", "'" + Text + "'", "default 2.5 "})
      EXPECT_NE(Shown.find(Part), std::string::npos) << Part << " in " << Shown;
  }
  // The extended variant holds what a double cannot.
  Set("D", "1e400");
  // This needs a long double with a wider range than double. The same text was refused above only
  // because the result had to fit into a double.
  EXPECT_GT(Ini.ReadFloat("V", "D", 1), 1e399L);
}

TEST_F(TypedValues, DateTimes) {
  struct Case {
    TDateTimeParts Parts;
    std::string Text;
  };
  // Milliseconds lose their trailing zeros: 500 is written ".5", 990 ".99", and 0 leaves out the
  // point as well.
  const Case Cases[] = {
      {{2024, 3, 5, 7, 8, 9, 500}, "2024-03-05 07:08:09.5"},
      {{2024, 3, 5, 7, 8, 9, 123}, "2024-03-05 07:08:09.123"},
      {{2024, 3, 5, 7, 8, 9, 0}, "2024-03-05 07:08:09"},
      {{1999, 12, 31, 23, 59, 59, 990}, "1999-12-31 23:59:59.99"},
      {{1850, 6, 1, 18, 0, 0, 0}, "1850-06-01 18:00:00"},
  };
  for (const Case& C : Cases) {
    TDateTime T = EncodeDateTime(C.Parts);
    Ini.RWDateTime("V", "T", T, true);
    EXPECT_EQ(Raw("T"), C.Text);
    T = 1;
    Ini.RWDateTime("V", "T", T, false);
    // The decoded parts are compared rather than the raw number, so what counts is that each field
    // survives down to the millisecond.
    EXPECT_EQ(DecodeDateTime(T), C.Parts) << C.Text;
  }
  // 0 is written empty, and an empty value reads as the default.
  TDateTime T = 0;
  Ini.RWDateTime("V", "T", T, true);
  EXPECT_EQ(Raw("T"), "");
  // An empty value and a missing key differ: the first gives the caller's default, the second
  // gives 0 whatever the default is. A stored 0 therefore reads back as 42.5 here.
  EXPECT_EQ(Ini.ReadDateTime("V", "T", 42.5), 42.5);
  // A missing key reads as 0.
  EXPECT_EQ(Ini.ReadDateTime("V", "missing", 42.5), 0);
  // A date alone, and a text that is no date.
  Set("T", "2024-03-05");
  EXPECT_EQ(Ini.ReadDateTime("V", "T", 1), EncodeDateTime({2024, 3, 5, 0, 0, 0, 0}));
  // A text is taken whole or not at all. Month 13, an hour without minutes and a stray last letter
  // each give the default, even where the front part is a valid date.
  for (const char* Bad : {"yesterday", "2024-13-01 00:00:00", "2024-03-05 7", "2024-03-05 07:08:09x"}) {
    Set("T", Bad);
    EXPECT_EQ(Ini.ReadDateTime("V", "T", 42.5), 42.5) << Bad;
  }
}

TEST_F(TypedValues, StringsAndEscapedStrings) {
  std::string S = " as is = \\t ";
  // RWString changes nothing: the outer blanks, the equal sign and the two characters backslash
  // and t are stored as they are.
  Ini.RWString("V", "S", S, true);
  EXPECT_EQ(Raw("S"), " as is = \\t ");
  S = "default";
  Ini.RWString("V", "missing", S, false);
  EXPECT_EQ(S, "default");

  std::string E = "a\tb\\c\r\n\x07\x1B caf\xE9";
  // Line ends would split the value over several lines of the file, so control characters become
  // backslash codes. The backslash itself is doubled, which lets reading tell a real one from a
  // code; the byte E9 needs no code.
  Ini.RWStringEscaped("V", "E", E, true);
  EXPECT_EQ(Raw("E"), "a\\tb\\\\c\\r\\n\\a\\e caf\xE9");
  E.clear();
  Ini.RWStringEscaped("V", "E", E, false);
  EXPECT_EQ(E, "a\tb\\c\r\n\x07\x1B caf\xE9");
  // Unlike RWString, which leaves the variable alone when the key is missing, the escaped variant
  // empties it.
  Ini.RWStringEscaped("V", "missing", E, false);
  EXPECT_EQ(E, "");
}

enum TSample : uint8_t { saFirst, saSecond, saThird };
// The names must stand in the order of the enumeration's values, because a value's number is its
// index here: 2 is saThird.
constexpr std::array<std::string_view, 3> SampleNames{"saFirst", "saSecond", "saThird"};
constexpr TEnumType SampleType{"TSample", SampleNames};

TEST_F(TypedValues, Enumerations) {
  TSample V = saThird;
  Ini.RWEnum("V", SampleType, true, V);
  // The key is not passed in: it is the type's name without the leading T, so TSample is stored
  // under "Sample".
  EXPECT_EQ(Raw("Sample"), "saThird");
  V = saFirst;
  Ini.RWEnum("V", SampleType, false, V);
  EXPECT_EQ(V, saThird);

  struct Case {
    std::string Text;
    TSample Read;  // from saSecond
  };
  // A stored text may be an exact name or a number from 0 to 2, where "0,0" loses its comma and
  // counts as 0. Anything else, such as "3", "-1" or a name in other case, keeps the variable's
  // value.
  const Case Cases[] = {
      {"saFirst", saFirst}, {"2", saThird},  {"0,0", saFirst},      {"bogus", saSecond},
      {"", saSecond},       {"3", saSecond}, {"SAFIRST", saSecond}, {"-1", saSecond},
  };
  for (const Case& C : Cases) {
    Set("Sample", C.Text);
    TSample R = saSecond;
    Ini.RWEnum("V", SampleType, false, R);
    EXPECT_EQ(R, C.Read) << C.Text;
  }
  Ini.DeleteKey("V", "Sample");
  V = saSecond;
  Ini.RWEnum("V", SampleType, false, V);
  EXPECT_EQ(V, saSecond);
}

TEST_F(TypedValues, OperationsWithDefaults) {
  std::string R;
  // The last two arguments are the default and the value to store. Reading a missing key gives
  // "def"; saving stores "value" and returns it in R too.
  Ini.RWStringDef("V", "S", R, false, "def", "value");
  EXPECT_EQ(R, "def");
  Ini.RWStringDef("V", "S", R, true, "def", "value");
  EXPECT_EQ(R, "value");
  EXPECT_EQ(Raw("S"), "value");

  EXPECT_EQ(Ini.RWNumDef("V", "N", false, 5, 9), 5);
  EXPECT_EQ(Ini.RWNumDef("V", "N", true, 5, 9), 9);
  EXPECT_EQ(Raw("N"), "9");
  // The stored 9 wins over both arguments: the default 5 is for a missing key, and the value 0 is
  // ignored when reading.
  EXPECT_EQ(Ini.RWNumDef("V", "N", false, 5, 0), 9);

  EXPECT_TRUE(Ini.RWBoolDef("V", "B", false, true, false));
  EXPECT_FALSE(Ini.RWBoolDef("V", "B", true, true, false));
  EXPECT_EQ(Raw("B"), "0");
  EXPECT_FALSE(Ini.RWBoolDef("V", "B", false, true, true));
}

}  // namespace
