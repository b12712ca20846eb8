#pragma once
// The names of an enumeration whose values are stored or shown: its type name
// ("TWindowState") and the names of its values in order ("wsNormal" ...).
// One table per enumeration serves every reader and writer.
#include <span>
#include <string_view>

struct TEnumType {
  std::string_view Name;
  std::span<const std::string_view> Values;

  int Count() const { return static_cast<int>(Values.size()); }
  // The index of the value of that name (exact match), or -1.
  int IndexOf(std::string_view ValueName) const {
    for (size_t i = 0; i < Values.size(); ++i)
      if (Values[i] == ValueName) return static_cast<int>(i);
    return -1;
  }
};
