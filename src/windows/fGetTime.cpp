#include "windows/fGetTime.h"

// Not built yet: the dialog answers as if cancelled.
bool GetDuration(std::string_view, uint32_t&, uint32_t, uint32_t, uint32_t) { return false; }
