#!/usr/bin/env bash
# Installs what is missing, builds Typekeeper.exe and starts it under Wine in
# the build tree's own prefix.
#
# When no display is set, Typekeeper runs on Wine's virtual desktop on a
# virtual display (scripts/run-desktop.sh): a screenshot is saved as
# build/windows-x64/screenshot.png once its file-extension window shows, and the
# program is closed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target Typekeeper dist_files
exe=build/windows-x64/dist/Typekeeper.exe
if [ -n "${DISPLAY:-}" ]; then exec scripts/wine-run.sh "$exe" "$@"; fi

echo "run: no display is set, so Typekeeper runs on Wine's desktop on a virtual display (Xvfb);"
echo "run: once its file-extension window shows, build/windows-x64/screenshot.png is saved and Typekeeper is closed."
exec scripts/with-display.sh scripts/run-desktop.sh "$exe" build/windows-x64/screenshot.png "$@"
