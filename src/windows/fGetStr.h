#pragma once
// The text dialog: one text, with jumps to the current value and the default.
#include <string>
#include <string_view>

// MaxLength 0: no limit. On OK stores the text into Value and returns true.
bool GetText(std::string_view Caption, std::string& Value, std::string_view Default, int MaxLength = 0);
