/*
 * Reads signed decimal integers at a 1-based position by building an unsigned magnitude and
 * applying the sign last.
 */
#include "text/uInputFormat.h"

namespace {

// Unsigned arithmetic so that overlong numbers wrap instead of overflowing.
uint64_t ReadMagnitude(std::string_view Text, size_t& Pos, bool& Negative) {
  if (Pos < 1) Pos = 1;
  size_t I = Pos - 1;
  while (I < Text.size() && (Text[I] == ' ' || Text[I] == '\t')) ++I;
  Negative = false;
  while (I < Text.size() && (Text[I] == '+' || Text[I] == '-')) {
    if (Text[I] == '-') Negative = !Negative;
    ++I;
  }
  uint64_t V = 0;
  while (I < Text.size() && Text[I] >= '0' && Text[I] <= '9') V = V * 10 + uint64_t(Text[I++] - '0');
  // Back to counting from 1: "-12;3" read from 1 leaves Pos at 4, the semicolon.
  Pos = I + 1;
  return V;
}

}  // namespace

int64_t ReadInt64At(std::string_view Text, size_t& Pos) {
  bool Negative;
  const uint64_t V = ReadMagnitude(Text, Pos, Negative);
  // Negating while still unsigned lets the lowest int64_t be read without overflow.
  return static_cast<int64_t>(Negative ? 0 - V : V);
}

int32_t ReadIntAt(std::string_view Text, size_t& Pos) {
  // Keeps the low 32 bits: 4294967297 gives 1.
  return static_cast<int32_t>(static_cast<uint32_t>(ReadInt64At(Text, Pos)));
}

int32_t TextToInt(std::string_view Text) {
  size_t Pos = 1;
  return ReadIntAt(Text, Pos);
}

int64_t TextToInt64(std::string_view Text) {
  size_t Pos = 1;
  return ReadInt64At(Text, Pos);
}
