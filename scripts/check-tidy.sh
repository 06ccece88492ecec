#!/usr/bin/env bash
# Runs clang-tidy 14 with .clang-tidy over the C++ sources, each file once, with the compile
# command of a build that compiles it: the default build's, or for what only the fuzz build
# compiles (the fuzz targets) the fuzz build's. A source no build compiles is read with the
# default build's flags for its neighbours. Every header of ours that a source includes is
# checked with it, in any folder at any depth. Prints every finding once, then a count per check,
# and exits non-zero when there is any. Needs only configured builds (configured here when not
# yet), not built ones, so it can run beside a build.
#
#   scripts/check-tidy.sh [FILE...]
#     FILE...: only these; by default every tracked .cpp file
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in default fuzz; do
  dir=build
  [ "$preset" = default ] || dir=build-$preset
  [ -f "$dir/compile_commands.json" ] || cmake --preset "$preset" >/dev/null
done

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp')
fi

compiled_by() {
  grep -q "\"file\": \"$PWD/$2\"" "$1/compile_commands.json"
}
default_files=()
fuzz_files=()
for file in "${files[@]}"; do
  if ! compiled_by build "$file" && compiled_by build-fuzz "$file"; then
    fuzz_files+=("$file")
  else
    default_files+=("$file")
  fi
done

# Our headers live in the folders that hold tracked headers; the build folders hold none of ours.
folders=$(git ls-files '*.h' | sed -n 's|/.*||p' | sort -u | paste -sd '|')
header_filter="^$PWD/($folders)/"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
tidy() {
  local build=$1
  shift
  [ $# -gt 0 ] || return 0
  printf '%s\n' "$@" |
    xargs -P "$(nproc)" -n 1 clang-tidy-14 -p "$build" --quiet --header-filter="$header_filter" \
      >>"$log" 2>/dev/null || true
}
tidy build "${default_files[@]+"${default_files[@]}"}"
tidy build-fuzz "${fuzz_files[@]+"${fuzz_files[@]}"}"

# A header's finding comes once from every file that includes it: keep one of each.
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): .*\[[a-zA-Z0-9.,_-]+\]$' "$log" | sort -u || true)
if [ -z "$findings" ]; then
  echo "clang-tidy: no findings in ${#files[@]} files and the headers they include"
  exit 0
fi
echo "$findings"
echo
echo "findings per check:"
echo "$findings" | sed -E 's/.*\[([^]]+)\]$/\1/' | tr ',' '\n' | sort | uniq -c | sort -rn
echo "$(echo "$findings" | wc -l) findings in ${#files[@]} files"
exit 1
