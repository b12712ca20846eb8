/*
 * Feeds expression texts to the evaluator, its integer and duration readers and the tokenizer, and
 * compares the values together with the messages they produce. Some tests drive the parser step by
 * step, with NextToken, then ReadExpression, then Evaluate; others call the Eval functions, which
 * also limit the result to a range. Messages go into a list if the caller passes one; without a
 * list, EvalNumber and the integer readers throw EConvertError instead, while EvalDuration stays
 * silent. The parser tests run on a shared fixture, whereas the namespace test calls
 * StartFunctions itself before it looks up names.
 */
#include "parser/uDParser.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "parser/uNamespace.h"
#include "support/FunctionLibraries.h"
#include "text/uOutputFormat.h"

namespace {

// As bounds, the two infinities switch the range limit off, so a test sees the unlimited result.
constexpr long double Inf = std::numeric_limits<long double>::infinity();

class ParserTest : public FunctionLibrariesTest {};

struct TExpressionCase {
  const char* Text;
  // Compared exactly, so a new row needs a value that a long double holds without rounding, such
  // as 1.25 or 2.5.
  long double Value;
  const char* Messages;  // AsText of the list
};

// Default 7, range -1000..1000, "." and "," as separators, a caller's list.
TEST_F(ParserTest, ExpressionsGiveValuesAndPositionedMessages) {
  // A faulty text still gives a value: what was read so far, as in "1+" giving 1, or the default 7
  // if nothing was, as in "()". Comparisons bind tighter than "+", so "1 < 2 + 3" is 1 + 3 = 4. A
  // comma directly between digits belongs to the number: "power(2,3)" passes the single argument
  // 23, while the blank in "power(2, 3)" makes it two. Binary digits are not checked against their
  // base: "#12" is 1*2 + 2 = 4.
  const TExpressionCase Cases[] = {
      {"", 7, ""},
      {"MIN", -1000, ""},
      {"max", 1000, ""},
      {"MIN+1", -1000, "[Error] (1, 4..5): Line too long, unused chars"},
      {"max(1;2)", 1000, "[Error] (1, 4..5): Line too long, unused chars"},
      // precedence and associativity
      {"2+3*4", 14, ""},
      {"2*3^2", 18, ""},
      {"-2^2", -4, ""},
      {"1 < 2 + 3", 4, ""},
      {"10-4-3", 3, ""},
      {"2^3^2", 8, "[Error] (1, 4..5): Line too long, unused chars"},
      {"2**3", 8, ""},
      {"2*(-3)", -6, ""},
      {"2*-3", -3, "[Error] (1, 3..4): Expression expected but '-' found"},
      {"[1+2]*{3}", 9, ""},
      {"(1+2", 3, "[Error] (1, 5..5): ')' expected but '' found"},
      {"()", 7, "[Error] (1, 2..3): Expression expected but '' found"},
      {"1+", 1, "[Error] (1, 3..3): Expression expected but '' found"},
      {"1 2", 1, "[Error] (1, 3..4): Line too long, unused chars"},
      {"1 <= 1", 1, ""},
      {"2 >= 3", 0, ""},
      {"2 = 2", 1, ""},
      {"5! ^ 2 / 100", 144, ""},
      {"2^3!", 64, ""},
      {"\xAC" "0", -1, ""},
      {"\xAC" "3!", -7, ""},
      {"7 mod 3", 1, ""},
      {"2 power 9", 512, ""},
      {"1 max 5 + 1", 6, ""},
      // number forms
      {"$FF", 255, ""},
      {"$ff", 255, ""},
      {"#101", 5, ""},
      {"#12", 4, ""},
      {"0x1F", 31, ""},
      {"0o17", 15, ""},
      {"017", 17, ""},
      {"1,000", 1000, ""},
      {"1,000,000 / 1000", 1000, ""},
      {"50%", 0.5L, ""},
      {"1.5E2", 150, ""},
      {"25e-1", 2.5L, ""},
      {"1.25", 1.25L, ""},
      {"1:30", 90, ""},
      {"1:00:00 / 100", 36, ""},
      {"1E5000", 1000,
       "[Error] (1, 7..7): Exponent out of range.\r\n"
       "[Error] (1, 7..7): Value 1E+4932 out of range -1000..1000"},
      {"0+sqrt(4)", 0, "[Error] (1, 3..7): Line too long, unused chars"},
      {".5", 7, "[Error] (1, 1..2): Line too long, unused chars"},
      {"5abc", 5, "[Error] (1, 2..5): Line too long, unused chars"},
      // calls and separators
      {"power(2,3)", 7, "[Error] (1, 11..11): Illegal number of parameters (1)"},
      {"power(2, 3)", 8, ""},
      {"power(2;3)", 8, ""},
      {"power[2 3]", 8, ""},
      {"power(2;;3;)", 8, ""},
      {"sqrt(16", 4, "[Error] (1, 8..8): '')', ',' or expression' expected but '' found"},
      {"sin", 7, "[Error] (1, 4..4): Illegal number of parameters (0)"},
      {"abc", 7, "[Error] (1, 1..4): Undeclared identifier 'abc'"},
      {"?", 7,
       "[Error] (1, 1..2): Illegal character in input file: '?' ($3F)\r\n"
       "[Error] (1, 1..2): Line too long, unused chars"},
      // range
      {"2000", 1000, "[Error] (1, 5..5): Value 2000 out of range -1000..1000"},
      {"-1000.5", -1000, "[Error] (1, 8..8): Value -1000.5 out of range -1000..1000"},
      {"1/0", 1000, "[Error] (1, 4..4): Value INF out of range -1000..1000"},
      {"-1/0", -1000, "[Error] (1, 5..5): Value -INF out of range -1000..1000"},
      {"0/0", 0, ""},
      // lines
      {"1\n+\r\n2", 3, ""},
      {"1\r\n+ ?", 1,
       "[Error] (2, 3..4): Illegal character in input file: '?' ($3F)\r\n"
       "[Error] (2, 3..4): Expression expected but '?' found\r\n"
       "[Error] (2, 3..4): Line too long, unused chars"},
  };
  for (const TExpressionCase& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    TParserMessages Messages;
    // The three numbers are minimum, default and maximum. "2000" is cut to 1000 with a message,
    // while "max" yields the same bound without one. The false keeps "." and "," as separators
    // whatever the locale says.
    EXPECT_EQ(EvalNumber(Case.Text, false, &Messages, -1000, 7, 1000), Case.Value);
    // Comparing the whole text also catches extra or reordered messages; the range message comes
    // last because limiting happens after reading, as the "1E5000" row shows.
    EXPECT_EQ(Messages.AsText(), Case.Messages);
  }
}

TEST_F(ParserTest, CommentsAndStringsAreOptions) {
  // With comments skipped this reads 1 + 2 + 3. The "//" comment ends at the line feed, so the 3
  // on the second line still counts.
  const char* Text = "1 + {one} 2 (* two *) + // three\n 3 'x'";
  {
    TDParser Parser(Text);
    Parser.CommentsEnabled = true;
    // ReadExpression starts from the current token, so the first one has to be fetched beforehand.
    Parser.NextToken();
    // Reading stops at the first token that cannot continue the expression and leaves it current,
    // which the next check relies on.
    EXPECT_EQ(FirstValue(Evaluate(Parser.ReadExpression(nullptr).get())), 6);
    EXPECT_EQ(Parser.TokenKind, tkIdentifier);  // strings are off: x is a name
  }
  struct TToken {
    TTokenKind Kind;
    std::string Text;
  };
  // Declared before the parser that keeps a pointer to it, so it is destroyed after the parser.
  TParserMessages Messages;
  TDParser Parser("'it''s' 'a' ''\n'open\n:=");
  Parser.StringsEnabled = true;
  Parser.Messages = &Messages;
  std::vector<TToken> Tokens;
  // The end token is stored too, so the sixth entry is tkEnd after the four quoted texts and ":=".
  do {
    Parser.NextToken();
    Tokens.push_back({Parser.TokenKind, Parser.TokenText});
  } while (Parser.TokenKind != tkEnd);
  ASSERT_EQ(Tokens.size(), 6u);
  EXPECT_EQ(Tokens[0].Kind, tkString);
  EXPECT_EQ(Tokens[0].Text, "it's");
  EXPECT_EQ(Tokens[1].Kind, tkChar);
  EXPECT_EQ(Tokens[2].Kind, tkString);
  EXPECT_EQ(Tokens[2].Text, "");
  EXPECT_EQ(Tokens[3].Text, "open");
  EXPECT_EQ(Tokens[4].Kind, tkAssign);
  EXPECT_EQ(Messages.AsText(), "[Error] (3, 1..1): Unterminated string");
}

TEST_F(ParserTest, DigitAndDecimalSeparatorsFollowTheLocale) {
  // The settings are shared with other tests and must be put back at the end. Only EXPECT checks
  // stand in between, since a failing ASSERT would return before the restore.
  const TLocaleSettings Saved = LocaleSettings;
  LocaleSettings.DecimalSeparator = ",";
  LocaleSettings.ThousandSeparator = ".";
  TParserMessages Messages;
  EXPECT_EQ(EvalNumber("1.000,5", true, &Messages, 0, 0, 2000), 1000.5L);
  // Passing true takes the separators from the locale, and the message writes the value the same
  // way, "2,5". Since the list is compared once for both calls, it also shows that the call before
  // added nothing.
  EXPECT_EQ(EvalNumber("2,5", true, &Messages, 0, 0, 1), 1);
  EXPECT_EQ(Messages.AsText(), "[Error] (1, 4..4): Value 2,5 out of range 0..1");
  // In windows-1252 this byte is the no-break space, which some locales use to group digits.
  LocaleSettings.ThousandSeparator = "\xA0";
  EXPECT_EQ(EvalNumber("1 000,5", true, nullptr, 0, 0, 2000), 1000.5L);
  LocaleSettings = Saved;
}

TEST_F(ParserTest, MessagesStopCountingAtOneHundred) {
  TParserMessages Messages;
  EXPECT_EQ(EvalNumber(std::string(150, '?'), false, &Messages, 0, 7, 10), 7);
  // The fatal message is inserted after the hundredth error and reading goes on: 100 errors, the
  // fatal one, 50 more errors and the final one make 152.
  ASSERT_EQ(Messages.Count(), 152u);  // 150, the fatal one, and the unused rest
  EXPECT_EQ(Messages[99].Level, mlError);
  EXPECT_EQ(Messages[100].Level, mlFatalError);
  EXPECT_EQ(Messages[100].Text, "Compilation terminated; too many errors");
  EXPECT_EQ(Messages[101].Level, mlError);

  std::vector<std::string> Lines{"old"};
  // ToLines replaces what the vector held; if "old" had stayed, there would be 153 lines.
  Messages.ToLines(Lines);
  ASSERT_EQ(Lines.size(), 152u);
  EXPECT_EQ(Lines[100], "[Fatal Error] (1, 100..101): Compilation terminated; too many errors");
}

// Deep nesting and long chains get a message instead of exhausting the stack.
TEST_F(ParserTest, DeepTextsAreReportedNotRecursed) {
  // Each text grows in a different way: brackets, prefix operators, a chain of binary operators
  // and nested calls. The chain has no brackets at all, yet it must hit the limit as well.
  const std::string Deep[] = {
      std::string(20000, '(') + "1" + std::string(20000, ')'),
      std::string(20000, '\xAC') + "1",
      "1" + [] {
        std::string S;
        for (int i = 0; i < 5000; ++i) S += "+1";
        return S;
      }(),
      [] {
        std::string S = "1*";
        for (int i = 0; i < 20000; ++i) S += "Max(";
        return S + "1";
      }(),
  };
  for (const std::string& Text : Deep) {
    TParserMessages Messages;
    // The value is ignored here. Unlimited bounds keep range messages out, so the first message
    // can only come from reading or evaluating.
    EvalNumber(Text, false, &Messages, -Inf, 7, Inf);
    ASSERT_GT(Messages.Count(), 0u);
    EXPECT_EQ(Messages[0].Text, "Expression too complex") << Text.substr(0, 20);
  }
  // Within the limits a long sum is read whole.
  std::string Sum = "0";
  // 500 additions must pass and the 5000 above must not, so the limit for such chains may move
  // only between the two. Without a list, a complaint would surface as an exception.
  for (int i = 0; i < 500; ++i) Sum += "+1";
  EXPECT_EQ(EvalNumber(Sum, false, nullptr, -Inf, 7, Inf), 500);
}

struct TReaderCase {
  const char* Text;
  int64_t Value;
  // Only whether there was a message, not its text.
  bool Message;
};

TEST_F(ParserTest, ReadersRoundLimitAndDefault) {
  // EvalInteger with 0..10, default 7.
  const TReaderCase Integers[] = {
      {"", 7, false},   {"2.5", 2, false}, {"3.5", 4, false}, {"MAX", 10, false},
      {"MIN", 0, false}, {"20", 10, true}, {"-5", 0, true},  {"x", 7, false},
  };
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The name x is known but has
  // no value, so it yields the default without a message, unlike an undeclared name.
  for (const TReaderCase& Case : Integers) {
    SCOPED_TRACE(Case.Text);
    TParserMessages Messages;
    // Here the order is minimum, default, maximum, denominator, and the list comes last, unlike in
    // EvalNumber.
    EXPECT_EQ(EvalInteger(Case.Text, false, 0, 7, 10, 1, &Messages), Case.Value);
    EXPECT_EQ(Messages.Count() > 0, Case.Message);
  }
  // The denominator: bounds in whole units, the value in parts.
  EXPECT_EQ(EvalInteger("1.25", false, 0, 0, 100, 10), 12);
  // With denominator 10, 1.25 becomes 12.5 parts and rounds to the even 12. MAX returns the bound
  // itself, 100, and is not multiplied to 1000.
  EXPECT_EQ(EvalInteger("MAX", false, 0, 0, 100, 10), 100);
  EXPECT_EQ(EvalInteger("5", false, 0, 3, 100, 0), 5);  // a zero denominator counts as 1
  EXPECT_EQ(EvalCardinal("MAX", false, 0, 0, 4294967295u), 4294967295u);
  EXPECT_EQ(EvalCardinal("$FFFFFFFF", false, 0, 0, 4294967295u), 4294967295u);
  // The largest value needs 63 significant bits; going through a double would round it up to 2^63,
  // which no longer fits.
  EXPECT_EQ(EvalInt64("9223372036854775807", false, nullptr, INT64_MIN, 0, INT64_MAX), INT64_MAX);
  EXPECT_EQ(EvalInt64("MIN", false, nullptr, INT64_MIN, 0, INT64_MAX), INT64_MIN);
  EXPECT_EQ(EvalInt64("-2^40", false, nullptr, INT64_MIN, 0, INT64_MAX), -(int64_t{1} << 40));
  TParserMessages Messages;
  // The single number is the default; the range 0..255 is built in.
  EXPECT_EQ(EvalByte("300", false, 5, &Messages), 255);
  EXPECT_EQ(Messages.AsText(), "[Error] (1, 4..4): Value 300 out of range 0..255");
  EXPECT_EQ(EvalByte("$7F", false, 5), 127);
  EXPECT_EQ(EvalByte("", false, 5), 5);

  // Without a list a message is a conversion error; leftovers are not.
  try {
    EvalNumber("1+", false, nullptr, -1000, 7, 1000);
    ADD_FAILURE() << "no conversion error";
  } catch (const EConvertError& E) {
    EXPECT_STREQ(E.what(), "[Error] (1, 3..3): Expression expected but '' found");
  }
  // A value outside the range counts as a conversion error too, so without a list it is thrown and
  // not limited.
  EXPECT_THROW(EvalInteger("20", false, 0, 7, 10), EConvertError);
  EXPECT_THROW(EvalByte("abc", false, 5), EConvertError);
  // With a list the unused "abc" is reported; without one it is dropped silently and 5 is
  // returned.
  EXPECT_EQ(EvalNumber("5abc", false, nullptr, -1000, 7, 1000), 5);
  EXPECT_EQ(EvalNumber("2^3^2", false, nullptr, -1000, 7, 1000), 8);
}

TEST_F(ParserTest, DurationsAreColonGroups) {
  const struct {
    const char* Text;
    // In milliseconds. Without blanks, "1:00:00:00" is one number with steps of 60, so 60*60*60 s.
    // With blanks the groups are separate and the first means days: "1 :2 :3 :4" is 86400 + 7200 +
    // 180 + 4 = 93784 s.
    uint32_t Value;
    bool Message;
  } Cases[] = {
      {"1:30", 90000, false},
      {"1 :30", 90000, false},
      {"1:00:00", 3600000, false},
      {"1:00:00:00", 216000000, false},
      {"1 :2 :3 :4", 93784000, false},
      {"9 :1 :0 :0 :5", 86405000, false},  // only the last four count
      {"1.5", 1500, false},
      {"", 100, true},  // 0 limited to Min
      {"0-1", 4000000000u, true},  // negative reads as a large number
      {"99999999999", 2147483647u, false},  // saturated to the signed range
      {"-1", 100, true},  // a minus sign does not start a number here
      {"1:", 60000, false},
      {"abc", 100, true},
      {"5 ", 5000, true},  // trailing blanks are unused text
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Text);
    TParserMessages Messages;
    // There is no default here, only a minimum and a maximum, so a text without a value counts as
    // 0 and ends at the minimum of 100.
    EXPECT_EQ(EvalDuration(Case.Text, false, &Messages, 100, 4000000000u), Case.Value);
    EXPECT_EQ(Messages.Count() > 0, Case.Message) << Messages.AsText();
  }
  TParserMessages Messages;
  EvalDuration("", false, &Messages, 100, 4000000000u);
  EXPECT_EQ(Messages.AsText(), "[Error] (1, 1..1): Value 0 out of range 100..4000000000");
  EXPECT_EQ(EvalDuration("abc", false, nullptr, 100, 200), 100u);  // no list: nothing raised
}

