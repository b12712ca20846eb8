#include "platform/uSysInfo.h"

#include <algorithm>
#include <vector>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#define TK_HAVE_CPUID 1
#endif

namespace {

// A * B / C with halves rounded up; B > 0, C > 0. Products beyond 64 bits
// (not met in practice) go through the 64-bit mantissa of long double.
uint64_t MulDivRound(uint64_t A, uint64_t B, uint64_t C) {
  uint64_t product = 0;
  if (__builtin_mul_overflow(A, B, &product) || product > UINT64_MAX - C / 2)
    return static_cast<uint64_t>(static_cast<long double>(A) * B / C + 0.5L);
  return (product + C / 2) / C;
}

}  // namespace

int TCPUUsage::Sample(const TCPUTimes& Times) {
  if (FHave && Times.Total > FLast.Total && Times.Total - FLast.Total < MinimumSpan) return FUsage;
  if (FHave && Times.Total > FLast.Total && Times.Idle >= FLast.Idle) {
    const uint64_t idle = MulDivRound(Times.Idle - FLast.Idle, 10000, Times.Total - FLast.Total);
    FUsage = 10000 - static_cast<int>(std::min<uint64_t>(idle, 10000));
  }
  FHave = true;
  FLast = Times;
  return FUsage;
}

bool CPUID(uint32_t Leaf, std::array<uint32_t, 4>& Regs) {
  Regs = {};
#ifdef TK_HAVE_CPUID
  // __get_cpuid checks the highest leaf (and, on 32-bit, that the instruction exists).
  return __get_cpuid(Leaf, &Regs[0], &Regs[1], &Regs[2], &Regs[3]) != 0;
#else
  (void)Leaf;
  return false;
#endif
}

uint64_t TimeStampCounter() {
#ifdef TK_HAVE_CPUID
  return __rdtsc();
#else
  return 0;
#endif
}

TClockMeasurement ClockResults(uint64_t Counts, int64_t Ticks, int64_t ClockFrequency) {
  if (Ticks <= 0 || ClockFrequency <= 0) return {};
  const auto f = static_cast<uint64_t>(ClockFrequency);
  const auto t = static_cast<uint64_t>(Ticks);
  return {MulDivRound(Counts, f, t), MulDivRound(uint64_t{1} << 24, f, t)};
}

TClockMeasurement MeasureClock(int K, int64_t ClockFrequency, int64_t (*ReadClock)(), TMeasureBlock& Block) {
  K = std::clamp(K, 0, 28);
  const uint32_t mask = (uint32_t{1} << K) - 1;
  const size_t reached = std::min(size_t{mask} + 1, MeasureBlockLimit);
  if (Block.size() < reached) Block.assign(reached, 0);
  // volatile: the stores are the measurement and must not be folded away.
  volatile uint32_t* data = Block.data();
  SetMeasuringPriority(true);
  const int64_t t0 = ReadClock();
  const uint64_t c0 = TimeStampCounter();
  for (uint32_t n = 0x3FFFFF; n >= 1; --n) data[n & mask] = 4 * mask + 3;
  const uint64_t c1 = TimeStampCounter();
  const int64_t t1 = ReadClock();
  SetMeasuringPriority(false);
  return ClockResults(c1 - c0, t1 - t0, ClockFrequency);
}
