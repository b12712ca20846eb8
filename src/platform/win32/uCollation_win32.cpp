#include <windows.h>

#include "platform/uCollation.h"
#include "platform/win32/uWideText_win32.h"

int CompareTextLocale(std::string_view A, std::string_view B) {
  const std::wstring a = Wide(A), b = Wide(B);
  int result = CompareStringW(LOCALE_USER_DEFAULT, SORT_STRINGSORT, a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()));
  if (result == 0) return A.compare(B);  // no locale order: bytes
  return result - CSTR_EQUAL;
}

std::string CollationKey(std::string_view Text) {
  if (Text.empty()) return {};
  const std::wstring text = Wide(Text);
  const int length = static_cast<int>(text.size());
  // A sort key is bytes, and its size is counted in bytes, though the call
  // takes a wide buffer.
  auto map = [&](std::string* Key) {
    return LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_SORTKEY | SORT_STRINGSORT, text.data(), length,
                        Key ? reinterpret_cast<LPWSTR>(Key->data()) : nullptr, Key ? static_cast<int>(Key->size()) : 0);
  };
  std::string key(text.size() * 4 + 16, '\0');
  int n = map(&key);
  if (n == 0) {
    n = map(nullptr);
    if (n <= 0) return std::string(Text);
    key.assign(static_cast<size_t>(n), '\0');
    n = map(&key);
  }
  // The key ends with a NUL byte that is no part of the order.
  while (n > 0 && key[static_cast<size_t>(n) - 1] == '\0') --n;
  key.resize(static_cast<size_t>(n));
  return key;
}
