// Cost of the texts written on every log line and grid cell, against the C
// library's formatting of the same values in the same run.
#include <chrono>
#include <cstdio>
#include <string>

#include "text/uOutputFormat.h"

namespace {

// Call gets the running index, so the values change from call to call, and must return something
// with size(). The average includes building and destroying the returned string. Count must not be
// 0.
template <typename F>
double NanosecondsPerCall(int Count, F&& Call) {
  size_t Sink = 0;
  const auto Start = std::chrono::steady_clock::now();
  for (int I = 0; I < Count; ++I) Sink += Call(I).size();
  const auto End = std::chrono::steady_clock::now();
  if (Sink == 1) std::puts("");  // keeps the calls from being optimised away
  return std::chrono::duration<double, std::nano>(End - Start).count() / Count;
}

// A ratio above 1 means slower than snprintf: 150 ns against 100 ns prints 1.50.
void Report(const char* Name, double Ours, double Baseline) {
  std::printf("%-34s %8.1f ns   snprintf %7.1f ns   ratio %5.2f\n", Name, Ours, Baseline, Ours / Baseline);
}

// Returns a std::string so that the baseline pays for one as well. The text must stay below 64
// characters: snprintf returns the full length even when it cuts the text, and N is used as the
// length.
std::string Printf(const char* Format, auto... Args) {
  char B[64];
  const int N = std::snprintf(B, sizeof B, Format, Args...);
  return std::string(B, size_t(N));
}

}  // namespace

int main() {
  constexpr int Count = 1000000;
  const TDateTime Base = EncodeDateTime({2024, 3, 5, 7, 8, 9, 500});

  // The product is widened first: 999999 * 7919 is about 7.9 billion, too much for 32 bits.
  Report("NumberText(0, 1, n) grouped",
         NanosecondsPerCall(Count, [](int I) { return NumberText(0, 1, int64_t(I) * 7919); }),
         NanosecondsPerCall(Count, [](int I) { return Printf("%lld", (long long)I * 7919); }));
  // The baseline prints a hundredth of the same integer: for I = 3, 23757 becomes 237.57.
  Report("NumberText(2, 0, n)",
         NanosecondsPerCall(Count, [](int I) { return NumberText(2, 0, int64_t(I) * 7919); }),
         NanosecondsPerCall(Count, [](int I) { return Printf("%.2f", I * 79.19); }));
  // 104729 / 1024 is about 102.27. The baseline has its unit fixed and spends no time choosing
  // one.
  Report("ByteSizeText(0, n)",
         NanosecondsPerCall(Count, [](int I) { return ByteSizeText(0, int64_t(I) * 104729); }),
         NanosecondsPerCall(Count, [](int I) { return Printf("%.2f KiB", I * 102.27); }));
  // 17 significant digits are enough to restore any double exactly.
  Report("FloatText(0, double)",
         NanosecondsPerCall(Count, [](int I) { return FloatText(0, I * 0.37); }),
         NanosecondsPerCall(Count, [](int I) { return Printf("%.17g", I * 0.37); }));
  // The baseline gets its fields ready made, so it does no calendar arithmetic: I = 61 prints
  // 13:01:01.061.
  Report("DateTimeText(3, 0, t) log stamp",
         NanosecondsPerCall(Count, [&](int I) { return DateTimeText(3, 0, Base + I * 1e-5); }),
         NanosecondsPerCall(Count, [](int I) {
           return Printf("%04d-%02d-%02d %02d:%02d:%02d.%03d", 2024, 3, 5, I % 24, I % 60, I % 60, I % 1000);
         }));
  Report("DurationText(4, 0, false, 0, ms)",
         NanosecondsPerCall(Count, [](int I) { return DurationText(4, 0, false, 0, int64_t(I) * 86413); }),
         NanosecondsPerCall(Count, [](int I) { return Printf("%d:%02d:%02d", I % 100, I % 60, I % 60); }));
  return 0;
}
