#pragma once
// Small utilities for the program's 8-bit ANSI strings. Positions are
// 1-based; 0 means "not found".
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Character classes for word boundaries and identifier building.
enum TCharClass : uint8_t {
  ccLetter = 0,    // A-Z, a-z, "_"
  ccOther = 1,     // every other byte, NUL and all bytes >= 128
  ccBlank = 2,     // TAB, blank
  ccLineEnd = 3,   // LF, CR
  ccDigit = 6,     // 0-9
};
extern const std::array<uint8_t, 256> CharClasses;
inline uint8_t CharClass(char C) { return CharClasses[static_cast<unsigned char>(C)]; }

// Position of Pattern in Text searching from From up to To (default: the
// end); backwards when To < From. A match must lie wholly inside From..To.
size_t FindFrom(std::string_view Pattern, std::string_view Text, size_t From);
size_t FindFrom(std::string_view Pattern, std::string_view Text, size_t From, size_t To);

std::string DeleteChars(std::string_view Text, char C);
std::string QuoteText(std::string_view Text);
std::string UnquoteText(std::string_view Text);
// Removes leading and trailing NUL, TAB, LF, VT, CR and blanks.
std::string TrimBlanks(std::string_view Text);
std::string DeleteLastChars(std::string_view Text, size_t N);
// Removes trailing digits, and one "_" just before them.
std::string StripTrailingDigits(std::string_view Text);

char FirstChar(std::string_view Text);
char LastChar(std::string_view Text);
// Character I (1-based), or NUL outside 1..length.
char CharAt(std::string_view Text, size_t I);

// The text from Pos up to the next C (or the end); Pos moves past that C.
std::string ReadToChar(std::string_view Text, size_t& Pos, char C);
// The text from Pos up to the next CR or LF; Pos moves past one line end
// (CR LF, CR or LF).
std::string ReadLineAt(std::string_view Text, size_t& Pos);

// Exact, case-sensitive prefix test; an empty prefix gives true.
bool StartsWith(std::string_view Prefix, std::string_view Text);
// Equal when only the case of ASCII letters differs (file and registry names).
bool SameTextAscii(std::string_view A, std::string_view B);
// ASCII letters lower-cased: texts SameTextAscii calls equal give equal keys.
std::string LowerCaseAscii(std::string_view Text);
// First character upper-cased, the rest lower-cased; "" for texts of at most
// one character.
std::string Capitalize(std::string_view Text);

// Left to right; the search goes on after each inserted replacement.
void ReplaceAll(std::string& Text, std::string_view Find, std::string_view Replacement);
// One left-to-right pass; at each position the first pattern to complete its
// match is replaced by its partner text.
void ReplaceMany(std::string& Text, const std::vector<std::string>& Finds,
                 const std::vector<std::string>& Replacements);

// Drops each single "&" and turns "&&" into "&".
std::string RemoveAccelerators(std::string_view Text);
// The character a single "&" marks ("&&" shows one "&"), 0 when none.
char AcceleratorKey(std::string_view Text);
// A blank before every ASCII upper-case letter that follows an ASCII
// lower-case letter: "ReadOnly" gives "Read Only".
std::string AddSpaces(std::string_view Text);
// "s" when |N| != 1, otherwise "".
std::string PluralS(int64_t N);
// Appends "\" to a non-empty text that does not end with one.
void WithBackslash(std::string& Path);

// The value names of an enumeration without their two-letter prefix
// ("fmReadOnly" -> "ReadOnly", or "Read Only" with Spaced).
void EnumNames(std::span<const std::string_view> ValueNames, std::vector<std::string>& Names,
               bool Spaced);
void EnumNames(std::span<const char* const> ValueNames, std::vector<std::string>& Names,
               bool Spaced);

// The configuration key of a control name: a leading DBUTTON, BUTTON,
// COMBOBOX, EDIT or MEMO (any case) is removed, otherwise trailing digits
// with one "_" before them.
std::string ControlKey(std::string_view Name);
// Only letters, digits and "_"; "N" in front when empty or starting with a digit.
std::string IdentifierText(std::string_view Text);
// h := h * 31 + byte, 32-bit wrap-around.
uint32_t TextHash(std::string_view Text);
// "0"-"9" give 0-9, "A"-"Z" and "a"-"z" give 10-35, any other byte 0.
int DigitValue(char C);
