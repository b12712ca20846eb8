/*
 * Builds the level names once, on first use, from the enumerator spellings; the array must follow
 * TMessageLevel's order, because a level's number is the index into it.
 */
#include "diag/uMessageLevel.h"

#include "text/uStrings.h"

const std::vector<std::string>& MessageLevelNames() {
  static const std::vector<std::string> names = [] {
    static constexpr const char* values[] = {"mlConfirmation", "mlDebug",      "mlInformation", "mlWarning",
                                             "mlError",        "mlFatalError", "mlNone"};
    std::vector<std::string> n;
    EnumNames(std::span<const char* const>(values), n, true);
    return n;
  }();
  return names;
}

const std::string& MessageLevelName(TMessageLevel Level) { return MessageLevelNames()[static_cast<size_t>(Level)]; }
