#!/usr/bin/env bash
# Runs every fuzz target briefly over its committed corpus: a bounded number of runs, so that it
# fits in the test command, as many targets at a time as there are cores. Needs the fuzz build
# (cmake --preset fuzz && cmake --build --preset fuzz). New inputs go to a temporary directory; the
# committed corpus is only read.
#
#   fuzz/run_short.sh [RUNS]      (default 2000 runs per target after its corpus)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-2000}
work=$(mktemp -d)
# The targets write their saved games and logs, and sync them, in a scratch folder under TMPDIR:
# on a memory file system where there is one, since a synced file can wait tens of milliseconds
# for a disk that the machine's other work keeps busy (a short run took 50 s in place of 2 s).
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
export TMPDIR=$scratch
trap 'rm -rf "$work" "$scratch"' EXIT

targets=()
for corpus in fuzz/corpus/*/; do
  target=$(basename "$corpus")
  [ -x "build-fuzz/$target" ] || { echo "fuzz target $target is not built" >&2; exit 1; }
  mkdir -p "$work/$target"
  targets+=("$target")
done

# One target: its log in the work folder, and a file named after it when it found a fault. Each
# target's findings go to a folder of its own, so that two running at once never share a name.
run_one() {
  local target=$1
  mkdir -p "$work/$target.artifacts"
  "build-fuzz/$target" -runs="$runs" -timeout=10 -seed=1 \
    -artifact_prefix="$work/$target.artifacts/" "$work/$target" "fuzz/corpus/$target/" \
    >"$work/$target.log" 2>&1 || touch "$work/$target.failed"
}
export -f run_one
export runs work
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I {} bash -c 'run_one "$1"' - {}

failed=0
for target in "${targets[@]}"; do
  echo "== $target"
  if [ -e "$work/$target.failed" ]; then
    tail -n 40 "$work/$target.log"
    echo "fuzz target $target found a fault; the input is kept in build-fuzz/artifacts/" >&2
    mkdir -p build-fuzz/artifacts
    cp "$work/$target.artifacts"/* build-fuzz/artifacts/ 2>/dev/null || true
    failed=$((failed + 1))
  else
    grep -E '^Done [0-9]+ runs' "$work/$target.log"
  fi
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
