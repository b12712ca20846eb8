#pragma once
// Conversions between the system's ANSI code page, UTF-8 and UTF-16.
// Text that cannot be represented in the target becomes "?" (ANSI) or
// U+FFFD (UTF-16); malformed UTF-8 sequences become U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>

// The ANSI code page number (1252 on a default system).
uint32_t AnsiCodePage();

std::u16string AnsiToWide(std::string_view Text);
std::string WideToAnsi(std::u16string_view Wide);

std::u16string Utf8ToWide(std::string_view Text);
std::string WideToUtf8(std::u16string_view Wide);

std::string AnsiToUtf8(std::string_view Text);
std::string Utf8ToAnsi(std::string_view Text);

// The program's own text: one form inside (today the ANSI code page's), the
// system's wide (UTF-16) form at its edge. Every call of a wide function of
// the system converts here, so that the inner form can change in one place.
std::u16string TextToWide(std::string_view Text);
std::string WideToText(std::u16string_view Wide);
// Text in a known form (a file's bytes, a fixed UTF-8 literal) to and from
// the program's own.
std::string AnsiToText(std::string_view Text);
std::string TextToAnsi(std::string_view Text);
std::string Utf8ToText(std::string_view Text);
std::string TextToUtf8(std::string_view Text);
