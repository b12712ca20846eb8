// Speed of the bitmap primitives in megapixels per second, each next to a
// plain memcpy of the same number of bytes in the same run (the memory
// bandwidth limit): the ratio says how close a primitive comes to it.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "bitmap/uDBitmap.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per call, over enough calls to fill about half a second.
double Time(const std::function<void()>& Work) {
  Work();  // warm up: tables, page faults
  int calls = 0;
  auto start = Clock::now();
  double elapsed = 0;
  do {
    Work();
    ++calls;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < 0.5);
  return elapsed / calls;
}

void Report(const char* Name, double Pixels, const std::function<void()>& Work) {
  const double seconds = Time(Work);
  std::vector<uint8_t> from(static_cast<size_t>(Pixels) * 4, 1), to(from.size());
  const double copy = Time([&] {
    std::memcpy(to.data(), from.data(), from.size());
    from[0] = to[1];  // keep the copy observable
  });
  const double mps = Pixels / seconds / 1e6, copyMps = Pixels / copy / 1e6;
  std::printf("%-22s %9.1f MP/s   memcpy %9.1f MP/s   ratio %.3f\n", Name, mps, copyMps, mps / copyMps);
}

}  // namespace

int main() {
  const int w = 1024, h = 768;
  const double pixels = double(w) * h;
  const TGradientColors colours = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(240, 220, 60)};
  TDBitmap pic, src, dst;
  pic.SetSize(w, h, clGray);
  src.SetSize(w, h, clNone);
  src.GradientAll(2, colours, {}, ef16, 3);

  std::printf("Picture %d x %d (%.2f megapixels)\n", w, h, pixels / 1e6);
  Report("Bar ef16", pixels, [&] { pic.BarAll(clRed, ef16); });
  Report("Bar ef08", pixels, [&] { pic.BarAll(clBlue, ef08); });
  Report("Gradient type 12", pixels, [&] { pic.GradientAll(12, colours, {}, ef16, 3); });
  // Resampling counts the pixels of the larger picture.
  Report("Resample to half", pixels, [&] { dst.Resample(w / 2, h / 2, {}, &src); });
  Report("Resample to double", pixels * 4, [&] { dst.Resample(w * 2, h * 2, {}, &src); });
  Report("RotateDraw type 0", pixels, [&] { pic.RotateDraw(&src, 0, ef16, 100); });
  return 0;
}
