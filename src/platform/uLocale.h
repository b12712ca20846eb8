#pragma once
// The user's locale items and the platform's own date and time texts.
#include <optional>
#include <string>

#include "platform/uClock.h"

enum class TLocaleItem {
  NativeDigits,        // LOCALE_SNATIVEDIGITS
  DecimalSeparator,    // LOCALE_SDECIMAL
  FractionDigits,      // LOCALE_IDIGITS
  ThousandSeparator,   // LOCALE_STHOUSAND
  Grouping,            // LOCALE_SGROUPING
  NegativeSign,        // LOCALE_SNEGATIVESIGN
  PositiveSign,        // LOCALE_SPOSITIVESIGN
  NegativeNumberMode,  // LOCALE_INEGNUMBER
  LeadingZero,         // LOCALE_ILZERO
  ListSeparator,       // LOCALE_SLIST
  TimeSeparator,       // LOCALE_STIME
};

// The item of the user's default locale in the ANSI code page; nullopt when
// the platform does not provide it.
std::optional<std::string> LocaleItem(TLocaleItem Item);

// The user's short date, time, and short date with time of the given local
// date-time; nullopt when the platform cannot format it.
std::optional<std::string> LocaleDateText(const TDateTimeParts& Parts);
std::optional<std::string> LocaleTimeText(const TDateTimeParts& Parts);
std::optional<std::string> LocaleDateTimeText(const TDateTimeParts& Parts);

// The system's language in English without its region ("German", "English"),
// as the translation files are named.
std::string SystemLanguageName();
