/*
 * Checks the escaping of control and high bytes and its reverse with tables of exact results, then
 * feeds all 256 byte values through both functions to show that nothing is lost.
 */
#include "text/uEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(Escape, EscapeTextTable) {
  // With KeepOthers, bytes that have no letter escape stay raw; without it they become three octal
  // digits, so 0xE8 (232) is written \350.
  struct {
    std::string Text;
    bool KeepOthers;
    std::string Expected;
  } const Cases[] = {
      {"\r\n", true, "\\r\\n"},
      {"\a\b\t\n\v\f\r\x1B", false, "\\a\\b\\t\\n\\v\\f\\r\\e"},
      {"C:\\Temp", true, "C:\\\\Temp"},
      {"plain ~\x7F", false, "plain ~\x7F"},
      {std::string("\0\x01\x1F\x80\xE8\xFF", 6), false, "\\000\\001\\037\\200\\350\\377"},
      {std::string("\0\x01\xE8", 3), true, std::string("\0\x01\xE8", 3)},
      {"", false, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(EscapeText(C.Text, C.KeepOthers), C.Expected) << C.Text;
}

TEST(Escape, UnescapeTextTable) {
  struct {
    const char* Text;
    std::string Expected;
  } const Cases[] = {
      {"\\r\\n", "\r\n"},
      {"\\\\ \\\" \\' \\?", "\\ \" ' ?"},
      {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
      {"\\e\\E", "\x1B\x1B"},
      {"\\101\\1012", "AA2"},
      {"\\0", std::string(1, '\0')},
      {"\\0x", std::string("\0x", 2)},
      {"\\8", "8"},
      {"\\x41\\x4a\\x412", "AJA2"},
      {"\\x4!", "\x04!"},
      {"\\xg", std::string(1, '\0') + "g"},
      {"\\u0041\\U00e8x", "A\xE8x"},
      {"\\u12345", "\x34" "5"},
      {"\\q", "q"},
      {"end\\", "end"},
      {"\\377\\400", std::string("\xFF\0", 2)},
      {"\\0 a", std::string("\0 a", 3)},
  };
  for (const auto& C : Cases) EXPECT_EQ(UnescapeText(C.Text), C.Expected) << C.Text;
}

TEST(Escape, RoundTripOfEveryByte) {
  std::string All;
  for (int C = 0; C < 256; ++C) All += char(C);
  for (bool Keep : {false, true}) {
    const std::string Escaped = EscapeText(All, Keep);
    EXPECT_EQ(UnescapeText(Escaped), All) << Keep;
    if (!Keep) {
      for (unsigned char C : Escaped) EXPECT_TRUE(C >= 32 && C < 128) << int(C);
    }
  }
}

}  // namespace
