#!/usr/bin/env bash
# Checks the layout of the C and C++ files the change touches against
# .clang-format: those changed by the last commit and those not committed yet
# (new files included). Files nobody touched keep whatever layout they have.
# Without git or without a parent commit (a shallow clone) it checks nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v git >/dev/null || ! git rev-parse --verify -q HEAD~1 >/dev/null 2>&1; then
  echo "check-format: no git history here (git missing or no parent commit): nothing checked"
  exit 0
fi

# Against the parent commit's tree: the last commit's changes and the
# uncommitted ones in one list; deleted files have nothing to check.
files=()
while IFS= read -r -d '' f; do
  [ -f "$f" ] && files+=("$f")
done < <({ git diff -z --name-only --diff-filter=d HEAD~1 --; git ls-files -z --others --exclude-standard; } |
         grep -zE '\.(c|cc|cpp|h|hpp)$' | sort -zu)

if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C or C++ file changed"
  exit 0
fi
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} changed C/C++ file(s)"
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "check-format: run clang-format -i on the files above" \
       "(mark a table that must keep its hand layout with // clang-format off/on)" >&2
  exit 1
fi
