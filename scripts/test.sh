#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the portable core
# natively under the sanitizers, the product (i686) and its package, and the
# Windows tests under Wine (x86_64 build) on a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target package

cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j "$jobs"
source scripts/wine-env.sh
# Wine's server outlives the programs it runs: stop it so nothing lingers.
stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  WINEPREFIX="$PWD/build/windows-x64/e2e-prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
}
trap stop_wine EXIT
scripts/wine-prefix.sh
# The prefix the tests use is the build tree's own.
scripts/with-display.sh ctest --preset windows-x64
