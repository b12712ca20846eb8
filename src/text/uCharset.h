#pragma once
// Charset conversion for the Central European code pages, and upper-casing
// of their letters.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/uCodePage.h"  // Utf8ToWide, WideToUtf8, AnsiToUtf8, Utf8ToAnsi

enum TCharset : uint8_t {
  csASCII = 0,       // "ASCII"
  csWindows1250 = 1, // "windows-1250"
  csIBM852 = 2,      // "IBM852"
  csISO8859_2 = 3,   // "ISO-8859-2"
  csUTF8 = 4,        // "utf-8"
};
constexpr int CharsetCount = 5;
// The published names, indexed by TCharset.
extern const char* const CharsetNames[CharsetCount];

// Converts Text in place from one charset to another. UTF-8 goes through the
// ANSI code page; between the 8-bit charsets each byte >= 128 goes through a
// table, and conversion to ASCII drops diacritics.
void ConvertCharset(std::string& Text, TCharset From, TCharset To);

// Upper-cases a-z and the windows-1250 letters with a caron, acute or ring.
std::string UpperCaseText(std::string_view Text);
