#!/usr/bin/env bash
# Runs every fuzz target briefly over its committed corpus: a bounded number of runs, so that it
# fits in the test command. Needs the fuzz build (cmake --preset fuzz && cmake --build --preset
# fuzz). New inputs go to a temporary directory; the committed corpus is only read.
#
#   fuzz/run_short.sh [RUNS]      (default 2000 runs per target after its corpus)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  binary=build-fuzz/$target
  [ -x "$binary" ] || { echo "fuzz target $target is not built" >&2; exit 1; }
  mkdir -p "$work/$target"
  echo "== $target"
  if ! "$binary" -runs="$runs" -timeout=10 -seed=1 -artifact_prefix="$work/" \
      "$work/$target" "$corpus" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    echo "fuzz target $target found a fault; the input is kept in:" >&2
    mkdir -p build-fuzz/artifacts
    cp "$work"/crash-* "$work"/timeout-* "$work"/leak-* "$work"/oom-* build-fuzz/artifacts/ 2>/dev/null || true
    ls build-fuzz/artifacts >&2
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$work/$target.log"
  passed=$((passed + 1))
done
echo "fuzz: $passed passed, 0 failed"
