#include <windows.h>

#include "platform/uLocale.h"
#include "platform/win32/uClock_win32.h"

namespace {

LCTYPE ItemType(TLocaleItem Item) {
  switch (Item) {
    case TLocaleItem::NativeDigits: return LOCALE_SNATIVEDIGITS;
    case TLocaleItem::DecimalSeparator: return LOCALE_SDECIMAL;
    case TLocaleItem::FractionDigits: return LOCALE_IDIGITS;
    case TLocaleItem::ThousandSeparator: return LOCALE_STHOUSAND;
    case TLocaleItem::Grouping: return LOCALE_SGROUPING;
    case TLocaleItem::NegativeSign: return LOCALE_SNEGATIVESIGN;
    case TLocaleItem::PositiveSign: return LOCALE_SPOSITIVESIGN;
    case TLocaleItem::NegativeNumberMode: return LOCALE_INEGNUMBER;
    case TLocaleItem::LeadingZero: return LOCALE_ILZERO;
    case TLocaleItem::ListSeparator: return LOCALE_SLIST;
    case TLocaleItem::TimeSeparator: return LOCALE_STIME;
  }
  return 0;
}

// The result of one of the ...FormatA calls, which return the length with the NUL.
std::optional<std::string> Result(const char* Buffer, int Length) {
  if (Length <= 0) return std::nullopt;
  return std::string(Buffer, size_t(Length - 1));
}

}  // namespace

std::optional<std::string> LocaleItem(TLocaleItem Item) {
  char Buffer[128];
  return Result(Buffer, GetLocaleInfoA(LOCALE_USER_DEFAULT, ItemType(Item), Buffer, sizeof Buffer));
}

std::optional<std::string> LocaleDateText(const TDateTimeParts& P) {
  SYSTEMTIME S;
  PartsToSystemTime(P, S);
  char Buffer[128];
  return Result(Buffer, GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &S, nullptr, Buffer, sizeof Buffer));
}

std::optional<std::string> LocaleTimeText(const TDateTimeParts& P) {
  SYSTEMTIME S;
  PartsToSystemTime(P, S);
  char Buffer[128];
  return Result(Buffer, GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &S, nullptr, Buffer, sizeof Buffer));
}

std::string SystemLanguageName() {
  char Buffer[128];
  return Result(Buffer, GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLISHLANGUAGENAME, Buffer, sizeof Buffer))
      .value_or("English");
}
