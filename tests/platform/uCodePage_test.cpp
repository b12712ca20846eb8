#include "platform/uCodePage.h"

#include <gtest/gtest.h>

namespace {

TEST(CodePage, Utf8AndUtf16) {
  struct {
    std::string Utf8;
    std::u16string Wide;
  } const Cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {"\xC3\xA9", u"\u00E9"},
      {"\xE2\x82\xAC", u"\u20AC"},
      {"\xEF\xBB\xBF", u"\uFEFF"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(Utf8ToWide(C.Utf8), C.Wide) << C.Utf8;
    EXPECT_EQ(WideToUtf8(C.Wide), C.Utf8) << C.Utf8;
  }
}

TEST(CodePage, MalformedInputBecomesReplacementCharacters) {
  struct {
    std::string Utf8;
    std::u16string Wide;
  } const Cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                   // cut short at the end
      {"\xC3x", u"\uFFFDx"},                   // cut short by a plain byte
      {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong lead byte
      {"\xE0\x80\xAF", u"\uFFFD"},             // overlong three bytes
      {"\xED\xA0\x80", u"\uFFFD"},             // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD"},         // beyond U+10FFFF
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Utf8ToWide(C.Utf8), C.Wide) << C.Utf8.size();
  EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToUtf8(std::u16string{char16_t(0xDC00), u'x'}), "\xEF\xBF\xBDx");
}

// The test systems run with the default ANSI code page, windows-1252.
TEST(CodePage, AnsiConversions) {
  ASSERT_EQ(AnsiCodePage(), 1252u);
  EXPECT_EQ(AnsiToUtf8("caf\xE9 \x80 \x9F"), "caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8");
  EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9 \xE2\x82\xAC \xC5\xB8"), "caf\xE9 \x80 \x9F");
  EXPECT_EQ(AnsiToWide("\x81\xFF"), u"\u0081\u00FF");
  std::string All;
  for (int C = 1; C < 256; ++C) All += char(C);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(All)), All);
  // Characters outside the code page become "?", look-alikes included.
  EXPECT_EQ(Utf8ToAnsi("\xC4\x8D \xEF\xBC\x82 \xF0\x9F\x98\x80"), "? ? ??");
  EXPECT_EQ(WideToAnsi(u""), "");
  EXPECT_EQ(AnsiToWide(""), u"");
}

}  // namespace
