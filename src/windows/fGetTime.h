#pragma once
// The duration dialog: milliseconds typed as 1:30, 1:00:00 or an expression,
// or set with one track bar per hours, minutes, seconds and milliseconds.
#include <cstdint>
#include <string_view>

// On OK stores the edited duration into Value and returns true.
bool GetDuration(std::string_view Caption, uint32_t& Value, uint32_t Min, uint32_t Default, uint32_t Max);
