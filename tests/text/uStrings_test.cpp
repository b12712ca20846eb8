/*
 * Pins the text helpers with literal inputs and results. Positions count from 1, and a search
 * returns 0 when nothing is found. The reading functions take their position by reference and move
 * it past what they consumed, so repeated calls walk through a text until the position is one past
 * its end. ReplaceAll, ReplaceMany, WithBackslash and EnumNames change the object they are given,
 * which some tests use to check a second call on the result of the first.
 */
#include "text/uStrings.h"

#include <gtest/gtest.h>

#include "text/uInputFormat.h"

namespace {

TEST(Strings, CharClasses) {
  for (char C : std::string("AZaz_")) EXPECT_EQ(CharClass(C), ccLetter) << C;
  EXPECT_EQ(CharClass('\t'), ccBlank);
  EXPECT_EQ(CharClass(' '), ccBlank);
  EXPECT_EQ(CharClass('\n'), ccLineEnd);
  EXPECT_EQ(CharClass('\r'), ccLineEnd);
  EXPECT_EQ(CharClass('0'), ccDigit);
  EXPECT_EQ(CharClass('9'), ccDigit);
  // These include the neighbours of the letter ranges: @ and [ around the capitals, ` and { around
  // the small letters. The explicit length keeps the string from ending at its leading NUL; 11
  // also takes in the literal's terminator.
  for (char C : std::string("\0-@[`{\x7F\x80\xE8\xFF", 11)) EXPECT_EQ(CharClass(C), ccOther) << int(C);
}

TEST(Strings, FindFromForwardBackwardAndBounds) {
  struct {
    const char* Pattern;
    const char* Text;
    // From greater than To searches backwards. The range limits where a match may start, not where
    // it ends: "ab" at 3 is found in 1..3 although its second letter is at 4.
    size_t From, To;
    size_t Expected;
  } const Cases[] = {
      {"ab", "xxabxxab", 1, 8, 3},
      {"ab", "xxabxxab", 4, 8, 7},
      {"ab", "xxabxxab", 8, 1, 7},  // backwards from the end
      {"ab", "xxabxxab", 6, 1, 3},
      {"ab", "xxabxxab", 1, 2, 0},  // no match starts within 1..2
      {"ab", "xxabxxab", 1, 3, 3},
      {"ab", "xxabxxab", 9, 20, 0},
      {"ab", "xxabxxab", 0, 8, 3},
      {"", "abc", 1, 3, 0},
      {"abcd", "abc", 1, 3, 0},
      {"abc", "abc", 3, 1, 1},
      {"a", "", 1, 0, 0},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FindFrom(C.Pattern, C.Text, C.From, C.To), C.Expected)
        << C.Pattern << " in " << C.Text << " " << C.From << ".." << C.To;
  // With To left out the search still runs forward; from 4 it passes the match at 3 and finds the
  // one at 7.
  EXPECT_EQ(FindFrom("ab", "xxabxxab", 4), 7u);
}

TEST(Strings, SmallTextFunctions) {
  EXPECT_EQ(DeleteChars("1,234,567", ','), "1234567");
  EXPECT_EQ(QuoteText("C:\\a b"), "\"C:\\a b\"");
  EXPECT_EQ(UnquoteText("\"x y\""), "x y");
  EXPECT_EQ(UnquoteText("\"x y"), "x y");
  EXPECT_EQ(UnquoteText("\""), "");
  EXPECT_EQ(UnquoteText("x"), "x");
  // Length 13 keeps the NULs at both ends in the string. NUL, tab, line feed, vertical tab,
  // carriage return and space are trimmed, while a form feed stays.
  EXPECT_EQ(TrimBlanks(std::string("\0\t\n\v\r a b \r\n\0", 13)), "a b");
  EXPECT_EQ(TrimBlanks("\fx\f"), "\fx\f");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(DeleteLastChars("abc", 2), "a");
  EXPECT_EQ(DeleteLastChars("abc", 5), "");
  EXPECT_EQ(StripTrailingDigits("CheckBoxSound1"), "CheckBoxSound");
  // One underscore goes along with the digits, so "Item__12" keeps its first. Without digits
  // behind it the underscore stays.
  EXPECT_EQ(StripTrailingDigits("Item_12"), "Item");
  EXPECT_EQ(StripTrailingDigits("Item__12"), "Item_");
  EXPECT_EQ(StripTrailingDigits("Item_"), "Item_");
  EXPECT_EQ(StripTrailingDigits("123"), "");
  EXPECT_EQ(FirstChar(""), '\0');
  EXPECT_EQ(FirstChar("ab"), 'a');
  EXPECT_EQ(LastChar("ab"), 'b');
  // CharAt accepts positions outside the text, both 0 and past the end, and answers NUL.
  EXPECT_EQ(CharAt("ab", 0), '\0');
  EXPECT_EQ(CharAt("ab", 2), 'b');
  EXPECT_EQ(CharAt("ab", 3), '\0');
  EXPECT_TRUE(StartsWith("", "abc"));
  EXPECT_TRUE(StartsWith("ab", "abc"));
  EXPECT_FALSE(StartsWith("Ab", "abc"));
  EXPECT_FALSE(StartsWith("abcd", "abc"));
  EXPECT_EQ(Capitalize("dEBUG"), "Debug");
  EXPECT_EQ(Capitalize("x"), "X");
  EXPECT_EQ(Capitalize(""), "");
  EXPECT_EQ(RemoveAccelerators("&File && &Edit&"), "File & Edit");
  // Read from the left, the first two signs make one literal &, and the third marks the x and
  // disappears.
  EXPECT_EQ(RemoveAccelerators("&&&x"), "&x");
  EXPECT_EQ(AcceleratorKey("Save && &Exit"), 'E');
  // The pair is a literal & and the last sign has no letter after it, so there is no key.
  EXPECT_EQ(AcceleratorKey("A && B&"), 0);
  EXPECT_EQ(AddSpaces("ReadOnly"), "Read Only");
  EXPECT_EQ(AddSpaces("ReadAndWrite"), "Read And Write");
  // A capital gets a space when it follows a small letter; after another capital or a digit, as
  // here and in "x64Bit", it gets none.
  EXPECT_EQ(AddSpaces("HTTPServer"), "HTTPServer");
  EXPECT_EQ(AddSpaces("x64Bit"), "x64Bit");
  EXPECT_EQ(PluralS(1), "");
  EXPECT_EQ(PluralS(-1), "");
  EXPECT_EQ(PluralS(0), "s");
  EXPECT_EQ(PluralS(2), "s");
  std::string Path;
  // An empty path must stay empty, since a lone backslash would name the root directory. The
  // second call on "C:\Data\" adds nothing.
  WithBackslash(Path);
  EXPECT_EQ(Path, "");
  Path = "C:\\Data";
  WithBackslash(Path);
  WithBackslash(Path);
  EXPECT_EQ(Path, "C:\\Data\\");
}

TEST(Strings, ReadToCharAndReadLineAt) {
  const std::string List = "a\tbc\t\td";
  size_t Pos = 1;
  // Pos goes 1, 3, 6, 7, 8: each read skips the tab that ended it, and the two tabs in a row give
  // the empty part.
  std::vector<std::string> Parts;
  while (Pos <= List.size()) Parts.push_back(ReadToChar(List, Pos, '\t'));
  EXPECT_EQ(Parts, (std::vector<std::string>{"a", "bc", "", "d"}));
  EXPECT_EQ(Pos, List.size() + 1);
  EXPECT_EQ(ReadToChar(List, Pos, '\t'), "");  // past the end stays there

  // A lone CR ends a line and CR LF counts as one end, so Pos goes 1, 3, 5, 6 with an empty line
  // in between.
  const std::string Text = "a\r\r\nb";
  Pos = 1;
  EXPECT_EQ(ReadLineAt(Text, Pos), "a");
  EXPECT_EQ(ReadLineAt(Text, Pos), "");
  EXPECT_EQ(ReadLineAt(Text, Pos), "b");
  EXPECT_EQ(Pos, Text.size() + 1);

  // LF CR is not a pair: the CR ends an empty line of its own. The closing CR LF adds no further
  // line, because it leaves Pos past the end.
  const std::string Mixed = "x\ny\n\rz\r\n";
  Pos = 1;
  std::vector<std::string> Lines;
  while (Pos <= Mixed.size()) Lines.push_back(ReadLineAt(Mixed, Pos));
  EXPECT_EQ(Lines, (std::vector<std::string>{"x", "y", "", "z"}));
}

TEST(Strings, ReadIntAtAndTextToInt) {
  // Blanks are skipped before the signs but not after them, so "- 5" gives 0 with Pos behind the
  // minus. Any run of signs is taken and each minus flips the result: "--+-7" has three and gives
  // -7. Without a number or sign, as in "abc", Pos does not move.
  struct {
    const char* Text;
    int64_t Expected;
    size_t PosAfter;
  } const Cases[] = {
      {"123", 123, 4},
      {" \t-42x", -42, 6},
      {"+-+-7", 7, 6},
      {"--+-7", -7, 6},
      {"abc", 0, 1},
      {"- 5", 0, 2},
      {"", 0, 1},
      {"9223372036854775807", 9223372036854775807, 20},
      {"-9223372036854775808", INT64_MIN, 21},
  };
  for (const auto& C : Cases) {
    size_t Pos = 1;
    EXPECT_EQ(ReadInt64At(C.Text, Pos), C.Expected) << C.Text;
    EXPECT_EQ(Pos, C.PosAfter) << C.Text;
    EXPECT_EQ(TextToInt64(C.Text), C.Expected) << C.Text;
  }
  size_t Pos = 3;
  EXPECT_EQ(ReadIntAt("x=12,3", Pos), 12);
  EXPECT_EQ(Pos, 5u);
  EXPECT_EQ(TextToInt("-2147483648"), INT32_MIN);
  EXPECT_EQ(TextToInt("2147483647"), INT32_MAX);
}

TEST(Strings, ReplaceAllAndReplaceMany) {
  std::string T = "aXbXc";
  ReplaceAll(T, "X", "XX");  // continues after the inserted text
  EXPECT_EQ(T, "aXXbXXc");
  ReplaceAll(T, "", "y");
  EXPECT_EQ(T, "aXXbXXc");
  // There is no check for a word end, so the start of "%12" is replaced too and its 2 is left
  // over.
  T = "%1 and %12";
  ReplaceAll(T, "%1", "'a'");
  EXPECT_EQ(T, "'a' and 'a'2");

  // The text is scanned once, and the search text that completes first wins. When "ab" and "b" end
  // on the same character, "ab" is taken. An empty search text is ignored.
  struct {
    const char* Text;
    std::vector<std::string> Finds, Replacements;
    const char* Expected;
  } const Cases[] = {
      {"a<b>c", {"<", ">"}, {"&lt;", "&gt;"}, "a&lt;b&gt;c"},
      {"abc", {"bc", "ab"}, {"1", "2"}, "2c"},      // "ab" completes first
      {"abc", {"abc", "b"}, {"1", "2"}, "a2c"},     // "b" completes before "abc"
      {"aaab", {"aab"}, {"X"}, "aX"},               // restarted partial matches are found
      {"xyxy", {"xy", "y"}, {"y", "Z"}, "yy"},      // one pass: inserted text is not searched
      {"abab", {"ab", "b"}, {"1", "2"}, "11"},
      {"abc", {"", "c"}, {"E", "C"}, "abC"},
  };
  for (const auto& C : Cases) {
    std::string S = C.Text;
    ReplaceMany(S, C.Finds, C.Replacements);
    EXPECT_EQ(S, C.Expected) << C.Text;
  }
}

TEST(Strings, NamesKeysIdentifiersAndHashes) {
  static constexpr std::string_view ModeNames[] = {"fmReadOnly", "fmRewrite", "fmAppend", "fmReadAndWrite"};
  std::vector<std::string> Names = {"stale"};
  // The old content is dropped, and each name loses its first two characters; "x" is too short for
  // that and becomes empty. The last argument turns on the spacing between words.
  EnumNames(ModeNames, Names, true);
  EXPECT_EQ(Names, (std::vector<std::string>{"Read Only", "Rewrite", "Append", "Read And Write"}));
  static const char* const LevelNames[] = {"mlDebug", "mlFatalError", "x"};
  EnumNames(LevelNames, Names, false);
  EXPECT_EQ(Names, (std::vector<std::string>{"Debug", "FatalError", ""}));

  // A leading control type is cut off whatever its case, and digits at the end then stay, as in
  // "Text2". Where no such prefix is removed, the trailing number goes instead, as in
  // "CheckBoxSound".
  EXPECT_EQ(ControlKey("ComboBoxLanguage"), "Language");
  EXPECT_EQ(ControlKey("DButtonOk"), "Ok");
  EXPECT_EQ(ControlKey("ButtonOk"), "Ok");
  EXPECT_EQ(ControlKey("editName"), "Name");
  EXPECT_EQ(ControlKey("MemoText2"), "Text2");
  EXPECT_EQ(ControlKey("CheckBoxSound1"), "CheckBoxSound");
  EXPECT_EQ(ControlKey("TrackBar_3"), "TrackBar");

  // Characters that cannot stand in an identifier are dropped. An N goes in front when the result
  // would be empty or start with a digit.
  EXPECT_EQ(IdentifierText("Read Only!"), "ReadOnly");
  EXPECT_EQ(IdentifierText("3D view"), "N3Dview");
  EXPECT_EQ(IdentifierText("\xE8\xE9"), "N");
  EXPECT_EQ(IdentifierText("_x1"), "_x1");

  EXPECT_EQ(TextHash(""), 0u);
  EXPECT_EQ(TextHash("a"), 97u);
  // Each step multiplies the hash by 31 and adds the next byte: 97 * 31 + 98 = 3105. Bytes count
  // as unsigned, so "\xFF" gives 255.
  EXPECT_EQ(TextHash("ab"), 97u * 31 + 98);
  EXPECT_EQ(TextHash("\xFF"), 255u);
  // Wraps around at 32 bits.
  EXPECT_EQ(TextHash("abcdefghijklmnop"), 0x8331F108u);

  EXPECT_EQ(DigitValue('0'), 0);
  EXPECT_EQ(DigitValue('9'), 9);
  EXPECT_EQ(DigitValue('A'), 10);
  EXPECT_EQ(DigitValue('z'), 35);
  // A character that is no digit or letter also gives 0, so the result alone cannot tell it from
  // '0'.
  EXPECT_EQ(DigitValue('@'), 0);
  EXPECT_EQ(DigitValue('\xC1'), 0);
}

}  // namespace
