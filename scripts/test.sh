#!/usr/bin/env bash
# Builds and runs every test: the format check, the normal build and its suite with clang-tidy
# over its sources, the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, then
# each fuzz target briefly over its corpus. Installs the build tools first on a machine that
# lacks them.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

jobs=$(nproc)
./scripts/check-format.sh

cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"
./scripts/check-tidy.sh

cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

# Fuzz targets (clang, libFuzzer): a bounded number of runs each, over the committed corpus.
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs"
./scripts/check-tidy.sh -p build-fuzz fuzz/*.cpp
./fuzz/run_short.sh 2000
./scripts/test-web.sh   # the page in headless Chromium
