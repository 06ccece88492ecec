#!/usr/bin/env bash
# Builds and runs every test: the format check; the play build of the README's first command; the
# default build (g++, Release) and its suite; the same build with clang++ and its suite; the suite
# under AddressSanitizer and UndefinedBehaviorSanitizer; each fuzz target briefly over its corpus;
# and, beside them, clang-tidy over every source once and the page's build and browser tests.
# Installs the build tools first on a machine that lacks them. Each stage's time is printed as it
# ends.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
# Each stage's cost as it ends: wall time, and processor time (user + system, its processes
# included), which says more on a machine that others share.
stage() {
  local TIMEFORMAT="== $1: %R s wall, %U + %S s processor"
  shift
  time "$@"
}
# The tests spend more of their time waiting (on the programs they drive, on pseudo-terminals, on
# files synced to the disk) than computing, so they run two per core.
build_and_test() {
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$((2 * jobs))"
}

# Two stages need none of the others' builds, and run beside them from the start: clang-tidy, which
# reads only the compile commands of the tidy and fuzz presets, and the page's stage, with its own
# WebAssembly build. Each runs in a session of its own, so that a failing stage can stop it and all
# its processes; their output waits in a file until the end.
#
#   beside [--last] NAME COMMAND...
#     --last: the stage gets only what the others leave, at the lowest priority. Linux schedules
#     each session as one group, so the group's own niceness is set as well as the processes'.
beside_pids=()
beside_logs=()
beside() {
  local log nice=0
  if [ "$1" = --last ]; then
    nice=19
    shift
  fi
  log=$(mktemp)
  setsid bash -c 'echo "$0" 2>/dev/null >/proc/self/autogroup || true
    TIMEFORMAT="== $1 (beside the builds): %R s wall, %U + %S s processor"
    time nice -n "$0" "${@:2}"' "$nice" "$@" >"$log" 2>&1 &
  beside_pids+=($!)
  beside_logs+=("$log")
}
stop_beside() {
  for pid in "${beside_pids[@]}"; do
    kill -- -"$pid" 2>/dev/null || true
  done
  rm -f "${beside_logs[@]}"
}
trap stop_beside EXIT

for preset in tidy fuzz; do
  cmake --preset "$preset" >/dev/null
done
# clang-tidy takes what the builds leave: their links and test runs leave a core idle, and it has
# both cores once they end. Beside them at the same priority, it slowed every compiler on the
# machine and the builds ended last, with a core idle at the end.
beside --last clang-tidy ./scripts/check-tidy.sh
# The page in headless Chromium: its own WebAssembly build, browser tests and budgets.
beside "browser build and tests" ./scripts/test-web.sh

stage format ./scripts/check-format.sh
for preset in default clang sanitize; do
  cmake --preset "$preset" >/dev/null
done

# The README's first command, whose build differs from the others (quon compiled straight from
# its sources, in grouped files).
stage "play build" cmake --workflow --preset play
stage "default build and tests" build_and_test default
stage "clang build and tests" build_and_test clang
stage "sanitizer build and tests" build_and_test sanitize

# Fuzz targets (clang, libFuzzer): a bounded number of runs each, over the committed corpus.
stage "fuzz build and runs" sh -c "cmake --build --preset fuzz -j $jobs && ./fuzz/run_short.sh 2000"

failed=0
for k in "${!beside_pids[@]}"; do
  wait "${beside_pids[$k]}" || failed=1
  cat "${beside_logs[$k]}"
done
[ "$failed" -eq 0 ]
