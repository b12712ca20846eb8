// The find window's text filter: what a pattern matches under each option.
#include "text/uFilter.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* Pattern;
  const char* Text;
  TFindOptions Options;
  bool Matches;
};

constexpr TFindOptions Defaults{};
// Going by the cases below, the switches are in order: ignore case, ignore diacritics, whole
// words, and match beyond the beginning of the text.
constexpr TFindOptions CaseCounts{false, true, false, true};
constexpr TFindOptions DiacriticsCount{true, false, false, true};
constexpr TFindOptions Plain{true, true, false, false};
constexpr TFindOptions WholeWords{true, true, true, true};

TEST(Filter, MatchesByTheOptions) {
  // With the last switch on, a pattern is split at blanks: "t i m p" finds this, is, my and pen,
  // while "this is" has nothing for m and p. With it off, the pattern as a whole must begin the
  // text, so "t i" fails on "this is".
  const Case cases[] = {
      {"", "anything", Defaults, true},
      {"p", "pear", Defaults, true},
      {"e", "pear", Defaults, false},  // one character: beginnings only
      {"ea", "pear", Defaults, true},  // longer: anywhere
      {"ea", "pear", Plain, false},
      {"pe", "pear", Plain, true},
      {"PEAR", "pear", Defaults, true},
      {"PEAR", "pear", CaseCounts, false},
      {"cafe", "Caf\xE9", Defaults, true},
      {"cafe", "Caf\xE9", DiacriticsCount, false},
      {"caf\xC9", "CAF\xE9", Defaults, true},  // upper-casing knows accented letters
      {"t i m p", "this is my pen", Defaults, true},
      {"t i m p", "this is", Defaults, false},
      {"t  i", "this is", Defaults, true},  // repeated blanks separate nothing
      {"t x", "this is", Defaults, false},
      {"t i", "this is", Plain, false},
      {"ear", "pear", WholeWords, true},  // whole words do not change matching
  };
  for (const Case& c : cases) {
    TFilter f;
    f.SetOptions(c.Options);
    f.SetPattern(c.Pattern);
    EXPECT_EQ(f.Matches(c.Text), c.Matches) << "'" << c.Pattern << "' in '" << c.Text << "'";
  }
}

TEST(Filter, ReportsOnlyRealChanges) {
  TFilter f;
  int changes = 0;
  f.OnChange = [&] { ++changes; };
  // These three calls set what a new filter already has, so none is reported.
  f.Reset();
  f.SetPattern("");
  f.SetOptions({});
  EXPECT_EQ(changes, 0);
  f.SetPattern("a");
  f.SetPattern("a");
  f.SetOptions(Plain);
  // Counted are the first "a" and the switch to Plain; the repeated "a" is not.
  EXPECT_EQ(changes, 2);
  f.Reset();
  // Reset clears the pattern and the options together but reports one change.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(f.Empty());
  EXPECT_EQ(f.Options(), TFindOptions{});
}

}  // namespace
