// A definitions file of any bytes: rows become definitions or left-out lines
// in the order of the file, and checking them never crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "definitions/uDefinitionCheck.h"
#include "definitions/uDefinitionRead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TDefinitionsText read = ReadDefinitions(Text);
  // A row begins on a line of its own, after the row before it.
  int lines = 1;
  for (const char c : Text) lines += c == '\n';
  int last = 0;
  size_t d = 0, l = 0;
  while (d < read.Definitions.size() || l < read.LeftOut.size()) {
    const bool definition =
        l == read.LeftOut.size() || (d < read.Definitions.size() && read.Definitions[d].Line < read.LeftOut[l].Line);
    const int line = definition ? read.Definitions[d++].Line : read.LeftOut[l++].Line;
    if (line <= last || line > lines) std::abort();
    last = line;
  }
  for (const TCheckedDefinition& def : read.Definitions)
    if (def.Actions.size() != 1 || def.Extension.empty() || def.Extension.find('\\') != std::string::npos ||
        def.Actions[0].Name.find('\\') != std::string::npos)
      std::abort();
  for (const TLeftOutLine& left : read.LeftOut)
    if (left.Fault.empty()) std::abort();

  TDefinitionProbe probe;
  probe.Expand = [](const std::string& Text) { return Text; };
  probe.FileFound = [](const std::string&) { return false; };
  CheckDefinitions(read.Definitions, probe);
  LeftOutText(read.LeftOut);
  return 0;
}
