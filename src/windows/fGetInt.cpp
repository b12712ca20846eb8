#include "windows/fGetInt.h"

// Not built yet: the dialog answers as if cancelled.
bool GetNumber(std::string_view, int32_t&, int32_t, int32_t, int32_t) { return false; }
