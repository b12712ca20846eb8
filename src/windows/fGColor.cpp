#include "windows/fGColor.h"

// Not built yet: the dialog answers as if cancelled.
bool GetColor(std::string_view, TColor&, TColor) { return false; }
