/*
 * Converts between UTF-8 and UTF-16 by hand and reaches the ANSI code page through AnsiToWide and
 * WideToAnsi. The program's own text is in the ANSI form, so the Text functions either forward to
 * an ANSI conversion or copy.
 */
#include "platform/uCodePage.h"

namespace {
constexpr char16_t Replacement = 0xFFFD;
}

std::u16string Utf8ToWide(std::string_view Text) {
  std::u16string R;
  R.reserve(Text.size());
  size_t I = 0;
  while (I < Text.size()) {
    const auto B = static_cast<unsigned char>(Text[I]);
    if (B < 0x80) {
      R += char16_t(B);
      ++I;
      continue;
    }
    // Lead byte: length and the smallest code point it may carry (no overlongs).
    int Length;
    uint32_t Code, Min;
    // C0 and C1 could only start overlong forms and F5 upwards lies beyond U+10FFFF, so these
    // bytes, like stray continuation bytes, are replaced singly.
    if (B >= 0xC2 && B <= 0xDF) {
      Length = 2, Code = B & 0x1F, Min = 0x80;
    } else if (B >= 0xE0 && B <= 0xEF) {
      Length = 3, Code = B & 0x0F, Min = 0x800;
    } else if (B >= 0xF0 && B <= 0xF4) {
      Length = 4, Code = B & 0x07, Min = 0x10000;
    } else {
      R += Replacement;
      ++I;
      continue;
    }
    int N = 1;
    // Stops at the first byte that is no continuation, leaving it to be read as a new start: E2 82
    // 41 gives one U+FFFD, then "A".
    while (N < Length && I + N < Text.size() && (static_cast<unsigned char>(Text[I + N]) & 0xC0) == 0x80) {
      Code = Code << 6 | (static_cast<unsigned char>(Text[I + N]) & 0x3F);
      ++N;
    }
    if (N < Length || Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
      R += Replacement;  // one replacement for the whole broken sequence
      I += N;
      continue;
    }
    I += N;
    // Code points above U+FFFF need a surrogate pair: U+1F600 leaves 0xF600, giving D83D and DE00.
    if (Code >= 0x10000) {
      Code -= 0x10000;
      R += char16_t(0xD800 + (Code >> 10));
      R += char16_t(0xDC00 + (Code & 0x3FF));
    } else {
      R += char16_t(Code);
    }
  }
  return R;
}

std::string WideToUtf8(std::u16string_view Wide) {
  std::string R;
  R.reserve(Wide.size());
  for (size_t I = 0; I < Wide.size(); ++I) {
    uint32_t C = Wide[I];
    // The bound check comes first, so a high surrogate at the end of the text counts as unpaired.
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Wide.size() && Wide[I + 1] >= 0xDC00 && Wide[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Wide[++I] - 0xDC00);
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = Replacement;  // an unpaired surrogate
    }
    if (C < 0x80) {
      R += char(C);
    } else if (C < 0x800) {
      R += char(0xC0 | C >> 6);
      R += char(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      R += char(0xE0 | C >> 12);
      R += char(0x80 | (C >> 6 & 0x3F));
      R += char(0x80 | (C & 0x3F));
    } else {
      R += char(0xF0 | C >> 18);
      R += char(0x80 | (C >> 12 & 0x3F));
      R += char(0x80 | (C >> 6 & 0x3F));
      R += char(0x80 | (C & 0x3F));
    }
  }
  return R;
}

// UTF-16 is the middle step both ways.
std::string AnsiToUtf8(std::string_view Text) { return WideToUtf8(AnsiToWide(Text)); }
std::string Utf8ToAnsi(std::string_view Text) { return WideToAnsi(Utf8ToWide(Text)); }

std::u16string TextToWide(std::string_view Text) { return AnsiToWide(Text); }

std::string WideToText(std::u16string_view Wide) { return WideToAnsi(Wide); }

// Both forms are the same today; a different inner form would need a real conversion here and in
// TextToAnsi.
std::string AnsiToText(std::string_view Text) { return std::string(Text); }

std::string TextToAnsi(std::string_view Text) { return std::string(Text); }

std::string Utf8ToText(std::string_view Text) { return Utf8ToAnsi(Text); }

std::string TextToUtf8(std::string_view Text) { return AnsiToUtf8(Text); }
