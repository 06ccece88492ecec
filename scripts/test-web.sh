#!/usr/bin/env bash
# The page's whole test stage: installs what a fresh machine lacks (Emscripten, Chromium, Node and
# npm from Debian's packages; the test tools at their locked versions from npm), builds the page
# with the web preset, builds the native replay check, runs the browser tests against a server on
# 127.0.0.1 that stops with them, and prints the measured budgets. Needs no terminal and no stdin.
#
#   scripts/test-web.sh [--build]
#     --build: install and build, but run nothing (for scripts/mutate-web.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
exec </dev/null

./scripts/install-deps.sh

# Emscripten's JavaScript tools find their modules here on Debian.
export NODE_PATH=/usr/share/nodejs

(cd web/tests && npm ci --no-audit --no-fund --loglevel=error)

nice -n 10 cmake --workflow --preset web
# The native side of the comparison: the page's recorded moves replayed through the library.
nice -n 10 cmake --preset web-replay >/dev/null
nice -n 10 cmake --build --preset web-replay
cp build-web-replay/quon_replay_check build-web/replay_check
if [ "${1:-}" = --build ]; then
  exit 0
fi

# Screenshots and the recorded moves land in build-web/artefacts/.
timeout 1200 node --test --test-reporter=spec web/tests/*.test.mjs
timeout 300 node web/tests/budgets.mjs
