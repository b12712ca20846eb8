# Sourced by the scripts that run Wine. Wine runs the x86_64 build: the 32-bit
# loader needs a kernel that runs 32-bit Linux programs, which this kind of
# machine does not have. WINEPREFIX is the build tree's own prefix.
export WINE=/usr/lib/wine/wine64
export WINELOADER=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
tk_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-$tk_root/build/windows-x64/wineprefix}
