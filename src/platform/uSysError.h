#pragma once
// The system's message text for an error code.
#include <cstdint>
#include <string>

// The text for a Windows error code in the neutral language, at most 260
// characters, untrimmed; "" for a code the system does not know.
std::string SystemErrorText(uint32_t Code);
