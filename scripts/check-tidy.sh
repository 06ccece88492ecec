#!/usr/bin/env bash
# Runs clang-tidy 14 with .clang-tidy over the C++ sources, using the compile commands of a build
# (the default build, configured here if it is not yet). Prints every finding once, then a count
# per check, and exits non-zero when there is any.
#
#   scripts/check-tidy.sh [-p BUILD_DIR] [FILE...]
#     BUILD_DIR: build (default), or build-fuzz for the fuzz targets' sources
#     FILE...:   only these; by default every tracked .cpp file the build compiles
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
if [ "${1:-}" = "-p" ]; then
  build=$2
  shift 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  [ "$build" = build ] || { echo "no $build/compile_commands.json: configure that build first" >&2; exit 2; }
  cmake --preset default >/dev/null
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  files=()
  while read -r file; do
    grep -q "\"file\": \"$PWD/$file\"" "$build/compile_commands.json" && files+=("$file")
  done < <(git ls-files '*.cpp')
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
printf '%s\n' "${files[@]}" |
  xargs -P "$(nproc)" -n 1 clang-tidy-14 -p "$build" --quiet >"$log" 2>/dev/null || true

# A header's finding comes once from every file that includes it: keep one of each.
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): .*\[[a-zA-Z0-9.,_-]+\]$' "$log" | sort -u || true)
if [ -z "$findings" ]; then
  echo "clang-tidy: no findings in ${#files[@]} files"
  exit 0
fi
echo "$findings"
echo
echo "findings per check:"
echo "$findings" | sed -E 's/.*\[([^]]+)\]$/\1/' | tr ',' '\n' | sort | uniq -c | sort -rn
echo "$(echo "$findings" | wc -l) findings in ${#files[@]} files"
exit 1
