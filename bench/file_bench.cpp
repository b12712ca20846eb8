// Line reading through TFile against a plain block read of the same 100 MB
// text file, in the same run. The file is written to a fresh temporary
// folder and read once before timing, so both runs read from the cache.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/uFile.h"

namespace {

// A lower bound, not the exact size: MakeFile stops after the line that reaches it. With lines of
// at most 121 bytes the file can end up to 120 bytes above this.
constexpr int64_t FileBytes = 100 * 1000 * 1000;
constexpr int Rounds = 3;

double Seconds(std::chrono::steady_clock::duration D) { return std::chrono::duration<double>(D).count(); }

// The fixed seed gives the same text in each run, so results of different runs compare like with
// like. The stream is closed on return, which flushes its tail before anyone reads the file.
std::string MakeFile(const std::filesystem::path& Dir) {
  std::string name = (Dir / "lines.txt").string();
  std::ofstream out(name, std::ios::binary);
  std::mt19937 rng(42);
  std::string line;
  int64_t written = 0;
  while (written < FileBytes) {
    // 20 to 119 characters before the line end.
    line.assign(20 + rng() % 100, 'a');
    for (size_t i = 0; i < line.size(); i += 5) line[i] = static_cast<char>('a' + rng() % 26);
    // Both endings finish with a line feed and the last line has one too, so counting line feeds
    // gives the number of lines.
    line += rng() % 2 ? "\r\n" : "\n";
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    written += static_cast<int64_t>(line.size());
  }
  return name;
}

// The baseline: 128 KiB blocks, counting line feeds.
int64_t PlainRead(const std::string& Name, int64_t& Bytes) {
  std::FILE* f = std::fopen(Name.c_str(), "rb");
  std::vector<char> block(static_cast<size_t>(FileBufferSize));
  int64_t lines = 0;
  Bytes = 0;
  for (size_t n; (n = std::fread(block.data(), 1, block.size(), f)) > 0;) {
    Bytes += static_cast<int64_t>(n);
    // Each search starts just past the last hit. When the line feed is the block's last byte, the
    // remaining length is 0, memchr returns null and the loop ends.
    for (const char* p = block.data(); (p = static_cast<const char*>(std::memchr(p, '\n', block.data() + n - p)));
         ++p)
      ++lines;
  }
  std::fclose(f);
  return lines;
}

// Opening and closing fall inside the measured time, as they do in PlainRead. Bytes is the size
// TFile reports, not a sum of what was read.
int64_t FileRead(const std::string& Name, int64_t& Bytes) {
  TFile file;
  file.Open(Name, fmReadOnly, SequentialScan);
  std::string line;
  int64_t lines = 0;
  Bytes = file.FileSize();
  while (file.ReadLine(line)) ++lines;
  file.Close();
  return lines;
}

}  // namespace

int main() {
  // The random suffix keeps runs started at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("tk-file-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::string name = MakeFile(dir);
  int64_t bytes = 0;
  PlainRead(name, bytes);

  double plainBest = 1e9, fileBest = 1e9;
  int64_t plainLines = 0, fileLines = 0;
  for (int round = 0; round < Rounds; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    plainLines = PlainRead(name, bytes);
    auto t1 = std::chrono::steady_clock::now();
    fileLines = FileRead(name, bytes);
    auto t2 = std::chrono::steady_clock::now();
    plainBest = std::min(plainBest, Seconds(t1 - t0));
    fileBest = std::min(fileBest, Seconds(t2 - t1));
  }
  // Both readers have closed the file by now; Windows would refuse to delete it while it is open.
  std::filesystem::remove_all(dir);

  double mb = static_cast<double>(bytes) / 1e6;
  std::printf("file size          %.1f MB, %lld lines (plain read counted %lld)\n", mb,
              static_cast<long long>(fileLines), static_cast<long long>(plainLines));
  std::printf("plain block read   %8.1f MB/s  (%.3f s, best of %d)\n", mb / plainBest, plainBest, Rounds);
  std::printf("TFile::ReadLine    %8.1f MB/s  (%.3f s, best of %d)\n", mb / fileBest, fileBest, Rounds);
  // Times are divided the other way round to compare speeds: 0.05 s plain against 0.10 s gives
  // 0.50, TFile at half the speed.
  std::printf("ratio TFile/plain  %8.2f\n", plainBest / fileBest);
  // Differing line counts make the run fail, since the two times would not stand for the same
  // work.
  return fileLines == plainLines ? 0 : 1;
}
