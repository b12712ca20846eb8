#pragma once
// Reading integers out of text.
#include <cstdint>
#include <string_view>

// Skips TABs and blanks, then any run of "+"/"-" (each "-" flips the sign),
// then reads decimal digits. Returns the value (0 without digits) with Pos
// after the digits. Values beyond the type's range wrap like the machine's
// integer arithmetic.
int32_t ReadIntAt(std::string_view Text, size_t& Pos);
int64_t ReadInt64At(std::string_view Text, size_t& Pos);

// ReadIntAt from position 1.
int32_t TextToInt(std::string_view Text);
int64_t TextToInt64(std::string_view Text);
