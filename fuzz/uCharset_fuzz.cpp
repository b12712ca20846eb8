// Charset conversions of arbitrary bytes: no crash, and valid UTF-8 out.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/uCharset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  const std::u16string Wide = Utf8ToWide(Text);
  const std::string Utf8 = WideToUtf8(Wide);
  // Whatever came in, what goes out decodes without replacements of its own.
  if (Utf8ToWide(Utf8) != Wide) std::abort();
  for (int From = 0; From < CharsetCount; ++From)
    for (int To = 0; To < CharsetCount; ++To) {
      std::string S = Text;
      ConvertCharset(S, TCharset(From), TCharset(To));
      if (To != csUTF8 && From != csUTF8 && S.size() != Text.size()) std::abort();
    }
  if (UpperCaseText(Text).size() != Text.size()) std::abort();
  // The UTF-8 check does not depend on where blocks end, and what it takes
  // for UTF-8 decodes and encodes back unchanged.
  TUtf8Check Whole, Split;
  Whole.Add(Text);
  Split.Add(std::string_view(Text).substr(0, Size / 2));
  Split.Add(std::string_view(Text).substr(Size / 2));
  if (Whole.IsUtf8() != Split.IsUtf8()) std::abort();
  if (Whole.IsUtf8() && Utf8 != Text) std::abort();
  return 0;
}