TEST_F(ParserTest, FloatingPointFaultsReachTheCaller) {
  // The list absorbs ordinary messages and the bounds are infinite, so whatever is thrown below
  // comes from the arithmetic.
  const auto Read = [](const char* Text) {
    TParserMessages Messages;
    return EvalNumber(Text, false, &Messages, -Inf, 0, Inf);
  };
  EXPECT_THROW(Read("ln(-1)"), EInvalidOp);
  EXPECT_THROW(Read("sqrt(-1)"), EInvalidOp);
  // Each quotient is a quiet infinity; only their difference is invalid.
  EXPECT_THROW(Read("(1/0)-(1/0)"), EInvalidOp);
  EXPECT_THROW(Read("trunc(1E30)"), EInvalidOp);
  EXPECT_THROW(Read("ln(0)"), EZeroDivide);
  EXPECT_THROW(Read("gamma(-2)"), EZeroDivide);
  EXPECT_THROW(Read("exp(20000)"), EOverflow);
  EXPECT_THROW(Read("10^5000"), EOverflow);
  // Both factors fit into an extended long double, whose range ends near 1E4932; their product
  // does not.
  EXPECT_THROW(Read("1E4000*1E4000"), EOverflow);
  EXPECT_THROW(Read("gamma(2000)"), EOverflow);
  EXPECT_EQ(Read("1/0"), Inf);  // a zero sum is no fault
  // A result too small to represent becomes 0 without an exception, unlike one that is too large.
  EXPECT_EQ(Read("power(10; -5000)"), 0);
}

TEST(Namespace, LookupIgnoresCaseAndMatchesArgumentCounts) {
  StartFunctions();
  // Counts the registered functions of all libraries, so adding or removing one means changing
  // this number.
  EXPECT_EQ(FunctionCount(), 73u);
  // ASSERT, because the next line dereferences the result.
  ASSERT_NE(FindFunction("SQRT", 1), nullptr);
  EXPECT_EQ(FindFunction("SQRT", 1)->Name, "sqrt");
  EXPECT_EQ(FindFunction("sqrt", 2), nullptr);
  EXPECT_NE(FindFunction("sqrt", AnyArgCount), nullptr);
  EXPECT_NE(FindFunction("avg", 5), nullptr);
  EXPECT_EQ(FindFunction("nothing", AnyArgCount), nullptr);
  EXPECT_EQ(CallFunction("sqrt", {}), TVector{});  // no entry for 0 arguments
  // Lists are combined element by element: 1 + 10 gives 11, and the 2 has no partner and is kept
  // as it is.
  const TVector Args[] = {{1, 2}, {10}};
  EXPECT_EQ(CallFunction("PLUS", Args), (TVector{11, 2}));
}

}  // namespace
