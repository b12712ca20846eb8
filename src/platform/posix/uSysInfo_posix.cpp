/*
 * Reports the kernel version, memory totals and machine-wide processor times from uname, sysinfo
 * and /proc/stat.
 */
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/uSysInfo.h"

TOSVersion ReadOSVersion() {
  TOSVersion v;
  utsname name{};
  if (uname(&name) != 0) return v;
  unsigned major = 0, minor = 0, build = 0;
  // Parsing stops at the first mismatch: "5.15.0-91-generic" gives 5, 15 and 0, and parts not
  // found stay 0.
  std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
  v.Major = major;
  v.Minor = minor;
  v.Build = build;
  v.ServicePack = name.sysname;
  return v;
}

TMemoryStatus ReadMemoryStatus() {
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return {};
  // sysinfo counts memory in blocks of mem_unit bytes; a unit of 0 is taken as 1.
  const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  return {info.totalram * unit, info.freeram * unit, (info.totalram + info.totalswap) * unit,
          (info.freeram + info.freeswap) * unit};
}

bool ReadCPUTimes(TCPUTimes& Times) {
  // The first line of /proc/stat: the whole machine's times in clock ticks.
  std::ifstream stat("/proc/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind("cpu ", 0) != 0) return false;
  std::istringstream fields(line.substr(4));
  uint64_t value = 0, total = 0, idle = 0;
  for (int i = 0; fields >> value; ++i) {
    total += value;
    if (i == 3 || i == 4) idle += value;  // idle, iowait
  }
  const long hz = sysconf(_SC_CLK_TCK);
  // Length of one clock tick in 100 ns units: at 100 ticks per second, 100000. The same value
  // serves when sysconf fails.
  const uint64_t per = hz > 0 ? 10000000 / static_cast<uint64_t>(hz) : 100000;
  Times = {idle * per, total * per};
  return total > 0;
}

void SetMeasuringPriority(bool) {}
