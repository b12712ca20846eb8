#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: the portable core
# natively under the sanitizers; the 32-bit Windows build (i686): the program
# and its tests compiled and linked (its calling conventions differ), the
# program packed as Typekeeper-x86.zip for 32-bit Windows, where nothing
# here can run it; and the product (x86_64): its package Typekeeper.zip and
# its Windows tests under 64-bit Wine on a virtual display. First, before the
# long builds, the layout of the C and C++ files the change touches.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-format.sh
jobs=$(nproc)

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset windows-x86 >/dev/null
cmake --build --preset windows-x86 -j "$jobs" --target all package
scripts/check-package.sh build/windows-x86/Typekeeper-x86.zip

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target all package
scripts/check-package.sh build/windows-x64/Typekeeper.zip
source scripts/wine-env.sh
# Wine's server outlives the programs it runs: stop it so nothing lingers.
stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  WINEPREFIX="$PWD/build/windows-x64/e2e-prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
}
trap stop_wine EXIT
scripts/wine-prefix.sh
# The prefix the tests use is the build tree's own.
scripts/with-display.sh ctest --preset windows
