#pragma once
// The text order of the user's locale, in string-sort mode: punctuation and
// symbols are compared, not ignored, and case decides only between texts
// that are otherwise equal.
#include <string>
#include <string_view>

// < 0 when A goes before B, 0 when they sort as equal, > 0 otherwise.
int CompareTextLocale(std::string_view A, std::string_view B);
// A key whose byte order (memcmp, shorter first on a common prefix) is the
// order of CompareTextLocale: sorting many texts asks the locale once per text.
std::string CollationKey(std::string_view Text);
