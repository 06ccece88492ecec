#!/usr/bin/env bash
# Checks that the C++ sources are formatted as .clang-format says (clang-format 14): every
# tracked .cpp and .h file, or only the files given. Lists each file that is not, and exits
# non-zero when there is any; scripts/format.sh applies the format.
#
#   scripts/check-format.sh [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

# One clang-format for all files: it names each unformatted one in its diagnostics.
if report=$(clang-format-14 --style=file --dry-run -Werror "${files[@]}" 2>&1); then
  echo "all ${#files[@]} files formatted"
  exit 0
fi
unformatted=$(echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -z "$unformatted" ]; then
  echo "$report" >&2
  exit 1
fi
echo "$unformatted" | sed 's/^/not formatted: /'
echo "$(echo "$unformatted" | wc -l) of ${#files[@]} files need scripts/format.sh"
exit 1
