#pragma once
// The Win32 types that toolkit headers name, without windows.h.
#include <cstdint>

#include "platform/uHandleTypes.h"

// Message parameters, sized as the platform's WPARAM, LPARAM and LRESULT.
using TWParam = uintptr_t;
using TLParam = intptr_t;
using TLResult = intptr_t;
