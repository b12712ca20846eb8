/*
 * Joins the locale's date and time texts with one space; if either is missing, the result is
 * nullopt.
 */
#include "platform/uLocale.h"

std::optional<std::string> LocaleDateTimeText(const TDateTimeParts& Parts) {
  auto Date = LocaleDateText(Parts);
  auto Time = LocaleTimeText(Parts);
  if (!Date || !Time) return std::nullopt;
  return *Date + " " + *Time;
}
