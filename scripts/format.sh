#!/usr/bin/env bash
# Applies .clang-format (clang-format 14) to the C++ sources in place: every tracked .cpp and .h
# file, or only the files given.
#
#   scripts/format.sh [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi
clang-format-14 -i --style=file "${files[@]}"
