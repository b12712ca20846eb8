#!/usr/bin/env bash
# Runs Typekeeper on Wine's virtual desktop (Windows frames and captions) on
# the current X display, answers a first start's Global Options with OK,
# saves a screenshot once its file-extension window "Typekeeper n / m" shows
# and the splash has gone, and closes it as a user would, so its run is
# counted and its settings are saved like after any other run.
#   scripts/run-desktop.sh <Typekeeper.exe> <screenshot.png> [arguments]
# Exits 0 when the window showed; otherwise the screenshot shows the screen as
# it was after TK_RUN_WAIT seconds (120) or after the program ended.
set -uo pipefail
exe=$1 shot=$2; shift 2
wait_s=${TK_RUN_WAIT:-120}
source "$(dirname "$0")/wine-env.sh"
"$(dirname "$0")/wine-prefix.sh"

# The desktop starts the program by its Windows path.
win_exe="Z:$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"
"$WINE" explorer /desktop=Typekeeper,1280x1024 "${win_exe//\//\\}" "$@" &
desktop=$!
running() { kill -0 "$desktop" 2>/dev/null; }

# The first start of a user asks for the Global Options before anything
# else: answered with Enter (OK) as a new user would.
shown=0 answered=0
for _ in $(seq "$wait_s"); do
  if xdotool search --name '^Typekeeper [0-9]+ / [0-9]+$' >/dev/null 2>&1; then shown=1; break; fi
  options=$(xdotool search --onlyvisible --name '^Global Options$' 2>/dev/null | head -1)
  if [ -n "$options" ] && [ "$answered" = 0 ]; then
    echo "run: a first start: the Global Options are answered with OK"
    xdotool windowfocus "$options" sleep 0.5 key Return 2>/dev/null && answered=1
  fi
  running || break
  sleep 1
done
# The splash (a visible window of the program without a caption) fades
# once it has been up for 2 s; the screenshot waits for it to go.
splash_up() {
  local w
  for w in $(xdotool search --onlyvisible --classname '^typekeeper\.exe$' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$w" 2>/dev/null)" ] && return 0
  done
  return 1
}
if [ "$shown" = 1 ]; then
  for _ in $(seq 20); do splash_up || break; sleep 0.5; done
  sleep 2  # let it finish painting
fi
import -window root "$shot"
if [ "$shown" = 1 ]; then
  echo "run: screenshot saved as $shot"
else
  echo "run: the file-extension window did not show; the screen as it was is saved as $shot" >&2
fi

# Alt+F4 on the window in front: the file-extension window, then the main
# window. Forced to end only when that does not end it (a message waiting).
for _ in $(seq 10); do
  running || break
  window=$(xdotool search --onlyvisible --name '^Typekeeper( [0-9]+ / [0-9]+)?$' 2>/dev/null | tail -1)
  [ -n "$window" ] && xdotool windowfocus "$window" sleep 0.5 key --clearmodifiers alt+F4 2>/dev/null
  sleep 2
done
if running; then
  echo "run: Typekeeper did not end on Alt+F4; ending it" >&2
  "$WINE" taskkill /f /im Typekeeper.exe >/dev/null 2>&1
fi
# The desktop ends with the last program on it.
for _ in $(seq 20); do running || break; sleep 1; done
running && kill "$desktop"
wait "$desktop" 2>/dev/null
[ "$shown" = 1 ]
