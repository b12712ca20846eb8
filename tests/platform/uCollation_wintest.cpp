// The locale's text order and its keys: sorting by keys gives the order of
// the comparison, with punctuation counted and case deciding last.
#include "platform/uCollation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> Texts = {
    "pear", "Apple", "apple", "APPLE", "co-op", "coop", "co op", "a", "", "10", "9", "Z", "zebra", "\xE9t\xE9",
    "ete", "etf", "b.c", "bc", "b-c", "#tag", "_x", "apple pie", "applepie", "\xC9T\xC9",
};

int Sign(int V) { return (V > 0) - (V < 0); }

TEST(Collation, KeysOrderAsTheComparison) {
  for (const std::string& a : Texts)
    for (const std::string& b : Texts)
      EXPECT_EQ(Sign(CollationKey(a).compare(CollationKey(b))), Sign(CompareTextLocale(a, b)))
          << "'" << a << "' against '" << b << "'";
}

TEST(Collation, CaseDecidesOnlyBetweenOtherwiseEqualTexts) {
  EXPECT_LT(CompareTextLocale("apple", "Banana"), 0);
  EXPECT_LT(CompareTextLocale("Apple", "banana"), 0);
  EXPECT_NE(CompareTextLocale("apple", "Apple"), 0);
  // Punctuation counts: string sort, not word sort.
  EXPECT_NE(CompareTextLocale("coop", "co-op"), 0);
  EXPECT_EQ(CompareTextLocale("same", "same"), 0);
}

}  // namespace
