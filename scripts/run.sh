#!/usr/bin/env bash
# Installs what is missing, builds Typekeeper.exe and starts it under Wine in
# the build tree's own prefix, on a virtual display when no display is set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j "$(nproc)" --target Typekeeper dist_files
exe=build/windows-x64/dist/Typekeeper.exe
if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display is set, so Typekeeper runs on a virtual display (Xvfb)."
  echo "run: a screenshot is saved as build/windows-x64/screenshot.png after 15 seconds."
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    scripts/wine-run.sh "$0" "$@" &
    pid=$!
    sleep 15; import -window root build/windows-x64/screenshot.png 2>/dev/null || true
    wait $pid' "$exe" "$@"
fi
exec scripts/wine-run.sh "$exe" "$@"
