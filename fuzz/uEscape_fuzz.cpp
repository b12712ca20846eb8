// Escaping must survive any bytes, and unescaping any text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/uEscape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  for (bool Keep : {false, true})
    if (UnescapeText(EscapeText(Text, Keep)) != Text) std::abort();
  // Unescaping never grows the text.
  if (UnescapeText(Text).size() > Text.size()) std::abort();
  return 0;
}
