/*
 * Creates a uniquely named folder below the system's temporary folder, serves files in it by full
 * name and deletes it at the end.
 */
#include "support/ScratchDir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  static std::atomic<unsigned> counter{0};
  std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
  for (;;) {
    fs::path p = fs::temp_directory_path() /
                 ("tk-test-" + std::to_string(rng() % 1000000) + "-" + std::to_string(counter++));
    std::error_code ec;
    // The result is false for a folder that already exists, so two fixtures never share one;
    // another name is tried instead.
    if (fs::create_directory(p, ec)) {
      Dir = p.string();
      Dir += static_cast<char>(fs::path::preferred_separator);
      return;
    }
  }
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports failure without throwing filesystem errors out of the
  // destructor.
  std::error_code ec;
  fs::remove_all(Dir, ec);
}

std::string ScratchDir::Write(std::string_view Name, std::string_view Bytes) const {
  std::string name = File(Name);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  return name;
}

std::string ScratchDir::Read(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
