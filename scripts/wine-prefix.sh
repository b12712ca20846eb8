#!/usr/bin/env bash
# Creates the Wine prefix once (without the Mono and Gecko installers); later
# calls return at once. Safe from several processes: the first creates it,
# the others wait for it.
set -euo pipefail
source "$(dirname "$0")/wine-env.sh"
# Wine draws the caption buttons with Marlett, which this Wine does not find
# in its own data folder: without it in the prefix they show as letters.
add_fonts() {
  local font=/usr/share/wine/fonts/marlett.ttf fonts="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f "$font" ] && [ -d "$fonts" ] && [ ! -f "$fonts/marlett.ttf" ]; then
    cp "$font" "$fonts/marlett.ttf.$$" && mv -f "$fonts/marlett.ttf.$$" "$fonts/marlett.ttf"
  fi
}
if [ -f "$WINEPREFIX/.typekeeper-ready" ]; then add_fonts; exit 0; fi
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ ! -f "$WINEPREFIX/.typekeeper-ready" ]; then
  echo "wine-prefix: creating $WINEPREFIX" >&2
  "$WINE" wineboot -i >/dev/null 2>&1 || true
  "$WINESERVER" -w
  add_fonts
  touch "$WINEPREFIX/.typekeeper-ready"
fi
