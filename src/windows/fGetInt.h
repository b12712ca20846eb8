#pragma once
// The number dialog: one whole number typed as an expression (2*16, MAX),
// with jumps to the minimum, current value, default and maximum.
#include <cstdint>
#include <string_view>

// Shows the dialog modally; on OK stores the edited value into Value and
// returns true, otherwise leaves Value alone and returns false.
bool GetNumber(std::string_view Caption, int32_t& Value, int32_t Min, int32_t Default, int32_t Max);
