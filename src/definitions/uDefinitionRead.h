#pragma once
// The definitions file's text as definitions: which rows can be one, and
// why the others are left out.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "definitions/uDefinitionCheck.h"

// A line of the definitions file that cannot be a definition, and why.
struct TLeftOutLine {
  int Line = 0;
  std::string Fault;
};

struct TDefinitionsText {
  std::vector<TCheckedDefinition> Definitions;  // one action each, Line set, Problems empty
  std::vector<TLeftOutLine> LeftOut;
};

// The definitions of a definitions file's text: five CSV columns (extension, description, icon,
// action name, command).
TDefinitionsText ReadDefinitions(std::string_view Text);

// The lines of the warning about left-out lines: "\nLine N: fault" for the first Named, then
// "\nand N more" (exactly the text the program shows today).
std::string LeftOutText(const std::vector<TLeftOutLine>& LeftOut, size_t Named = 5);
