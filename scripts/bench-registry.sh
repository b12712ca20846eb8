#!/usr/bin/env bash
# Times the file-type writer on 1,000 definitions (register, check,
# unregister), and batches of them as the window runs them (with the
# registration record and a backup), for all users and for the current user, against "reg import" of
# a .reg file with the same keys in the same place (HKEY_CLASSES_ROOT, and
# HKEY_CURRENT_USER\Software\Classes), in the same Wine prefix, and prints
# each phase as a ratio to the import of its scope.
#   scripts/bench-registry.sh [build folder] [count] [rounds]
# The build folder defaults to build/windows-x64; its prefix is used. Every
# figure is the best of the rounds (5): the machine may be shared.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build/windows-x64}" && pwd)
count=${2:-1000}
rounds=${3:-5}
cmake --build "$build" --target registry_winbench >/dev/null
exe="$build/bench/registry_winbench.exe"
export WINEPREFIX="$build/wineprefix"
source scripts/wine-env.sh
scripts/wine-prefix.sh

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
# Milliseconds of the best of $rounds runs of a command; $after runs after each.
best_ms() {
  local best=0 start took
  for _ in $(seq "$rounds"); do
    start=$(now_ms); "$@" >/dev/null 2>&1; took=$(( $(now_ms) - start ))
    if [ "$best" = 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
    [ -n "${after:-}" ] && $after >/dev/null
  done
  echo "$best"
}

out=$("$WINE" "$exe" "$count" "$rounds")
echo "$out"

# "reg import" pays for starting a Wine process: an empty file measures that part.
empty=$(after="" best_ms "$WINE" reg import registry-bench-empty.reg)
for scope in all user; do
  file=registry-bench.reg
  [ "$scope" = user ] && file=registry-bench-user.reg
  read -r register check unregister < <(echo "$out" | sed -n "s/^phases-ms-$scope //p")
  read -r batchRegister batchUnregister < <(echo "$out" | sed -n "s/^batches-ms-$scope //p")
  remove_imported() { "$WINE" "$exe" --remove-imported "$count" "$scope"; }
  import=$(after=remove_imported best_ms "$WINE" reg import "$file")
  echo
  "$WINE" reg import "$file" >/dev/null 2>&1
  echo "after a last import ($scope):"
  remove_imported

  net=$(( import > empty ? import - empty : 1 ))
  echo
  echo "$scope: reg import of the same keys: $import ms ($empty ms of it starting reg with an empty file, $net ms net)"
  awk -v s="$scope" -v r="$register" -v c="$check" -v u="$unregister" -v i="$import" -v n="$net" \
      -v br="$batchRegister" -v bu="$batchUnregister" 'BEGIN {
    printf "%-24s %10s %14s %14s\n", "phase", "ms", "/ reg import", "/ import net"
    printf "%-24s %10.1f %14.3f %14.3f\n", s " register", r, r / i, r / n
    printf "%-24s %10.1f %14.3f %14.3f\n", s " check", c, c / i, c / n
    printf "%-24s %10.1f %14.3f %14.3f\n", s " unregister", u, u / i, u / n
    printf "%-24s %10.1f %14.3f %14.3f\n", s " batch register", br, br / i, br / n
    printf "%-24s %10.1f %14.3f %14.3f\n", s " batch unregister", bu, bu / i, bu / n
  }'
done
