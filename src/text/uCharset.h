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

// Checks bytes for well-formed UTF-8 block by block; a sequence may go on
// into the next block. Overlong forms, surrogates and code points beyond
// U+10FFFF are malformed.
class TUtf8Check {
 public:
  void Add(std::string_view Bytes);
  // Every byte so far was well-formed and at least one sequence was not
  // ASCII. False while the last sequence is unfinished.
  bool IsUtf8() const { return Valid && NonAscii && Left == 0; }
  // No malformed byte so far: more blocks can still make it UTF-8.
  bool Possible() const { return Valid; }

 private:
  bool Valid = true;
  bool NonAscii = false;
  int Left = 0;                            // continuation bytes still due
  uint8_t Low = 0x80, High = 0xBF;         // the range of the next one
};

// Upper-cases a-z and the windows-1250 letters with a caron, acute or ring.
std::string UpperCaseText(std::string_view Text);
