#pragma once
// The system information as text: the system's name and version, and the
// processor's name with its family, model, stepping and logical processors.
#include <cstdint>
#include <string>

#include "platform/uSysInfo.h"

// "Windows 7 (Build 6.1.7601 Service Pack 1)".
std::string OSToStr(const TOSVersion& Version);
// The processor's name from its vendor text and CPUID signature (leaf 1
// EAX): "AMD Duron", "Intel Pentium 4", "Unknown" ("Intel " alone for families 0 to 3).
std::string CPUName(const std::string& Vendor, uint32_t Signature);
// The name, then family, model, stepping and logical processors, separated
// by the user's list separator and a blank.
std::string CPUText(const std::string& Vendor, uint32_t Signature, int LogicalCPUs);
