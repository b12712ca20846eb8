// The shipped Czech file under a Czech system (code page 1250): its letters
// with a caron come through as the system shows them. The test runs only
// under such a system: `LC_ALL=cs_CZ.UTF-8` for the Wine process, as the
// test "czech_system" starts it (with TK_CZECH_SYSTEM set, where a system
// that is not Czech after all is a failure, not a skip).
#include "config/uDictionary.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/uCodePage.h"
#include "platform/uLocale.h"

TEST(DictionaryCzech, ShippedCzechReadsInCodePage1250) {
  if (AnsiCodePage() != 1250) {
    if (std::getenv("TK_CZECH_SYSTEM")) FAIL() << "LC_ALL=cs_CZ.UTF-8 gave code page " << AnsiCodePage();
    GTEST_SKIP() << "needs a Czech system: LC_ALL=cs_CZ.UTF-8";
  }
  EXPECT_EQ(SystemLanguageName(), "Czech");
  TDictionary D(TK_DIST_DIR "/Languages", nullptr, SystemLanguageName());
  ASSERT_GE(D.LanguageIndex, 0);
  EXPECT_EQ(D.LanguageName(D.LanguageIndex), "Czech");
  EXPECT_EQ(D.Translate("Warning"), "Upozorn\xEC" "n\xED");
  EXPECT_EQ(D.Translate("Lines left out of %1:"), "Vynechan\xE9 \xF8\xE1" "dky souboru %1:");
}
