// A registration record of any bytes: what is read writes out as a record
// that reads back the same, with no line left out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "definitions/uRegRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  TRegRecord record;
  record.Parse(std::string_view(reinterpret_cast<const char*>(Data), Size));
  const std::string text = record.Text();
  TRegRecord again;
  again.Parse(text);
  if (again.Text() != text || !again.LeftOutLines().empty() || again.LastLineCut()) std::abort();
  return 0;
}
