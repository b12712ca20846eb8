// The readers of the expression evaluator on arbitrary text: every input
// must give a value (or a conversion or floating-point error), never a
// crash, a hang or a leak. The first byte picks the options.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "parser/uDParser.h"
#include "parser/uFunctions.h"
#include "text/uOutputFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Started = (StartFunctions(), true);
  (void)Started;
  if (Size == 0) return 0;
  const uint8_t Options = Data[0];
  const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);
  const bool UseLocale = Options & 1;
  LocaleSettings.ThousandSeparator = (Options & 2) ? "\xA0" : ",";
  TParserMessages Messages;
  TParserMessages* List = (Options & 4) ? &Messages : nullptr;
  try {
    switch ((Options >> 3) % 6) {
      case 0: EvalNumber(Text, UseLocale, List, -1e30L, 7, std::numeric_limits<long double>::infinity()); break;
      case 1: EvalInteger(Text, UseLocale, INT32_MIN, 0, INT32_MAX, (Options >> 6) + 1, List); break;
      case 2: EvalCardinal(Text, UseLocale, 0, 5, UINT32_MAX, 1, List); break;
      case 3: EvalInt64(Text, UseLocale, List, INT64_MIN, 0, INT64_MAX); break;
      case 4: EvalByte(Text, UseLocale, 9, List); break;
      case 5: EvalDuration(Text, UseLocale, List, 0, UINT32_MAX); break;
    }
  } catch (const EConvertError&) {
  } catch (const EMathError&) {
  }
  // The tokenizer's optional comments and strings.
  if (Options & 0x80) {
    TDParser Parser(Text);
    Parser.CommentsEnabled = Parser.StringsEnabled = true;
    Parser.Messages = &Messages;
    Parser.NextToken();
    try {
      Evaluate(Parser.ReadExpression(nullptr).get());
    } catch (const EMathError&) {
    }
  }
  Messages.AsText();
  return 0;
}
