/*
 * Fetches locale items and formats dates and times through the Win32 locale calls. Each public
 * function wraps its system call in a lambda and passes it to Ask, which finds the size, fetches
 * the text and narrows it. Calendar parts become a SYSTEMTIME first.
 */
#include <windows.h>

#include "platform/uLocale.h"
#include "platform/win32/uClock_win32.h"
#include "platform/win32/uWideText_win32.h"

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
  // Reached only by a value outside the enumeration; a new item needs its own case above.
  return 0;
}

// The text one of the locale's calls writes: each takes a buffer and its
// size in characters, answers the size it needs when given none, and counts
// the NUL in what it returns.
template <class TCall>
std::optional<std::string> Ask(TCall Call) {
  std::wstring buffer;
  int n = Call(nullptr, 0);
  // The "." of a decimal separator needs 2 characters with its NUL, so the buffer gets 2 and the
  // resize below leaves 1. An item that is present but empty gives 1, hence "" and not nullopt.
  while (n > 0 && static_cast<size_t>(n) > buffer.size()) {
    buffer.assign(static_cast<size_t>(n), L'\0');
    n = Call(buffer.data(), n);
  }
  if (n <= 0) return std::nullopt;
  buffer.resize(static_cast<size_t>(n) - 1);
  return Narrow(buffer);
}

}  // namespace

std::optional<std::string> LocaleItem(TLocaleItem Item) {
  return Ask(
      [Item](LPWSTR Buffer, int Size) { return GetLocaleInfoW(LOCALE_USER_DEFAULT, ItemType(Item), Buffer, Size); });
}

std::optional<std::string> LocaleDateText(const TDateTimeParts& P) {
  SYSTEMTIME S;
  PartsToSystemTime(P, S);
  return Ask([&S](LPWSTR Buffer, int Size) {
    return GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &S, nullptr, Buffer, Size);
  });
}

std::optional<std::string> LocaleTimeText(const TDateTimeParts& P) {
  SYSTEMTIME S;
  PartsToSystemTime(P, S);
  // With flags 0 and no picture string, the time follows the user's own format, seconds included
  // where that has them.
  return Ask(
      [&S](LPWSTR Buffer, int Size) { return GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &S, nullptr, Buffer, Size); });
}

// Asks the system's default locale, not the user's as the functions above do, and falls back to
// "English" when there is no answer.
std::string SystemLanguageName() {
  return Ask([](LPWSTR Buffer, int Size) {
           return GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SENGLISHLANGUAGENAME, Buffer, Size);
         })
      .value_or("English");
}
