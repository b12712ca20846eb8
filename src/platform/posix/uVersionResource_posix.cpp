/*
 * Gives every version query an empty answer: no bytes for a file, no string and no translation for
 * any data.
 */
#include "platform/uVersionResource.h"

// Native programs carry no version resource.
std::vector<uint8_t> ReadVersionResource(const std::string&) { return {}; }
std::optional<std::string> VersionString(const std::vector<uint8_t>&, const std::string&) { return std::nullopt; }
std::optional<std::array<uint8_t, 4>> VersionTranslation(const std::vector<uint8_t>&) { return std::nullopt; }
