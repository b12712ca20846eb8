#pragma once
// What the system information window measures: the system's version, CPUID,
// the time-stamp counter, physical memory and commit charge, and the share of
// processor time spent idle. The pure parts (usage from two samples, the
// clock measurement's arithmetic) are here; the queries are the backend's.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TOSVersion {
  uint32_t Major = 0, Minor = 0, Build = 0;
  // 0 Win32s, 1 Windows 9x, 2 NT, 3 CE.
  uint32_t PlatformId = 0;
  std::string ServicePack;
};
// The version the system really runs: compatibility shims do not apply.
TOSVersion ReadOSVersion();

// Bytes; zeros when the system does not tell.
struct TMemoryStatus {
  uint64_t TotalPhys = 0, AvailPhys = 0;
  uint64_t TotalPageFile = 0, AvailPageFile = 0;
};
TMemoryStatus ReadMemoryStatus();

// Idle time and elapsed time in the same unit (100 ns), as running totals.
struct TCPUTimes {
  uint64_t Idle = 0, Total = 0;
};
// The first processor's idle counter from the performance data where the
// system keeps one, else the whole machine's idle and busy times; false when
// neither answers.
bool ReadCPUTimes(TCPUTimes& Times);

// Processor usage in hundredths of a per cent from successive samples.
class TCPUUsage {
 public:
  // Takes a sample and answers the usage since the one before: 10000 when
  // nothing was idle, 0 when more was idle than elapsed. A first sample, a
  // sample that did not advance or whose idle time went back keeps the
  // usage answered last. A sample less than MinimumSpan after the one before
  // keeps it too, and the one before stays the base: the system's times
  // move in steps of 10 to 16 ms, too coarse for a shorter span.
  int Sample(const TCPUTimes& Times);
  static constexpr uint64_t MinimumSpan = 500000;  // 50 ms in 100 ns
  int Usage() const { return FUsage; }

 private:
  bool FHave = false;
  TCPUTimes FLast;
  int FUsage = 0;
};

// CPUID leaf Leaf as EAX, EBX, ECX, EDX; false (and zeros) where the
// processor has no such instruction or leaf.
bool CPUID(uint32_t Leaf, std::array<uint32_t, 4>& Regs);
// The processor's time-stamp counter, 0 where there is none.
uint64_t TimeStampCounter();
// Raises the process to the highest priority class (real-time where granted)
// for a short measurement, and back to normal.
void SetMeasuringPriority(bool High);

struct TClockMeasurement {
  uint64_t Frequency = 0;    // time-stamp counts per second
  uint64_t MemoryScore = 0;  // 2^24 bytes written in ticks, per second
};
// The memory the measurement writes into, kept by the caller from one
// measurement to the next (the window measures once a second).
using TMeasureBlock = std::vector<uint32_t>;
// The loop's 2^22 stores reach no further than this many elements, whatever
// the block size chosen.
constexpr size_t MeasureBlockLimit = size_t{1} << 22;
// Writes about 16 MiB into a block of 4 * 2^K bytes (K 0..28) at the highest
// priority and times it with the time-stamp counter and a clock of
// ClockFrequency ticks per second read by ReadClock. Block grows (and is
// filled) before the priority is raised, only when it is too small, and never
// beyond what the loop reaches.
TClockMeasurement MeasureClock(int K, int64_t ClockFrequency, int64_t (*ReadClock)(), TMeasureBlock& Block);
// The measurement's results from the counter and clock differences: zeros
// when the clock did not advance.
TClockMeasurement ClockResults(uint64_t Counts, int64_t Ticks, int64_t ClockFrequency);
