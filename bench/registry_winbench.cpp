// Registers, checks and unregisters many definitions through the file-type
// writer, for all users and for the current user, and prints the time of each
// phase; then registers and unregisters them again in batches as the window
// runs them, with the registration record and a backup. It also writes .reg
// files with the very keys registering writes in each scope, so that
// scripts/bench-registry.sh can time "reg import" of them as the baselines and
// then call this program again with --remove-imported, which checks the
// imported definitions and removes them.
//
//   registry_winbench [count [rounds]]        phases, and registry-bench.reg (all users),
//                                             registry-bench-user.reg in the current folder
//   registry_winbench --remove-imported [count [user|all]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <windows.h>

#include "definitions/uDefinition.h"
#include "diag/uMsg.h"
#include "registry/uRegBatch.h"
#include "registry/uRegWriter.h"

namespace {

const std::string Action = "Open with bench", Verb = "Openwithbench";

std::vector<TDefinition> Definitions(int Count) {
  std::vector<TDefinition> types;
  for (int i = 0; i < Count; ++i) {
    char ext[16];
    std::snprintf(ext, sizeof(ext), "tkb%04d", i);
    TDefinition t;
    t.Extension = ext;
    t.Description = "Benchmark type " + std::to_string(i);
    t.Icon = "C:\\Bench\\bench.exe," + std::to_string(i);
    t.Actions = {{Action, "\"C:\\Bench\\bench.exe\" \"%1\""}};
    types.push_back(std::move(t));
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

// The keys registering a new extension writes, in the layout of the writer,
// under Root ("HKEY_CLASSES_ROOT", which puts new keys into all users' classes,
// or "HKEY_CURRENT_USER\\Software\\Classes").
void WriteRegFile(const char* FileName, const std::vector<TDefinition>& Types, const std::string& Root) {
  std::ofstream reg(FileName, std::ios::binary);
  reg << "REGEDIT4\r\n";
  for (const TDefinition& t : Types) {
    const std::string root = "[" + Root + "\\";
    const std::string type = t.Extension + "file";
    reg << "\r\n" << root << "." << t.Extension << "]\r\n@=" << RegString(type) << "\r\n";
    reg << "\r\n" << root << type << "]\r\n@=" << RegString(t.Description) << "\r\n";
    reg << "\r\n" << root << type << "\\DefaultIcon]\r\n@=" << RegString(t.Icon) << "\r\n";
    reg << "\r\n" << root << type << "\\shell]\r\n";
    reg << "\r\n" << root << type << "\\shell\\" << Verb << "]\r\n@=" << RegString(Action) << "\r\n";
    reg << "\r\n"
        << root << type << "\\shell\\" << Verb << "\\command]\r\n@=" << RegString(t.Actions[0].Command) << "\r\n";
  }
}

// The calls a phase times; only the check answers with what it found.
bool Register(const TDefinition& T, TRegScope Scope) {
  RegisterDefinition(T, Scope);
  return true;
}

bool Unregister(const TDefinition& T, TRegScope Scope) {
  UnregisterDefinition(T, Scope);
  return true;
}

bool Check(const TDefinition& T, TRegScope) { return IsDefinitionRegistered(T); }

// Runs Call over every definition; returns the milliseconds taken and counts
// the definitions the calls answered with true.
double Phase(bool (*Call)(const TDefinition&, TRegScope), const std::vector<TDefinition>& Types, int& TrueCount,
             TRegScope Scope = rsAll) {
  TrueCount = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const TDefinition& t : Types) TrueCount += Call(t, Scope);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Print(const char* Name, double Ms, int Count) {
  std::printf("%-28s %9.1f ms  %7.1f us/definition\n", Name, Ms, Ms * 1000.0 / Count);
}

// One batch as the window runs it, with the registration record and the
// backup: planning and backup, the definitions, and the end (record and
// notification); milliseconds of each in Ms.
void TimeBatch(TRegJob Mode, const std::vector<TDefinition>& Types, TRegScope Scope, double Ms[3]) {
  using clock = std::chrono::steady_clock;
  auto since = [](clock::time_point Start) {
    return std::chrono::duration<double, std::milli>(clock::now() - Start).count();
  };
  auto start = clock::now();
  TRegBatch batch(Mode, Scope);
  for (const TDefinition& t : Types) batch.Plan(t);
  batch.BackUp();
  Ms[0] = since(start);
  start = clock::now();
  for (const TDefinition& t : Types) batch.Run(t);
  Ms[1] = since(start);
  start = clock::now();
  batch.Finish();
  Ms[2] = since(start);
}

}  // namespace

const char* ScopeName(TRegScope Scope) { return Scope == rsUser ? "user" : "all"; }

// Best of Rounds for each phase in one scope; false when a round left the
// definitions not all registered, or some behind.
bool TimeScope(TRegScope Scope, const std::vector<TDefinition>& Types, int Rounds, double Best[3]) {
  const int count = static_cast<int>(Types.size());
  int ok = 0, registered = count, left = 0;
  Best[0] = Best[1] = Best[2] = 1e300;
  for (int round = 0; round < Rounds; ++round) {
    Best[0] = std::min(Best[0], Phase(Register, Types, ok, Scope));
    Best[1] = std::min(Best[1], Phase(Check, Types, ok, Scope));
    registered = std::min(registered, ok);
    Best[2] = std::min(Best[2], Phase(Unregister, Types, ok, Scope));
    Phase(Check, Types, ok, Scope);
    left = std::max(left, ok);
  }
  std::printf("\n%s, %d definitions, one action each, best of %d rounds\n",
              Scope == rsUser ? "current user" : "all users", count, Rounds);
  Print("register", Best[0], count);
  Print("check", Best[1], count);
  Print("unregister", Best[2], count);
  std::printf("registered after register: %d / %d, left after unregister: %d\n", registered, count, left);
  return registered == count && left == 0;
}

// The same through batches as the window runs them, keeping the registration
// record (and its backups) in the current folder: best of Rounds for the
// whole of each batch, whose parts are printed. False as for TimeScope.
bool TimeBatches(TRegScope Scope, const std::vector<TDefinition>& Types, int Rounds, double Best[2]) {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, folder);
  SetRegRecordFolder(folder);
  const int count = static_cast<int>(Types.size());
  int ok = 0, registered = count, left = 0;
  double bestParts[2][3];
  Best[0] = Best[1] = 1e300;
  for (int round = 0; round < Rounds; ++round) {
    for (TRegJob mode : {TRegJob::Register, TRegJob::Unregister}) {
      const int i = mode == TRegJob::Register ? 0 : 1;
      double ms[3];
      TimeBatch(mode, Types, Scope, ms);
      if (ms[0] + ms[1] + ms[2] < Best[i]) {
        Best[i] = ms[0] + ms[1] + ms[2];
        std::copy(ms, ms + 3, bestParts[i]);
      }
      Phase(Check, Types, ok, Scope);
      if (mode == TRegJob::Register)
        registered = std::min(registered, ok);
      else
        left = std::max(left, ok);
    }
  }
  SetRegRecordFolder("");
  std::printf("\n%s, batches with record and backup, best of %d rounds\n",
              Scope == rsUser ? "current user" : "all users", Rounds);
  for (int i : {0, 1}) {
    Print(i == 0 ? "batch register" : "batch unregister", Best[i], count);
    std::printf("  planning and backup %.1f ms, definitions %.1f ms, end %.1f ms\n", bestParts[i][0], bestParts[i][1],
                bestParts[i][2]);
  }
  std::printf("registered after register: %d / %d, left after unregister: %d\n", registered, count, left);
  return registered == count && left == 0;
}

int main(int argc, char** argv) {
  const bool removeImported = argc > 1 && std::strcmp(argv[1], "--remove-imported") == 0;
  const int first = removeImported ? 2 : 1;
  const int count = argc > first ? std::atoi(argv[first]) : 1000;
  const std::vector<TDefinition> types = Definitions(count);
  int ok = 0;

  if (removeImported) {
    const TRegScope scope = argc > first + 1 && std::strcmp(argv[first + 1], "user") == 0 ? rsUser : rsAll;
    // The imported keys are those the writer would have written: all check as registered.
    Print("check imported", Phase(Check, types, ok, scope), count);
    std::printf("imported definitions registered (%s): %d / %d\n", ScopeName(scope), ok, count);
    Print("unregister imported", Phase(Unregister, types, ok, scope), count);
    Phase(Check, types, ok);
    std::printf("left registered: %d\n", ok);
    return ok == 0 ? 0 : 1;
  }
  const int rounds = argc > first + 1 ? std::max(1, std::atoi(argv[first + 1])) : 3;

  for (TRegScope scope : {rsAll, rsUser}) Phase(Unregister, types, ok, scope);  // leftovers of a broken run
  WriteRegFile("registry-bench.reg", types, "HKEY_CLASSES_ROOT");
  WriteRegFile("registry-bench-user.reg", types, "HKEY_CURRENT_USER\\Software\\Classes");
  WriteRegFile("registry-bench-empty.reg", {}, "HKEY_CLASSES_ROOT");

  // Best of several rounds: the machine is shared, the least disturbed round counts.
  bool good = true;
  for (TRegScope scope : {rsAll, rsUser}) {
    double best[3];
    good &= TimeScope(scope, types, rounds, best);
    // For the script: the phases in milliseconds.
    std::printf("phases-ms-%s %.3f %.3f %.3f\n", ScopeName(scope), best[0], best[1], best[2]);
    double batch[2];
    good &= TimeBatches(scope, types, rounds, batch);
    std::printf("batches-ms-%s %.3f %.3f\n", ScopeName(scope), batch[0], batch[1]);
  }
  return good ? 0 : 1;
}
