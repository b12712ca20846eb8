/*
 * Answers whether the process runs elevated, from the function in ElevationQuery when one is set,
 * else from the process token; a token that cannot be opened or queried counts as not elevated.
 */
#include "registry/uElevation.h"

#include <windows.h>

#include "toolkit/uHandles.h"

namespace {

std::function<bool()> ElevationQuery;

}  // namespace

bool RunsElevated() {
  if (ElevationQuery) return ElevationQuery();
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TKernelHandle owned(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) &&
         elevation.TokenIsElevated != 0;
}

void SetElevationQuery(std::function<bool()> Query) { ElevationQuery = std::move(Query); }
