#!/usr/bin/env bash
# Runs clang-tidy (22 for the checks and the tests' static analysis, 14 for the rest of the static
# analysis) with .clang-tidy over the C++ sources, each file once, with the compile command of a
# build that compiles it: the default build's as the tidy preset configures it (each test file on
# its own, not in batches), or for what only the fuzz build compiles (the fuzz targets) the fuzz
# build's. A source no build compiles is read with the default build's flags for its neighbours.
# Every header of ours that a source includes is checked with it, in any folder at any depth.
# Prints every finding once, then a count per check, and exits non-zero when there is any. Needs
# only configured builds (configured here when not yet), not built ones, so it can run beside a
# build.
#
#   scripts/check-tidy.sh [FILE...]
#     FILE...: only these; by default every tracked .cpp file
#   QUON_TIDY_JOBS: files read at a time (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in tidy fuzz; do
  [ -f "build-$preset/compile_commands.json" ] || cmake --preset "$preset" >/dev/null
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
  if ! compiled_by build-tidy "$file" && compiled_by build-fuzz "$file"; then
    fuzz_files+=("$file")
  else
    default_files+=("$file")
  fi
done

# Our headers live in the folders that hold tracked headers; the build folders hold none of ours.
folders=$(git ls-files '*.h' | sed -n 's|/.*||p' | sort -u | paste -sd '|')
header_filter="^$PWD/($folders)/"

# Two versions of clang-tidy share the work, each where it is quick. clang-tidy 22 runs the checks:
# it no longer walks the declarations of the system headers. Its static analyser in its deep mode,
# though, is several times slower than 14's on our code, so in the library, programs, benchmarks
# and fuzz targets the analyser's checks (clang-analyzer-*) run under clang-tidy 14, with the deep
# analysis.
#
# In the test files the static analyser runs in its shallow mode: every checker, but it steps only
# into short functions, with a smaller budget per body; in its deep mode it follows each assertion
# through GoogleTest's and the standard library's bodies. What the shallow mode gives up is a fault
# that shows only when a longer function is called with a test's own arguments; those functions
# are ours and get the deep analysis in their own files. A freed or null pointer used in a test
# itself is still reported. Shallow, the analyser costs less than parsing a test file a second
# time, so a test file is read once, by 22, for the checks and the analyser together.
#
# Google Benchmark's macros count with __COUNTER__, which clang 22 calls an extension under
# -Wpedantic; the compilers that build us (g++ 12, clang 14) take it as it is.
#
# A run that does not end with status 0 is a failed check, whatever it printed: a missing
# clang-tidy (127), one killed or crashed (128 and more), a source it cannot compile (1). Its
# command, status and the end of its standard error go to the failures file; its findings, if
# any, to standard output as from any run.
tidy_one() {
  local build=$1 file=$2
  local flags=() common=()
  # The outside project's code keeps that project's own flags, which allow a shadowed name.
  case $file in
    tests/consumer/subproject/*) flags=(--extra-arg=-Wno-shadow) ;;
  esac
  common=(-p "$build" --quiet --header-filter="$header_filter" "${flags[@]}" "$file")
  case $file in
    tests/*)
      run_tidy clang-tidy-22 --extra-arg=-Wno-c2y-extensions --extra-arg=-Xclang \
        --extra-arg=-analyzer-config --extra-arg=-Xclang --extra-arg=mode=shallow "${common[@]}"
      ;;
    *)
      run_tidy clang-tidy-22 --checks=-clang-analyzer-* --extra-arg=-Wno-c2y-extensions "${common[@]}"
      run_tidy clang-tidy-14 --checks=-*,clang-analyzer-* "${common[@]}"
      ;;
  esac
}
# Runs one clang-tidy command; always returns 0, so that xargs goes on with the other files.
run_tidy() {
  local errors status=0
  errors=$(mktemp)
  "$@" 2>"$errors" || status=$?
  if [ "$status" -ne 0 ]; then
    {
      echo "$1 exited with status $status on ${*: -1}"
      grep -v ' warnings\? generated\.$' "$errors" | tail -n 5 | sed 's/^/  /'
    } >>"$failures"
  fi
  rm -f "$errors"
}
export -f tidy_one run_tidy
export header_filter failures

log=$(mktemp)
queue=$(mktemp)
failures=$(mktemp)
trap 'rm -f "$log" "$queue" "$failures"' EXIT
# One queue for all its jobs, each line a build folder and a file. The files that get the deep
# analysis go first: the longest of them, left to the end, would keep a single core busy there.
# The test files, each quick, end the queue.
for file in "${default_files[@]+"${default_files[@]}"}"; do echo "build-tidy $file"; done >"$queue"
for file in "${fuzz_files[@]+"${fuzz_files[@]}"}"; do echo "build-fuzz $file"; done >>"$queue"
{ grep -v ' tests/' "$queue" || true; grep ' tests/' "$queue" || true; } |
  xargs -P "${QUON_TIDY_JOBS:-$(nproc)}" -L 1 bash -c 'tidy_one "$@"' - >"$log" ||
  echo "xargs exited with status $?: not every file was read" >>"$failures"

# A header's finding comes once from every file that includes it: keep one of each.
findings=$(grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error): .*\[[a-zA-Z0-9.,_-]+\]$' "$log" | sort -u || true)
if [ -z "$findings" ] && [ ! -s "$failures" ]; then
  echo "clang-tidy: no findings in ${#files[@]} files and the headers they include"
  exit 0
fi
if [ -n "$findings" ]; then
  echo "$findings"
  echo
  echo "findings per check:"
  echo "$findings" | sed -E 's/.*\[([^]]+)\]$/\1/' | tr ',' '\n' | sort | uniq -c | sort -rn
  echo "$(echo "$findings" | wc -l) findings in ${#files[@]} files"
fi
if [ -s "$failures" ]; then
  [ -z "$findings" ] || echo
  echo "clang-tidy failed to run to the end on these files:"
  cat "$failures"
fi
exit 1
