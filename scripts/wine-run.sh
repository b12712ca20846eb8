#!/usr/bin/env bash
# Runs a Windows program under Wine in the build tree's own prefix (never the
# user's ~/.wine), with Wine's diagnostics off. Used by ctest as the
# cross-compiling emulator and by the scripts that start Typekeeper.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
"$(dirname "$0")/wine-prefix.sh"
exec "$WINE" "$@"
