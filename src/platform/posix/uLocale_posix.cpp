// The native build has no user locale: every item is missing, so the
// formatting defaults apply and results are the same on every machine.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/uLocale.h"

std::optional<std::string> LocaleItem(TLocaleItem) { return std::nullopt; }

std::optional<std::string> LocaleDateText(const TDateTimeParts& P) {
  char B[32];
  std::snprintf(B, sizeof B, "%04d-%02d-%02d", P.Year, P.Month, P.Day);
  return B;
}

std::optional<std::string> LocaleTimeText(const TDateTimeParts& P) {
  char B[32];
  std::snprintf(B, sizeof B, "%02d:%02d:%02d", P.Hour, P.Minute, P.Second);
  return B;
}

// From the language code at the front of LC_ALL, LC_MESSAGES or LANG; only
// the languages the program ships are named, every other one is English.
std::string SystemLanguageName() {
  static constexpr struct {
    const char* Code;
    const char* Name;
  } Names[] = {{"cs", "Czech"}, {"de", "German"}, {"es", "Spanish"}, {"fr", "French"}, {"it", "Italian"}};
  for (const char* Variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* Value = std::getenv(Variable);
    if (!Value || !*Value) continue;
    for (const auto& N : Names)
      if (std::strncmp(Value, N.Code, 2) == 0 && (Value[2] == 0 || Value[2] == '_' || Value[2] == '.')) return N.Name;
    break;
  }
  return "English";
}
