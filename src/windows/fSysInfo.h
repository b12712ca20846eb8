#pragma once
// The system information: one program-wide record, filled at start and
// refreshed on demand, and the window that shows it (version, processor,
// measured clock and memory-write speed, usage, counter frequency, memory).
#include <cstdint>
#include <string>

#include "kit/uDForm.h"
#include "platform/uSysInfo.h"

class TComboBox;
class TDButton;
class TDEdit;

struct TSysInfo {
  // CPUID leaf 1: EAX (stepping, model, family in bits 0-11) and EBX.
  uint32_t CPUSignature = 0;
  uint32_t CPUMisc = 0;
  // CPUID leaf 0's vendor text, 12 blanks until read.
  std::string Vendor = std::string(12, ' ');
  uint8_t LogicalCPUs = 1;
  uint64_t CPUFrequency = 0;
  uint64_t MemoryScore = 0;
  uint32_t CounterFrequency = 0;
  // Hundredths of a per cent, 0..10000.
  int CPUUsage = 0;
  TMemoryStatus Memory;
  TOSVersion OSVersion;
};
extern TSysInfo SysInfo;

// The unit start: version, CPUID, counter frequency and a first usage sample.
void StartSysInfo();
// Memory, usage and the clock measurement again.
void RefreshSysInfo();
// The usage since the last sample (the cached value when nothing new came).
int GetCPUUsage();
// The processor text of the record.
std::string CPUToStr();

class TfSysInfo : public TDForm {
 public:
  explicit TfSysInfo(TComponent* Owner);
  ~TfSysInfo() override;

  // Writes the record into the fields.
  void FillFields();
  // The block size the measurement uses: 4 * 2^K bytes.
  int BlockSizeIndex() const;

  TDEdit* EditOS;
  TDEdit* EditCPU;
  TDEdit* EditCPUUsage;
  TDEdit* EditCPUFrequency;
  TDEdit* EditDuron;
  TComboBox* ComboBoxSize;
  TDEdit* EditCounter;
  TDEdit* edMU;
  TDEdit* edMF;
  TDEdit* edMT;
  TDEdit* edFU;
  TDEdit* edFF;
  TDEdit* edFT;
  TDButton* ButtonOk;

 private:
  void WidenLabelColumn();
};

// Creates the window when there is none (Owner's window above it), fills it
// and shows it modally.
void ShowSysInfo(TForm* Owner);
// Writes the record into the window again when it is visible.
void UpdateSysInfo();
// The window, or null before the first showing and after FreeSysInfo.
TfSysInfo* SysInfoWindow();
void FreeSysInfo();
