#include <windows.h>

#include <climits>

#include "platform/uCodePage.h"

uint32_t AnsiCodePage() { return GetACP(); }

std::u16string AnsiToWide(std::string_view Text) {
  if (Text.empty() || Text.size() > INT_MAX) return {};
  const int Length = MultiByteToWideChar(CP_ACP, 0, Text.data(), int(Text.size()), nullptr, 0);
  std::u16string R(size_t(Length > 0 ? Length : 0), u'\0');
  if (Length > 0)
    MultiByteToWideChar(CP_ACP, 0, Text.data(), int(Text.size()), reinterpret_cast<wchar_t*>(R.data()), Length);
  return R;
}

// No best-fit mapping: a look-alike must not turn into a quote, slash or
// other character with a meaning in paths and command lines.
std::string WideToAnsi(std::u16string_view Wide) {
  if (Wide.empty() || Wide.size() > INT_MAX) return {};
  const auto* W = reinterpret_cast<const wchar_t*>(Wide.data());
  const int Length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, W, int(Wide.size()), nullptr, 0, nullptr, nullptr);
  std::string R(size_t(Length > 0 ? Length : 0), '\0');
  if (Length > 0) WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, W, int(Wide.size()), R.data(), Length, nullptr, nullptr);
  return R;
}
