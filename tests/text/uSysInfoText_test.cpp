// The system and processor texts of the system information window.
#include "text/uSysInfoText.h"

#include <gtest/gtest.h>

#include <vector>

#include "text/uOutputFormat.h"

// The platform number is looked at together with the version: 4.0 is Windows 95 on platform 1 and
// Windows NT on platform 2. For 10.0 the build decides as well, with 21999 still Windows 10 and
// 22000 already Windows 11.
TEST(OSToStr, NamesTheSystemByPlatformAndVersion) {
  struct Case {
    uint32_t Platform, Major, Minor, Build;
    const char* Text;
  };
  const std::vector<Case> cases = {
      {0, 3, 10, 0, "Win32 (Build 3.10.0 SP)"},
      {1, 4, 0, 950, "Windows 95 (Build 4.0.950 SP)"},
      {1, 4, 10, 1998, "Windows 98 (Build 4.10.1998 SP)"},
      {1, 4, 90, 3000, "Windows 98 (Build 4.90.3000 SP)"},
      {2, 4, 0, 1381, "Windows NT (Build 4.0.1381 SP)"},
      {2, 5, 0, 2195, "Windows 2000 (Build 5.0.2195 SP)"},
      {2, 5, 1, 2600, "Windows XP (Build 5.1.2600 SP)"},
      {2, 6, 0, 6002, "Windows Vista (Build 6.0.6002 SP)"},
      {2, 6, 1, 7601, "Windows 7 (Build 6.1.7601 SP)"},
      {2, 6, 2, 9200, "Windows 8 (Build 6.2.9200 SP)"},
      {2, 6, 3, 9600, "Windows 8.1 (Build 6.3.9600 SP)"},
      {2, 10, 0, 19045, "Windows 10 (Build 10.0.19045 SP)"},
      {2, 10, 0, 21999, "Windows 10 (Build 10.0.21999 SP)"},
      {2, 10, 0, 22000, "Windows 11 (Build 10.0.22000 SP)"},
      {2, 10, 0, 26100, "Windows 11 (Build 10.0.26100 SP)"},
      {3, 5, 0, 1, "Windows CE (Build 5.0.1 SP)"},
      {7, 1, 2, 3, "Unknown System 5 (Build 1.2.3 SP)"},
  };
  // Case starts with the platform, but OSToStr's argument has it after the build, so the fields
  // are reordered here.
  for (const Case& c : cases) EXPECT_EQ(OSToStr({c.Major, c.Minor, c.Build, c.Platform, "SP"}), c.Text);
  EXPECT_EQ(OSToStr({6, 1, 7601, 2, "Service Pack 1"}), "Windows 7 (Build 6.1.7601 Service Pack 1)");
}

// A known vendor keeps its name even when the family is not known, followed by "Unknown" or by
// nothing; an unknown vendor gives just "Unknown".
TEST(CPUText, NamesTheProcessorFromVendorFamilyAndModel) {
  struct Case {
    const char* Vendor;
    uint32_t Family, Model;
    const char* Name;
  };
  const std::vector<Case> cases = {
      {"GenuineIntel", 6, 15, "Intel Dual Core"},   {"GenuineIntel", 15, 6, "Intel Pentium(R) D CPU"},
      {"GenuineIntel", 15, 5, "Intel Pentium 4"},   {"GenuineIntel", 6, 9, "Intel Pentium 4"},
      {"GenuineIntel", 6, 8, "Intel Pentium III E"}, {"GenuineIntel", 5, 8, "Intel Pentium MMX"},
      {"GenuineIntel", 4, 3, "Intel i486DX2"},      {"GenuineIntel", 3, 0, "Intel "},
      {"GenuineIntel", 7, 0, "Intel Unknown"},      {"AuthenticAMD", 5, 3, "AMD K5"},
      {"AuthenticAMD", 5, 9, "AMD K6-III"},         {"AuthenticAMD", 6, 2, "AMD Athlon"},
      {"AuthenticAMD", 6, 5, "AMD Thunderbird"},    {"AuthenticAMD", 6, 7, "AMD Duron"},
      {"AuthenticAMD", 15, 1, "AMD Unknown"},       {"CyrixInstead", 5, 2, "Cyrix "},
      {"UMC UMC UMC ", 4, 1, "UMC "},               {"SomethingNew", 6, 1, "Unknown"},
  };
  // The signature holds the stepping in its low four bits, the model above it and the family from
  // bit 8: family 6, model 15, stepping 3 make 0x6F3. A model above 15 in the table would spill
  // into the family.
  for (const Case& c : cases)
    EXPECT_EQ(CPUName(c.Vendor, (c.Family << 8) | (c.Model << 4) | 3), c.Name) << c.Vendor << " " << c.Family;

  // LocaleSettings is shared by the whole program, so the separator is put back afterwards.
  // EXPECT_EQ lets the test go on after a mismatch, so the restoring line is still reached.
  const std::string saved = LocaleSettings.ListSeparator;
  LocaleSettings.ListSeparator = ";";
  EXPECT_EQ(CPUText("GenuineIntel", 0x6F2, 8), "Intel Dual Core; Family: 6; Model: 15; Stepping: 2; Cores: 8");
  LocaleSettings.ListSeparator = saved;
}
