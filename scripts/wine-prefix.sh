#!/usr/bin/env bash
# Creates the Wine prefix once (without the Mono and Gecko installers); later
# calls return at once. Safe from several processes: the first creates it,
# the others wait for it.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
[ -f "$WINEPREFIX/.typekeeper-ready" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/.typekeeper-ready" ]; then
  echo "wine-prefix: creating $WINEPREFIX" >&2
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  touch "$WINEPREFIX/.typekeeper-ready"
fi
