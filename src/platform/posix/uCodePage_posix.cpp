// The native build's ANSI code page is windows-1252, the default of a
// Windows system, so that native results match those under Wine.
#include <algorithm>

#include "platform/uCodePage.h"

namespace {

// Unicode of the bytes 0x80-0x9F; the five unassigned bytes map to the C1
// controls of the same number, as Windows does. Bytes from 0xA0 are Latin-1.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

uint32_t AnsiCodePage() { return 1252; }

std::u16string AnsiToWide(std::string_view Text) {
  std::u16string R;
  R.reserve(Text.size());
  for (unsigned char C : Text) R += C >= 0x80 && C < 0xA0 ? High[C - 0x80] : char16_t(C);
  return R;
}

std::string WideToAnsi(std::u16string_view Wide) {
  std::string R;
  R.reserve(Wide.size());
  for (const char16_t C : Wide) {
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      R += char(C);
      continue;
    }
    const auto* It = std::find(std::begin(High), std::end(High), C);
    // One "?" per UTF-16 unit, a surrogate pair giving two, as on Windows.
    R += It != std::end(High) ? char(0x80 + (It - std::begin(High))) : '?';
  }
  return R;
}
