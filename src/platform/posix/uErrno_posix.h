#pragma once
// errno values in the Windows numbering the core reports.
#include <cstdint>

uint32_t ErrnoToSystemError(int Errno);
