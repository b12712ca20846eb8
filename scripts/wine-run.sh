#!/usr/bin/env bash
# Runs a Windows program under Wine in its build tree's own prefix (never the
# user's ~/.wine), with Wine's diagnostics off. Used by ctest as the
# cross-compiling emulator and by the scripts that start Typekeeper.
# Without WINEPREFIX set, the prefix is <build tree of the program>/wineprefix.
set -euo pipefail
if [ -z "${WINEPREFIX:-}" ] && [ -f "$1" ]; then
  dir=$(cd "$(dirname "$1")" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" != / ] && export WINEPREFIX="$dir/wineprefix"
fi
source "$(dirname "$0")/wine-env.sh"
"$(dirname "$0")/wine-prefix.sh"
exec "$WINE" "$@"
