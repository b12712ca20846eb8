#!/usr/bin/env bash
# Checks a package as users get it: the program, the sample definitions (CRLF), the
# menu pictures, the logo and the local home page are in it, the program carries no debug information and no symbols file
# travels with it, and the symbols kept in the build tree still read an
# address of the shipped program (WinMain to its function and line), and its
# manifest names the program's own architecture (Windows refuses to start it
# otherwise) and the Windows versions it supports.
#   scripts/check-package.sh <build folder>/Typekeeper.zip
# Uses the MinGW binutils of the package's build tree.
set -euo pipefail
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
build=$(dirname "$zip")
tool() { sed -n "s/^CMAKE_$1:FILEPATH=//p" "$build/CMakeCache.txt"; }
objdump=$(tool OBJDUMP) nm=$(tool NM) addr2line=$(tool ADDR2LINE)
fail() { echo "check-package: $(basename "$zip"): $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unzip -q "$zip" -d "$work"
for f in Typekeeper.exe Sample/Typekeeper.csv Languages/German.csv Languages/Czech.csv Sounds/BDown.wav \
         Sounds/BUp.wav Graphics/Images/Register.png Graphics/Images/Unregister.png Graphics/Logo.png \
         ReadMe/index.html; do
  [ -f "$work/$f" ] || fail "$f is missing"
done
# Users open the sample in any editor, Notepad of old Windows included.
! grep -qv $'\r$' "$work/Sample/Typekeeper.csv" || fail "Sample/Typekeeper.csv has lines without CRLF"
extra=$(cd "$work" && find . -name '*.debug')
[ -z "$extra" ] || fail "symbols are packed: $extra"

sections=$("$objdump" -h "$work/Typekeeper.exe")
! grep -q ' \.debug_' <<<"$sections" || fail "Typekeeper.exe carries debug sections"
grep -q ' \.gnu_debuglink' <<<"$sections" || fail "Typekeeper.exe names no symbols file"

# The manifest is stored as its text in the resources.
format=$("$objdump" -f "$work/Typekeeper.exe" | sed -n 's/.*file format //p')
case "$format" in
  pei-x86-64) arch=amd64 ;;
  pei-i386) arch=x86 ;;
  *) fail "Typekeeper.exe has the unknown format $format" ;;
esac
manifest=$(python3 -c 'import re, sys
m = re.search(rb"<assembly .*?</assembly>", open(sys.argv[1], "rb").read(), re.S)
print(m.group(0).decode() if m else "")' "$work/Typekeeper.exe")
[ -n "$manifest" ] || fail "Typekeeper.exe carries no manifest"
identity=$(grep -o '<assemblyIdentity [^>]*name="Typekeeper"[^>]*>' <<<"$manifest" || true)
[[ "$identity" == *"processorArchitecture=\"$arch\""* ]] ||
  fail "the manifest of this $format program does not name processorArchitecture=\"$arch\": $identity"
# Windows 7, 8, 8.1, 10 and 11.
for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
          1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
  grep -q "<supportedOS Id=\"{$os}\"/>" <<<"$manifest" || fail "the manifest does not name the supported Windows {$os}"
done

symbols="$build/dist/Typekeeper.debug"
[ -f "$symbols" ] || fail "no symbols file $symbols"
address=$("$nm" "$symbols" | awk '!found && $3 ~ /^_?WinMain(@16)?$/ { print "0x" $1; found = 1 }')
[ -n "$address" ] || fail "WinMain is not among the symbols"
# Beside the shipped program, as after unpacking it with its symbols.
cp "$symbols" "$work/"
read -r -d '' function line < <("$addr2line" -f -e "$work/Typekeeper.exe" "$address") || true
[[ "$function" =~ ^_?WinMain(@16)?$ ]] && [[ "$line" == *app/main.cpp:[0-9]* ]] ||
  fail "address $address of WinMain reads as \"$function\" at \"$line\""

size() { stat -c %s "$1"; }
echo "check-package: $(basename "$zip") ok: $(size "$zip") bytes; Typekeeper.exe $(size "$work/Typekeeper.exe") bytes," \
     "symbols $(size "$symbols") bytes; WinMain $address reads as $line; manifest for $arch"
