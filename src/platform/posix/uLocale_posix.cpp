// The native build has no user locale: every item is missing, so the
// formatting defaults apply and results are the same on every machine.
#include <cstdio>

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
