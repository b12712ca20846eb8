#include <windows.h>

#include "platform/uCollation.h"

int CompareTextLocale(std::string_view A, std::string_view B) {
  int result = CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT, A.data(), static_cast<int>(A.size()), B.data(),
                              static_cast<int>(B.size()));
  if (result == 0) return A.compare(B);  // no locale order: bytes
  return result - CSTR_EQUAL;
}

std::string CollationKey(std::string_view Text) {
  if (Text.empty()) return {};
  const int length = static_cast<int>(Text.size());
  std::string key(Text.size() * 4 + 16, '\0');
  int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, Text.data(), length, key.data(),
                       static_cast<int>(key.size()));
  if (n == 0) {
    n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, Text.data(), length, nullptr, 0);
    if (n <= 0) return std::string(Text);
    key.assign(static_cast<size_t>(n), '\0');
    n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, Text.data(), length, key.data(), n);
  }
  // The key ends with a NUL byte that is no part of the order.
  while (n > 0 && key[static_cast<size_t>(n) - 1] == '\0') --n;
  key.resize(static_cast<size_t>(n));
  return key;
}
