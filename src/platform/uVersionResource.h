#pragma once
// Reading the version resource of an executable file. The native build has
// none, so every query there fails and callers use their fallbacks.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The whole version resource of FileName, or an empty block when it has none
// or it cannot be read.
std::vector<uint8_t> ReadVersionResource(const std::string& FileName);
// A string value of the block, e.g. "\StringFileInfo\040904E4\ProductName".
std::optional<std::string> VersionString(const std::vector<uint8_t>& Block, const std::string& SubBlock);
// The first 4-byte entry of "\VarFileInfo\Translation", when it has exactly 4 bytes.
std::optional<std::array<uint8_t, 4>> VersionTranslation(const std::vector<uint8_t>& Block);
