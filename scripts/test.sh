#!/usr/bin/env bash
# Builds and runs every test: the format check; the play build of the README's first command; the
# default build (g++, Release) and its suite; the same build with clang++ and its suite; the suite
# under AddressSanitizer and UndefinedBehaviorSanitizer; each fuzz target briefly over its corpus;
# and clang-tidy over every source once, which needs only the configured builds and so runs beside
# them. Installs the build tools first on a machine that lacks them. Each stage's time is printed
# as it ends.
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
build_and_test() {
  cmake --build --preset "$1" -j "$jobs"
  ctest --preset "$1" -j "$jobs"
}

# clang-tidy reads the compile databases of the default and fuzz builds only, so it starts as soon
# as they are configured and runs beside everything else; its findings wait in a file until the
# end. In a session of its own, so that a failing stage can stop it and all its processes.
for preset in default fuzz; do
  cmake --preset "$preset" >/dev/null
done
tidy_log=$(mktemp)
setsid bash -c 'TIMEFORMAT="== clang-tidy (beside the builds): %R s wall, %U + %S s processor"
  time ./scripts/check-tidy.sh' >"$tidy_log" 2>&1 &
tidy=$!
trap 'kill -- -"$tidy" 2>/dev/null || true; rm -f "$tidy_log"' EXIT

stage format ./scripts/check-format.sh
for preset in clang sanitize; do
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

# The page in headless Chromium: its own WebAssembly build, browser tests and budgets.
stage "browser build and tests" ./scripts/test-web.sh

tidy_status=0
wait "$tidy" || tidy_status=$?
cat "$tidy_log"
[ "$tidy_status" -eq 0 ]
