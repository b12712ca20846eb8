/*
 * Builds display text from a Windows version record and from a processor's vendor text and CPUID
 * signature. OSToStr picks the system name from platform, major, minor and, for the newest
 * systems, build, then adds the raw numbers. CPUName splits family and model out of the signature
 * and hands them to the table of the matching vendor; CPUText puts that name in front of the
 * decoded numbers. Nothing is stored between calls.
 */
#include "text/uSysInfoText.h"

#include <string_view>

#include "text/uOutputFormat.h"

namespace {

std::string WindowsName(const TOSVersion& V) {
  switch (V.PlatformId) {
    case 0: return "Win32";
    // Version 4.0 gives "Windows 95" and 4.10 gives "Windows 98".
    case 1: return (V.Major < 4 || (V.Major == 4 && V.Minor < 10)) ? "Windows 95" : "Windows 98";
    case 2:
      if (V.Major < 5) return "Windows NT";
      if (V.Major == 5) return V.Minor == 0 ? "Windows 2000" : "Windows XP";
      // Majors 6 to 9 are settled by the minor number alone, since each case returns. The build
      // test below is therefore reached only from major 10 on.
      if (V.Major < 10) {
        switch (V.Minor) {
          case 0: return "Windows Vista";
          case 1: return "Windows 7";
          case 2: return "Windows 8";
          default: return "Windows 8.1";
        }
      }
      // Windows 11 kept the version number 10.0; its builds start at 22000.
      return V.Build < 22000 ? "Windows 10" : "Windows 11";
    case 3: return "Windows CE";
    // The cast comes before the subtraction, so it is done in signed 64 bits: platform 4 gives
    // "Unknown System 2".
    default: return "Unknown System " + std::to_string(static_cast<int64_t>(V.PlatformId) - 2);
  }
}

std::string IntelName(uint32_t F, uint32_t M) {
  switch (F) {
    case 0: case 1: case 2: case 3: return "";
    case 4:
      if (M == 0) return "i486DX";
      if (M == 3) return "i486DX2";
      if (M == 8) return "i486DX4";
      return "Unknown";
    case 5:
      if (M <= 2 || M == 7) return "Pentium";
      if (M == 4 || M == 8) return "Pentium MMX";
      return "Unknown";
    case 6:
      if (M <= 1) return "Pentium Pro";
      if (M == 3 || M == 5) return "Pentium II";
      if (M == 6) return "Celeron";
      if (M == 7) return "Pentium III";
      if (M == 8) return "Pentium III E";
      if (M >= 9 && M <= 14) return "Pentium 4";
      return "Dual Core";  // 2, 4 and 15
    case 15: return M > 5 ? "Pentium(R) D CPU" : "Pentium 4";
    default: return "Unknown";
  }
}

std::string AMDName(uint32_t F, uint32_t M) {
  if (F == 5) {
    if (M < 4) return "K5";
    if (M == 6 || M == 7) return "K6";
    if (M == 8) return "K6-II";
    if (M == 9) return "K6-III";
    return "Unknown";
  }
  if (F == 6) {
    if (M < 3) return "Athlon";
    if (M == 4 || M == 5) return "Thunderbird";
    return "Duron";
  }
  return "Unknown";
}

}  // namespace

std::string OSToStr(const TOSVersion& Version) {
  return WindowsName(Version) + " (Build " + std::to_string(Version.Major) + "." + std::to_string(Version.Minor) +
         "." + std::to_string(Version.Build) + " " + Version.ServicePack + ")";
}

std::string CPUName(const std::string& Vendor, uint32_t Signature) {
  // Family is bits 8 to 11 and model bits 4 to 7: 0x6FB gives family 6 and model 15, so an Intel
  // processor becomes "Intel Dual Core".
  const uint32_t f = (Signature >> 8) & 15, m = (Signature >> 4) & 15;
  if (Vendor == "AuthenticAMD") return "AMD " + AMDName(f, m);
  if (Vendor == "GenuineIntel") return "Intel " + IntelName(f, m);
  // These vendors have no model table, so the vendor alone is the name, trailing blank included.
  // The keys are compared exactly and are 12 characters long, which is why the last one ends with
  // a blank.
  static constexpr std::string_view Others[][2] = {{"CyrixInstead", "Cyrix "}, {"NexGenDriven", "NexGen "},
                                                   {"CentaurHauls", "Centaur "}, {"RiseRiseRise", "Rise "},
                                                   {"UMC UMC UMC ", "UMC "}};
  for (const auto& other : Others)
    if (Vendor == other[0]) return std::string(other[1]);
  return "Unknown";
}

std::string CPUText(const std::string& Vendor, uint32_t Signature, int LogicalCPUs) {
  const std::string separator = LocaleSettings.ListSeparator + " ";
  std::string text = CPUName(Vendor, Signature);
  if (!text.empty()) text += separator;
  auto number = [](int64_t N) { return NumberText(0, 2, N); };
  // Uses the same bit fields as CPUName, plus the stepping in the lowest four bits: 0x6FB has
  // stepping 11.
  return text + "Family: " + number((Signature >> 8) & 15) + separator + "Model: " + number((Signature >> 4) & 15) +
         separator + "Stepping: " + number(Signature & 15) + separator + "Cores: " + number(LogicalCPUs);
}
