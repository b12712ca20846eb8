#pragma once
// The user's system colours (the platform's colour scheme), by the index the
// platform gives them: 15 button face, 16 button shadow, 20 button highlight...
#include <cstdint>

// 0x00BBGGRR of system colour Index; black for an index the platform lacks.
uint32_t SysColorRGB(int Index);
