#!/usr/bin/env bash
# Runs a command with an X display: the one that is set, or a virtual one
# (Xvfb) made for the command and taken down after it.
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
