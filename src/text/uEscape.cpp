#include "text/uEscape.h"

#include "text/uStrings.h"

std::string EscapeText(std::string_view Text, bool KeepOthers) {
  std::string R;
  R.reserve(Text.size() + Text.size() / 8);
  for (char Ch : Text) {
    const auto C = static_cast<unsigned char>(Ch);
    switch (C) {
      case 7: R += "\\a"; break;
      case 8: R += "\\b"; break;
      case 9: R += "\\t"; break;
      case 10: R += "\\n"; break;
      case 11: R += "\\v"; break;
      case 12: R += "\\f"; break;
      case 13: R += "\\r"; break;
      case 27: R += "\\e"; break;
      case '\\': R += "\\\\"; break;
      default:
        if ((C >= 32 && C <= 127) || KeepOthers) {
          R += Ch;
        } else {
          // Always three digits, so a digit that follows in the text is not taken for part of the
          // escape: byte 200 gives \310.
          R += '\\';
          R += static_cast<char>('0' + (C >> 6));
          R += static_cast<char>('0' + ((C >> 3) & 7));
          R += static_cast<char>('0' + (C & 7));
        }
    }
  }
  return R;
}

namespace {

// Up to MaxDigits digits below Base from position I; I moves past them. Only
// real digit characters count, so "\0 a" keeps its blank.
unsigned ReadDigits(std::string_view Text, size_t& I, int Base, int MaxDigits) {
  unsigned V = 0;
  for (int N = 0; N < MaxDigits && I < Text.size(); ++N) {
    const char C = Text[I];
    const int D = DigitValue(C);
    // DigitValue gives 0 for a non-digit too, so a zero counts only when the character is '0'.
    if (D >= Base || (D == 0 && C != '0')) break;
    V = V * unsigned(Base) + unsigned(D);
    ++I;
  }
  return V;
}

}  // namespace

std::string UnescapeText(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  size_t I = 0;
  while (I < Text.size()) {
    const char C = Text[I++];
    if (C != '\\') {
      R += C;
      continue;
    }
    if (I >= Text.size()) break;  // a trailing backslash is dropped
    const char E = Text[I++];
    switch (E) {
      case 'a': R += '\a'; break;
      case 'b': R += '\b'; break;
      case 'f': R += '\f'; break;
      case 'n': R += '\n'; break;
      case 'r': R += '\r'; break;
      case 't': R += '\t'; break;
      case 'v': R += '\v'; break;
      case 'e':
      case 'E': R += '\x1B'; break;
      case 'x': R += static_cast<char>(ReadDigits(Text, I, 16, 2)); break;
      case 'u':
      case 'U': R += static_cast<char>(ReadDigits(Text, I, 16, 4) & 0xFF); break;
      default:
        if (E >= '0' && E <= '7') {
          // Steps back so that ReadDigits sees the first digit again.
          --I;
          R += static_cast<char>(ReadDigits(Text, I, 8, 3) & 0xFF);
        } else {
          R += E;  // \\ \" \' \? and any other character stand for themselves
        }
    }
  }
  return R;
}
