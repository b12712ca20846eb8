#include "registry/uRegLock.h"

#include <windows.h>

#include <sddl.h>  // after windows.h

#include <algorithm>

#include "config/uDIniFile.h"
#include "diag/uLogger.h"
#include "platform/uSysError.h"

namespace {

// Every user may wait for and release the lock (a scripted run of the system
// account and the window of a user alike); the global name spans sessions.
HANDLE OpenLockMutex() {
  constexpr DWORD access = SYNCHRONIZE | MUTEX_MODIFY_STATE;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  SECURITY_ATTRIBUTES attributes{sizeof(attributes), nullptr, FALSE};
  if (ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100001;;;WD)",
                                                           SDDL_REVISION_1, &descriptor, nullptr))
    attributes.lpSecurityDescriptor = descriptor;
  HANDLE mutex = CreateMutexExW(&attributes, L"Global\\Typekeeper.RegistryChange", 0, access);
  if (descriptor) LocalFree(descriptor);
  // Without the global name space (a restricted session) runs of the same session still wait for each other.
  if (!mutex) mutex = CreateMutexExW(nullptr, L"Local\\Typekeeper.RegistryChange", 0, access);
  return mutex;
}

}  // namespace

TRegChangeLock::TRegChangeLock(uint32_t TimeoutMs) : FMutex(OpenLockMutex()) {
  // Without any mutex there is nothing to wait for: the change goes on as before locks existed.
  if (!FMutex) {
    MainLogAdd("No lock against other runs changing the registry: " + SystemErrorText(GetLastError()), mlWarning);
    FHeld = true;
    return;
  }
  Wait(TimeoutMs);
}

bool TRegChangeLock::Wait(uint32_t TimeoutMs) {
  if (FHeld) return true;
  switch (WaitForSingleObject(FMutex.Get(), TimeoutMs)) {
    case WAIT_OBJECT_0: FHeld = true; break;
    case WAIT_ABANDONED:
      // Its holder ended mid-change; the record notes every write before it is made.
      MainLogAdd("A run that was changing the registry ended without finishing.", mlWarning);
      FHeld = true;
      break;
    default: FHeld = false; break;
  }
  return FHeld;
}

TRegChangeLock::~TRegChangeLock() {
  if (FHeld && FMutex) ReleaseMutex(FMutex.Get());
}

namespace {

uint32_t ConfiguredWait(const char* Key, uint32_t DefaultMs) {
  constexpr int32_t MaxSeconds = 3600;
  if (!MainIni) return DefaultMs;
  const int32_t seconds = MainIni->ReadNum("Options", Key, -1);
  if (seconds < 0) return DefaultMs;
  return static_cast<uint32_t>(std::min(seconds, MaxSeconds)) * 1000;
}

}  // namespace

uint32_t ScriptLockWait() { return ConfiguredWait("ScriptLockWaitSeconds", ScriptLockWaitMs); }

uint32_t WindowLockWait() { return ConfiguredWait("WindowLockWaitSeconds", WindowLockWaitMs); }
