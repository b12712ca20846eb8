// Decoding A-law and u-law waves to 16-bit PCM (the whole load of an 8 MB
// in-memory file, checks included) against a memcpy of the same number of
// output bytes, in the same run.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "diag/uMsg.h"
#include "files/uWave.h"

namespace {

constexpr uint32_t SampleBytes = 8 * 1000 * 1000;
constexpr int Rounds = 5;

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

std::string Le32(uint32_t V) { return {char(V), char(V >> 8), char(V >> 16), char(V >> 24)}; }

std::string WaveFile(uint16_t Tag) {
  std::string fmt = {char(Tag), 0, 1, 0};
  fmt += Le32(8000) + Le32(8000) + std::string{1, 0, 8, 0};
  std::string data(SampleBytes, '\0');
  for (uint32_t i = 0; i < SampleBytes; ++i) data[i] = static_cast<char>(i * 7);
  std::string chunks = "fmt " + Le32(16) + fmt + "data" + Le32(SampleBytes) + data;
  return "RIFF" + Le32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

}  // namespace

int main() {
  std::vector<uint8_t> source(2 * SampleBytes, 1), target(2 * SampleBytes);
  double copy = 1e9;
  for (int r = 0; r < Rounds; ++r) {
    auto t0 = std::chrono::steady_clock::now();
    std::memcpy(target.data(), source.data(), target.size());
    copy = std::min(copy, Seconds(std::chrono::steady_clock::now() - t0));
  }
  std::printf("memcpy of %u output bytes: %.2f ms (%.0f MB/s)\n", 2 * SampleBytes, copy * 1e3,
              2 * SampleBytes / copy / 1e6);
  // The first pass is not shown: until the allocator has settled on where
  // images this large go, each one costs fresh pages from the system.
  for (int pass = 0; pass < 2; ++pass)
    for (auto [tag, name] : {std::pair<uint16_t, const char*>{WaveALaw, "A-law"}, {WaveMuLaw, "u-law"}}) {
      const std::string file = WaveFile(tag);
      double best = 1e9;
      for (int r = 0; r < Rounds; ++r) {
        TWave wave;
        auto t0 = std::chrono::steady_clock::now();
        wave.LoadFromMemory(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "bench.wav");
        best = std::min(best, Seconds(std::chrono::steady_clock::now() - t0));
        if (wave.DataBytes != 2 * SampleBytes)
          std::printf("unexpected size %lld\n", static_cast<long long>(wave.DataBytes));
      }
      if (pass == 1)
        std::printf("%s load and decode to 16-bit PCM: %.2f ms (%.0f MB/s out), %.1f x memcpy\n", name, best * 1e3,
                    2 * SampleBytes / best / 1e6, best / copy);
    }
  MessageList.clear();
}
