#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and only what is
# missing: quick when everything is present. Run as root (or with sudo present).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config              # native build of the portable core
  g++-mingw-w64-x86-64 mingw-w64-tools          # the product: x86_64 Windows cross build
  wine wine64 fonts-wine                        # running and testing it (64-bit Wine)
  g++-mingw-w64-i686                            # the 32-bit Windows build (built, not run)
  xvfb xauth xdotool imagemagick                # virtual display, input, screenshots
  googletest libstb-dev libmuparser-dev         # test framework, picture codecs, benchmark baseline
  python3 zip unzip                             # loopback HTTP server for tests, packaging
  clang-format                                  # layout check of the changed sources
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then  # Wine's packages expect it
  echo "setup: adding the i386 architecture for Wine's 32-bit part"
  $SUDO dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  name=${p%%:*}; arch=${p#*:}; [ "$arch" = "$p" ] && arch=""
  query=$name; [ -n "$arch" ] && query="$name:$arch"
  status=$(dpkg-query -W -f='${Status}' "$query" 2>/dev/null || true)
  case "$status" in *"install ok installed"*) ;; *) missing+=("$p") ;; esac
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
elif [ "${need_update:-0}" = 1 ]; then
  $SUDO apt-get update -qq
fi
echo "setup: all build and test packages present"
