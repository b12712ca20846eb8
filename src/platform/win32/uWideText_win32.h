#pragma once
// The program's text for the system's wide functions, as wchar_t strings:
// Wide(Text).c_str() where a function takes a name or a text, Narrow(Buffer)
// for what it gives back. Windows layers only.
#include <cwchar>
#include <string>
#include <string_view>

#include "platform/uCodePage.h"

inline std::wstring Wide(std::string_view Text) {
  const std::u16string wide = TextToWide(Text);
  return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view Wide) {
  return WideToText(std::u16string_view(reinterpret_cast<const char16_t*>(Wide.data()), Wide.size()));
}

// A null-terminated text; null gives "".
inline std::string Narrow(const wchar_t* Wide) { return Wide ? Narrow(std::wstring_view(Wide)) : std::string(); }
