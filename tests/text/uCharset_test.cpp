/*
 * Checks charset conversion and upper-casing against fixed byte strings. One Czech sentence,
 * spelled in five charsets, is converted between them, then single bytes probe the tables, the
 * ASCII fallbacks and the inputs that must pass unchanged. The Converted helper works on its own
 * copy of the text, so the constants can be reused.
 */
#include "text/uCharset.h"

#include <gtest/gtest.h>

namespace {

std::string Converted(std::string Text, TCharset From, TCharset To) {
  ConvertCharset(Text, From, To);
  return Text;
}

// "Příliš žluťoučký kůň úpěl ďábelské ódy" in each charset.
const std::string Czech1250 = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 \xF3\x64y";
// A hex escape swallows every hex digit after it, so a b, d or e that follows one is itself
// written as an escape (\x62, \x64, \x65).
const std::string Czech852 = "P\xFD\xA1li\xE7 \xA7lu\x9Cou\x9Fk\xEC k\x85\xE5 \xA3p\xD8l \xD4\xA0\x62\x65lsk\x82 \xA2\x64y";
const std::string CzechIso = "P\xF8\xEDli\xB9 \xBElu\xBBou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1\x62\x65lsk\xE9 \xF3\x64y";
const std::string CzechAscii = "Prilis zlutoucky kun upel dabelske ody";
const std::string CzechUtf8 =
    "P\xC5\x99\xC3\xADli\xC5\xA1 \xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88 \xC3\xBAp\xC4\x9Bl "
    "\xC4\x8F\xC3\xA1\x62\x65lsk\xC3\xA9 \xC3\xB3\x64y";

TEST(Charset, SentenceInEveryCharsetPair) {
  // The order must follow the values of TCharset, which index this array. The source loop starts
  // at csWindows1250 because the ASCII text has lost its accents and could not give them back.
  const std::string Texts[] = {CzechAscii, Czech1250, Czech852, CzechIso, CzechUtf8};
  for (int From = csWindows1250; From <= csUTF8; ++From)
    for (int To = csASCII; To <= csUTF8; ++To)
      EXPECT_EQ(Converted(Texts[From], TCharset(From), TCharset(To)), Texts[To])
          << CharsetNames[From] << " to " << CharsetNames[To];
}

TEST(Charset, TablesFollowTheCodePages) {
  // Every byte of the two Central European code pages that both have
  // survives the round trip through the other.
  int Shared = 0;
  for (int B = 128; B < 256; ++B) {
    const std::string One(1, char(B));
    const std::string There = Converted(One, csWindows1250, csISO8859_2);
    // A byte replaced by a fallback does not count: 0x80 turns into "E" and stays "E" on the way
    // back.
    if (Converted(There, csISO8859_2, csWindows1250) == One) ++Shared;
    EXPECT_EQ(Converted(Converted(One, csIBM852, csUTF8), csUTF8, csIBM852), One) << B;
  }
  EXPECT_GE(Shared, 90);
  // Signs without a counterpart fall back to ASCII.
  EXPECT_EQ(Converted("\x80\x84\x96\xA0", csWindows1250, csISO8859_2), "E\"-\xA0");
  EXPECT_EQ(Converted("\xC9\xC4\xB3\xB0", csIBM852, csWindows1250), "+-|#");
  EXPECT_EQ(Converted("\x81", csWindows1250, csIBM852), "?");
  // Three outcomes in one text: a letter the code page lacks loses its accent, the euro sign has a
  // byte of its own, and a four-byte character becomes a single question mark.
  EXPECT_EQ(Converted("\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", csUTF8, csWindows1250), "n\x80?");
  EXPECT_EQ(Converted("\xC3\xB1", csUTF8, csASCII), "n");
  EXPECT_EQ(Converted("\x80\x9A", csWindows1250, csUTF8), "\xE2\x82\xAC\xC5\xA1");
}

TEST(Charset, BytesBelow128AndNoOpCases) {
  std::string Low;
  for (int C = 0; C < 128; ++C) Low += char(C);
  for (int From = 0; From <= 4; ++From)
    for (int To = 0; To <= 4; ++To) EXPECT_EQ(Converted(Low, TCharset(From), TCharset(To)), Low);
  EXPECT_EQ(Converted(Czech1250, csWindows1250, csWindows1250), Czech1250);
  // A charset number outside the enumeration leaves the text alone, and so does ASCII as the
  // source, even for a byte above 127.
  EXPECT_EQ(Converted(Czech1250, csWindows1250, TCharset(9)), Czech1250);
  EXPECT_EQ(Converted("\xE8", csASCII, csIBM852), "\xE8");
  EXPECT_EQ(Converted("", csUTF8, csIBM852), "");
}

TEST(Charset, UpperCaseText) {
  const std::string Lower = "az\x9A\x9D\x9E\xE1\xE8\xE9\xEC\xED\xEF\xF2\xF3\xF8\xF9\xFA\xFD";
  const std::string Upper = "AZ\x8A\x8D\x8E\xC1\xC8\xC9\xCC\xCD\xCF\xD2\xD3\xD8\xD9\xDA\xDD";
  EXPECT_EQ(UpperCaseText(Lower), Upper);
  EXPECT_EQ(UpperCaseText(Upper), Upper);
  // Other letters of the code page, digits and signs stay.
  const std::string Others = "09_ {\xE4\xB3\xDF\xFF\x80";
  EXPECT_EQ(UpperCaseText(Others), Others);
}

}  // namespace
