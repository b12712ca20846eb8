#pragma once
// The colour dialog.
#include <string_view>

#include "bitmap/uColors.h"

// Shows the dialog modally; on OK stores the chosen colour (which may be a
// system colour or clNone) into Color and returns true.
bool GetColor(std::string_view Caption, TColor& Color, TColor DefaultColor);
