// The measuring parts of the system information that need no window: usage
// from successive samples, the clock measurement's arithmetic, and what the
// system answers here.
#include "platform/uSysInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

TEST(CPUUsage, FollowsTheIdleShareBetweenSamplesAndKeepsTheLastValueOtherwise) {
  struct Case {
    TCPUTimes Times;
    int Usage;
  };
  // Running totals in 100 ns; each case is a sample after the one before it.
  // clang-format off
  const std::vector<Case> cases = {
      {{1000000, 5000000}, 0},      // the first sample answers the cached value
      {{1000000, 6000000}, 10000},  // nothing idle: fully used
      {{1500000, 7000000}, 5000},   // half idle
      {{1500000, 7000000}, 5000},   // no time passed: kept
      {{3500000, 8000000}, 0},      // more idle than elapsed (several processors): 0, not negative
      {{3000000, 9000000}, 0},      // idle went back: kept
      {{3250000, 10000000}, 7500},
      {{3250000, 10100000}, 7500},  // 10 ms later: too short, kept, and not the next base
      {{3500000, 11000000}, 7500},  // a quarter idle since the base
      {{3750001, 11750003}, 6667},
      {{3750026, 12250003}, 9999},  // an idle share of 0.5 rounds up
  };
  // clang-format on
  TCPUUsage usage;
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(usage.Sample(cases[i].Times), cases[i].Usage) << "sample " << i;
    EXPECT_EQ(usage.Usage(), cases[i].Usage);
  }
}

TEST(ClockMeasurement, CountsAndBytesPerSecondFromTheClock) {
  // 10 million counts in 5 ms of a 10 MHz clock: 2 GHz; 2^24 bytes in 5 ms.
  TClockMeasurement m = ClockResults(10000000, 50000, 10000000);
  EXPECT_EQ(m.Frequency, 2000000000u);
  EXPECT_EQ(m.MemoryScore, 3355443200u);
  // A clock that did not advance (or went back) gives nothing.
  for (int64_t ticks : {int64_t{0}, int64_t{-5}}) {
    m = ClockResults(10000000, ticks, 10000000);
    EXPECT_EQ(m.Frequency, 0u);
    EXPECT_EQ(m.MemoryScore, 0u);
  }
  // Products beyond 64 bits still come out.
  EXPECT_EQ(ClockResults(uint64_t{1} << 62, 1 << 20, 1 << 20).Frequency, uint64_t{1} << 62);
}

int64_t CountingClock() {
  static int64_t ticks = 0;
  return ticks += 1000;
}

// The window measures once a second: the block is made once, not at every
// measurement, and never larger than the loop's stores reach (the largest
// choice would otherwise be 1 GiB).
TEST(ClockMeasurement, KeepsItsBlockAndMakesItNoLargerThanTheStoresReach) {
  TMeasureBlock block;
  const struct {
    int K;
    size_t Size;
  } cases[] = {{4, 16}, {14, 16384}, {14, 16384}, {28, MeasureBlockLimit}, {14, MeasureBlockLimit}};
  const uint32_t* first = nullptr;
  for (const auto& c : cases) {
    EXPECT_GT(MeasureClock(c.K, 1000000, &CountingClock, block).MemoryScore, 0u) << c.K;
    EXPECT_EQ(block.size(), c.Size) << c.K;
    // Smaller blocks after a larger one write into the one there is.
    if (c.K == 28) first = block.data();
    if (first) {
      EXPECT_EQ(block.data(), first) << c.K;
    }
  }
  // The stores reached their elements: 4 * mask + 3 of the last block size.
  EXPECT_EQ(block[5], 4u * 16383u + 3u);
}

TEST(SystemQueries, AnswerPlausibleValuesHere) {
  const TMemoryStatus memory = ReadMemoryStatus();
  EXPECT_GT(memory.TotalPhys, 0u);
  EXPECT_LE(memory.AvailPhys, memory.TotalPhys);
  EXPECT_LE(memory.AvailPageFile, memory.TotalPageFile);

  TCPUTimes first, second;
  ASSERT_TRUE(ReadCPUTimes(first));
  // Busy for a while, so that the totals move.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
  volatile uint64_t spin = 0;
  while (std::chrono::steady_clock::now() < end) spin = spin + 1;
  ASSERT_TRUE(ReadCPUTimes(second));
  EXPECT_GT(second.Total, first.Total);
  EXPECT_GE(second.Idle, first.Idle);
  TCPUUsage usage;
  usage.Sample(first);
  const int busy = usage.Sample(second);
  EXPECT_GT(busy, 0);
  EXPECT_LE(busy, 10000);
}

#if defined(__i386__) || defined(__x86_64__)
TEST(SystemQueries, CPUIDAndTheTimeStampCounterAnswerOnX86) {
  std::array<uint32_t, 4> regs{};
  ASSERT_TRUE(CPUID(0, regs));
  EXPECT_GE(regs[0], 1u);  // the highest leaf
  char vendor[13] = {};
  std::memcpy(vendor, &regs[1], 4);
  std::memcpy(vendor + 4, &regs[3], 4);
  std::memcpy(vendor + 8, &regs[2], 4);
  for (char c : std::string(vendor)) EXPECT_TRUE(c >= ' ' && c < 127) << vendor;
  EXPECT_EQ(std::strlen(vendor), 12u);
  const uint64_t t0 = TimeStampCounter();
  EXPECT_GT(TimeStampCounter(), t0);
  EXPECT_FALSE(CPUID(0x7FFFFFFF, regs));  // beyond the highest basic leaf
}
#endif
