/*
 * Reads the Windows version, the memory totals and the processor's idle time together with a
 * running total to measure it against. Idle time comes from the performance data of the first
 * processor until that fails once, and from GetSystemTimes from then on. A failed version or
 * memory query gives a default record, while ReadCPUTimes reports failure by returning false.
 */
#include "platform/uSysInfo.h"

#include <windows.h>
#include <winperf.h>

#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "platform/win32/uWideText_win32.h"

namespace {

// The performance data's processor object and its "% Processor Time"
// counter, which counts the processor's idle time in 100 ns.
constexpr DWORD ProcessorObject = 238;
constexpr DWORD ProcessorTimeCounter = 6;

// Gives a typed view into Data, or null when a whole T does not fit. The remaining size is
// compared, not Offset plus sizeof(T), which could wrap around: with 100 bytes, an 8-byte value at
// offset 96 is refused since only 4 remain.
template <class T>
const T* At(const std::vector<BYTE>& Data, size_t Offset) {
  if (Offset > Data.size() || Data.size() - Offset < sizeof(T)) return nullptr;
  return reinterpret_cast<const T*>(Data.data() + Offset);
}

bool ReadPerformanceIdle(TCPUTimes& Times) {
  std::vector<BYTE> data(64 * 1024);
  LONG result;
  for (;;) {
    DWORD size = static_cast<DWORD>(data.size());
    // For performance data, size is undefined after ERROR_MORE_DATA, so the buffer is doubled
    // instead, from 64 KB up to 64 MB.
    result = RegQueryValueExW(HKEY_PERFORMANCE_DATA, L"238", nullptr, nullptr, data.data(), &size);
    if (result != ERROR_MORE_DATA || data.size() >= (64u << 20)) {
      if (result == ERROR_SUCCESS) data.resize(size);
      break;
    }
    data.resize(data.size() * 2);
  }
  // The query opened the performance key implicitly; closing it lets the system release the
  // counter providers.
  RegCloseKey(HKEY_PERFORMANCE_DATA);
  if (result != ERROR_SUCCESS) return false;
  const auto* block = At<PERF_DATA_BLOCK>(data, 0);
  if (!block || std::memcmp(block->Signature, L"PERF", 8) != 0) return false;
  size_t objectAt = block->HeaderLength;
  for (DWORD i = 0; i < block->NumObjectTypes; ++i) {
    const auto* object = At<PERF_OBJECT_TYPE>(data, objectAt);
    // A zero length would keep the walk on the same object for every remaining round.
    if (!object || object->TotalByteLength == 0) return false;
    if (object->ObjectNameTitleIndex == ProcessorObject) {
      size_t counterAt = objectAt + object->HeaderLength;
      for (DWORD c = 0; c < object->NumCounters; ++c) {
        const auto* counter = At<PERF_COUNTER_DEFINITION>(data, counterAt);
        if (!counter || counter->ByteLength == 0) return false;
        if (counter->CounterNameTitleIndex == ProcessorTimeCounter) {
          // The first instance is the first processor.
          size_t blockAt = objectAt + object->DefinitionLength;
          if (object->NumInstances != PERF_NO_INSTANCES) {
            const auto* instance = At<PERF_INSTANCE_DEFINITION>(data, blockAt);
            if (!instance || object->NumInstances < 1) return false;
            // The instance's name lies within ByteLength, so the counter values begin only after
            // it. CounterOffset counts from there.
            blockAt += instance->ByteLength;
          }
          const auto* value = At<uint64_t>(data, blockAt + counter->CounterOffset);
          if (!value || counter->CounterSize != 8) return false;
          Times = {*value, static_cast<uint64_t>(block->PerfTime100nSec.QuadPart)};
          return true;
        }
        counterAt += counter->ByteLength;
      }
      return false;
    }
    objectAt += object->TotalByteLength;
  }
  return false;
}

// Joins the two halves of a FILETIME: high 1 and low 5 give 4294967301, in units of 100 ns.
uint64_t FileTimeValue(const FILETIME& T) { return (uint64_t{T.dwHighDateTime} << 32) | T.dwLowDateTime; }

}  // namespace

TOSVersion ReadOSVersion() {
  // GetVersionEx answers what the program's compatibility entries allow
  // (6.2 on anything newer without one); the kernel's own call does not.
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  TOSVersion v;
  OSVERSIONINFOW info{};
  // The call tells the structure's version by this size, so it must be set first.
  info.dwOSVersionInfoSize = sizeof(info);
  auto rtlGetVersion = reinterpret_cast<TRtlGetVersion>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  if (!rtlGetVersion || rtlGetVersion(&info) != 0) return v;
  v.Major = info.dwMajorVersion;
  v.Minor = info.dwMinorVersion;
  v.Build = info.dwBuildNumber;
  v.PlatformId = info.dwPlatformId;
  v.ServicePack =
      Narrow(std::wstring_view(info.szCSDVersion, wcsnlen(info.szCSDVersion, std::size(info.szCSDVersion))));
  return v;
}

TMemoryStatus ReadMemoryStatus() {
  // The extended record: the old one stops at 4 GB.
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  if (!GlobalMemoryStatusEx(&status)) return {};
  return {status.ullTotalPhys, status.ullAvailPhys, status.ullTotalPageFile, status.ullAvailPageFile};
}

bool ReadCPUTimes(TCPUTimes& Times) {
  // One source for the whole run: the two count in different totals.
  static bool performanceData = true;
  if (performanceData) {
    if (ReadPerformanceIdle(Times)) return true;
    performanceData = false;
  }
  FILETIME idle{}, kernel{}, user{};
  // With idle 60, kernel 80 and user 20, Times gets idle 60 of a total of 100; adding idle again
  // would count it twice.
  if (!GetSystemTimes(&idle, &kernel, &user)) return false;
  // Kernel time includes the idle time.
  Times = {FileTimeValue(idle), FileTimeValue(kernel) + FileTimeValue(user)};
  return true;
}

void SetMeasuringPriority(bool High) {
  // Without the privilege to raise priority that far, Windows sets the high class instead of
  // realtime. False sets the normal class, whatever was in force before.
  SetPriorityClass(GetCurrentProcess(), High ? REALTIME_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS);
}
