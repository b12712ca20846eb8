// The system information on this machine: the record as the window shows
// it, measured against the system's own answers.
#include "windows/fSysInfo.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "kit/uDButton.h"
#include "kit/uDEdit.h"
#include "support/TestApplication_win.h"
#include "text/uOutputFormat.h"
#include "toolkit/uStdCtrls.h"

namespace {

class SystemInformation : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApplication();
    StartSysInfo();
  }
  void TearDown() override { FreeSysInfo(); }
};

}  // namespace

TEST_F(SystemInformation, TheRecordHoldsWhatTheSystemAnswers) {
  RefreshSysInfo();
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  EXPECT_EQ(SysInfo.Memory.TotalPhys, status.ullTotalPhys);
  EXPECT_EQ(SysInfo.Memory.TotalPageFile, status.ullTotalPageFile);
  EXPECT_LE(SysInfo.Memory.AvailPhys, SysInfo.Memory.TotalPhys);
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  EXPECT_EQ(SysInfo.CounterFrequency, static_cast<uint32_t>(frequency.QuadPart));
  // A processor between 100 MHz and 20 GHz writes its block in measurable time.
  EXPECT_GT(SysInfo.CPUFrequency, 100000000u);
  EXPECT_LT(SysInfo.CPUFrequency, 20000000000u);
  EXPECT_GT(SysInfo.MemoryScore, 0u);
  EXPECT_EQ(SysInfo.Vendor.size(), 12u);
  EXPECT_NE(SysInfo.Vendor, std::string(12, ' '));
  EXPECT_GE(SysInfo.LogicalCPUs, 1);
  EXPECT_EQ(SysInfo.OSVersion.PlatformId, 2u);
  EXPECT_GE(SysInfo.OSVersion.Major, 5u);
}

TEST_F(SystemInformation, UsageComesFromTheWholeMachineAndStaysOnItsScale) {
  // Without performance data (as here) the usage stayed 0 for good; the
  // machine's times give it. Busy for a while, so that some time is used.
  GetCPUUsage();
  const DWORD end = GetTickCount() + 300;
  volatile uint64_t spin = 0;
  while (GetTickCount() < end) spin = spin + 1;
  const int usage = GetCPUUsage();
  EXPECT_GT(usage, 0);
  EXPECT_LE(usage, 10000);
  EXPECT_EQ(SysInfo.CPUUsage, usage);
}

TEST_F(SystemInformation, TheWindowFillsEveryField) {
  RefreshSysInfo();
  auto* window = new TfSysInfo(nullptr);
  window->FillFields();
  EXPECT_EQ(window->EditOS->Text().rfind("Windows ", 0), 0u) << window->EditOS->Text();
  EXPECT_NE(window->EditCPU->Text().find("Family: "), std::string::npos);
  EXPECT_NE(window->EditCPU->Text().find("Cores: "), std::string::npos);
  const std::string usage = window->EditCPUUsage->Text();
  EXPECT_EQ(usage.back(), '%');
  EXPECT_EQ(usage, NumberText(2, 2, SysInfo.CPUUsage) + "%");
  EXPECT_EQ(window->EditCPUFrequency->Text(), NumberText(0, 2, static_cast<int64_t>(SysInfo.CPUFrequency)) + " Hz");
  EXPECT_EQ(window->EditCounter->Text(), NumberText(0, 2, SysInfo.CounterFrequency) + " Hz");
  EXPECT_EQ(window->edMT->Text(), ByteSizeText(2, static_cast<int64_t>(SysInfo.Memory.TotalPhys)));
  EXPECT_EQ(window->edFT->Text(), ByteSizeText(2, static_cast<int64_t>(SysInfo.Memory.TotalPageFile)));
  for (TDEdit* edit : {window->EditDuron, window->edMU, window->edMF, window->edFU, window->edFF})
    EXPECT_FALSE(edit->Text().empty()) << edit->Name;
  // Block sizes from 4 bytes on; 64 KiB chosen when the list reaches it.
  ASSERT_GT(window->ComboBoxSize->ItemCount(), 14);
  EXPECT_EQ(window->ComboBoxSize->Item(0), ByteSizeText(2, 4));
  EXPECT_EQ(window->ComboBoxSize->ItemIndex(), 14);
  EXPECT_EQ(window->BlockSizeIndex(), 14);
  delete window;
}

TEST_F(SystemInformation, ShownModallyAndClosedWithOk) {
  RefreshSysInfo();
  static bool shown;
  shown = false;
  // OK is pressed from inside the modal loop.
  SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR Id, DWORD) CALLBACK {
    KillTimer(nullptr, Id);
    TfSysInfo* w = SysInfoWindow();
    if (!w) return;
    shown = w->Visible() && !w->EditOS->Text().empty();
    w->ButtonOk->Click();
  });
  ShowSysInfo(nullptr);
  EXPECT_TRUE(shown);
  // Hidden, and kept for the next showing.
  ASSERT_NE(SysInfoWindow(), nullptr);
  EXPECT_FALSE(SysInfoWindow()->Visible());
}
