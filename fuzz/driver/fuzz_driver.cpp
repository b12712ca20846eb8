// Bounded random-input driver for fuzz targets, used where libFuzzer is not
// available. It runs every file of the corpus folder, then feeds mutated copies
// of them (and random bytes) to the target until the time is up. A crash, a
// sanitizer report or a hang (ctest's timeout) fails the run.
//
// Usage: target [-max_total_time=SECONDS] [-seed=N] [corpus-folder]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> ReadCorpus(const std::string& folder) {
  std::vector<Bytes> corpus;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return corpus;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return corpus;
}

void Mutate(Bytes& input, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> kind(0, 5);
  int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    size_t size = input.size();
    switch (kind(rng)) {
      case 0:  // flip a bit
        if (size) input[rng() % size] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // set a byte to a random or boundary value
        if (size) {
          static const uint8_t special[] = {0, 1, 0x7F, 0x80, 0xFF, '(', ')', ';', ':', '$', '#', '.', '%', 'e'};
          input[rng() % size] = (rng() & 1) ? static_cast<uint8_t>(rng()) : special[rng() % sizeof special];
        }
        break;
      case 2:  // insert random bytes
        input.insert(input.begin() + static_cast<long>(size ? rng() % (size + 1) : 0), 1 + rng() % 8,
                     static_cast<uint8_t>(rng()));
        break;
      case 3:  // erase a run
        if (size) {
          size_t at = rng() % size;
          size_t len = 1 + rng() % std::min<size_t>(16, size - at);
          input.erase(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at + len));
        }
        break;
      case 4:  // duplicate a run
        if (size && size < 4096) {
          size_t at = rng() % size;
          size_t len = 1 + rng() % std::min<size_t>(64, size - at);
          Bytes run(input.begin() + static_cast<long>(at), input.begin() + static_cast<long>(at + len));
          input.insert(input.begin() + static_cast<long>(rng() % (size + 1)), run.begin(), run.end());
        }
        break;
      default:  // truncate
        if (size) input.resize(rng() % size);
        break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  uint64_t seed = 12345;
  std::string folder;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-max_total_time=", 16) == 0) seconds = std::atof(argv[i] + 16);
    else if (std::strncmp(argv[i], "-seed=", 6) == 0) seed = std::strtoull(argv[i] + 6, nullptr, 10);
    else if (argv[i][0] != '-') folder = argv[i];
  }
  std::vector<Bytes> corpus = ReadCorpus(folder);
  for (const Bytes& input : corpus) LLVMFuzzerTestOneInput(input.data(), input.size());
  if (corpus.empty()) corpus.push_back(Bytes{});

  std::mt19937_64 rng(seed);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  uint64_t runs = corpus.size();
  while (std::chrono::steady_clock::now() < deadline) {
    for (int batch = 0; batch < 64; ++batch, ++runs) {
      Bytes input;
      if (rng() % 8 == 0) {
        input.resize(rng() % 64);
        for (auto& b : input) b = static_cast<uint8_t>(rng());
      } else {
        input = corpus[rng() % corpus.size()];
        Mutate(input, rng);
        if (rng() % 16 == 0 && input.size() < 2048) corpus.push_back(input);  // keep some variety
      }
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
  }
  std::printf("fuzz driver: %llu inputs in %.0f s, no crash\n", static_cast<unsigned long long>(runs), seconds);
  return 0;
}
