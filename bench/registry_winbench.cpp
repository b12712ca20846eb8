// Registers, checks and unregisters many definitions through the file-type
// writer and prints the time of each phase. It also writes a .reg file with
// the very keys registering writes, so that scripts/bench-registry.sh can time
// "reg import" of it as the baseline and then call this program again with
// --remove-imported, which checks the imported definitions and removes them.
//
//   registry_winbench [count [rounds]]        phases, and registry-bench.reg in the current folder
//   registry_winbench --remove-imported [count]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/uReg.h"
#include "app/uTypekeeper.h"

namespace {

const std::string Action = "Open with bench", Verb = "Openwithbench";

std::vector<TFileType> Definitions(int Count) {
  std::vector<TFileType> types;
  for (int i = 0; i < Count; ++i) {
    char ext[16];
    std::snprintf(ext, sizeof(ext), "tkb%04d", i);
    types.push_back({ext, "Benchmark type " + std::to_string(i), "C:\\Bench\\bench.exe," + std::to_string(i), false,
                     {Action}, {"\"C:\\Bench\\bench.exe\" \"%1\""}});
  }
  return types;
}

// A string value as REGEDIT4 writes it.
std::string RegString(const std::string& Text) {
  std::string quoted = "\"";
  for (char c : Text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// The keys registering a new extension writes, in the layout of the writer.
void WriteRegFile(const char* FileName, const std::vector<TFileType>& Types) {
  std::ofstream reg(FileName, std::ios::binary);
  reg << "REGEDIT4\r\n";
  for (const TFileType& t : Types) {
    const std::string root = "[HKEY_CLASSES_ROOT\\";
    const std::string type = t.Extension + "file";
    reg << "\r\n" << root << "." << t.Extension << "]\r\n@=" << RegString(type) << "\r\n";
    reg << "\r\n" << root << type << "]\r\n@=" << RegString(t.Description) << "\r\n";
    reg << "\r\n" << root << type << "\\DefaultIcon]\r\n@=" << RegString(t.Icon) << "\r\n";
    reg << "\r\n" << root << type << "\\shell]\r\n";
    reg << "\r\n" << root << type << "\\shell\\" << Verb << "]\r\n@=" << RegString(Action) << "\r\n";
    reg << "\r\n" << root << type << "\\shell\\" << Verb << "\\command]\r\n@=" << RegString(t.Commands[0]) << "\r\n";
  }
}

// Runs Mode over every definition; returns the milliseconds taken and counts
// the definitions the calls answered with true.
double Phase(int Mode, const std::vector<TFileType>& Types, int& TrueCount) {
  TrueCount = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const TFileType& t : Types)
    TrueCount += RegisterFileType(Mode, t.Extension, t.Description, t.Icon, t.Actions, t.Commands);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Print(const char* Name, double Ms, int Count) {
  std::printf("%-28s %9.1f ms  %7.1f us/definition\n", Name, Ms, Ms * 1000.0 / Count);
}

}  // namespace

int main(int argc, char** argv) {
  const bool removeImported = argc > 1 && std::strcmp(argv[1], "--remove-imported") == 0;
  const int first = removeImported ? 2 : 1;
  const int count = argc > first ? std::atoi(argv[first]) : 1000;
  const int rounds = argc > first + 1 ? std::max(1, std::atoi(argv[first + 1])) : 3;
  const std::vector<TFileType> types = Definitions(count);
  int ok = 0;

  if (removeImported) {
    // The imported keys are those the writer would have written: all check as registered.
    Print("check imported", Phase(rmCheck, types, ok), count);
    std::printf("imported definitions registered: %d / %d\n", ok, count);
    Print("unregister imported", Phase(rmUnregister, types, ok), count);
    Phase(rmCheck, types, ok);
    std::printf("left registered: %d\n", ok);
    return ok == 0 ? 0 : 1;
  }

  Phase(rmUnregister, types, ok);  // leftovers of a broken run
  WriteRegFile("registry-bench.reg", types);
  WriteRegFile("registry-bench-empty.reg", {});

  // Best of several rounds: the machine is shared, the least disturbed round counts.
  std::printf("%d definitions, one action each, best of %d rounds\n", count, rounds);
  double best[3] = {1e300, 1e300, 1e300};
  int registered = count, left = 0;
  for (int round = 0; round < rounds; ++round) {
    best[0] = std::min(best[0], Phase(rmRegister, types, ok));
    best[1] = std::min(best[1], Phase(rmCheck, types, ok));
    registered = std::min(registered, ok);
    best[2] = std::min(best[2], Phase(rmUnregister, types, ok));
    Phase(rmCheck, types, ok);
    left = std::max(left, ok);
  }
  Print("register", best[0], count);
  Print("check", best[1], count);
  Print("unregister", best[2], count);
  std::printf("registered after register: %d / %d, left after unregister: %d\n", registered, count, left);
  // For the script: the phases in milliseconds.
  std::printf("phases-ms %.3f %.3f %.3f\n", best[0], best[1], best[2]);
  return registered == count && left == 0 ? 0 : 1;
}
