/*
 * Compares text with strcoll and builds strxfrm keys whose byte order agrees with it.
 */
#include <cstring>
#include <string>

#include "platform/uCollation.h"

// The C library's collation of the current locale.
int CompareTextLocale(std::string_view A, std::string_view B) {
  return std::strcoll(std::string(A).c_str(), std::string(B).c_str());
}

std::string CollationKey(std::string_view Text) {
  const std::string text(Text);
  std::string key(text.size() * 4 + 16, '\0');
  size_t n = std::strxfrm(key.data(), text.c_str(), key.size());
  // The result excludes the terminator, so n equal to the buffer size already means a cut key.
  if (n >= key.size()) {
    key.assign(n + 1, '\0');
    n = std::strxfrm(key.data(), text.c_str(), key.size());
  }
  key.resize(n);
  return key;
}
