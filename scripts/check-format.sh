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

unformatted=0
for file in "${files[@]}"; do
  if ! clang-format-14 --style=file --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file"
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "$unformatted of ${#files[@]} files need scripts/format.sh"
  exit 1
fi
echo "all ${#files[@]} files formatted"
