#pragma once
// C-style escapes for log lines and configuration values.
#include <string>
#include <string_view>

// Control characters 7-13 and 27 become \a \b \t \n \v \f \r \e and a
// backslash becomes \\; other bytes outside 32-127 stay when KeepOthers,
// else they become a backslash and three octal digits.
std::string EscapeText(std::string_view Text, bool KeepOthers);
std::string UnescapeText(std::string_view Text);
