#include "windows/fGetStr.h"

// Not built yet: the dialog answers as if cancelled.
bool GetText(std::string_view, std::string&, std::string_view, int) { return false; }
