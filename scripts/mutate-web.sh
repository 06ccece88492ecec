#!/usr/bin/env bash
# Mutation testing of the page's modules (web/*.js) with Stryker, each mutant judged by the
# browser tests: builds the page once, then lets Stryker plant one fault at a time and run the
# tests against the page with that fault, several sandboxes side by side. Prints Stryker's report
# with every survivor's file:line. See docs/mutation.md; scripts/mutate.py runs this for the
# page's lines of a change.
#
#   scripts/mutate-web.sh [--concurrency N] [FILE[:FROM-TO]...]
#     FILE[:FROM-TO]: the modules (or their lines FROM to TO) to mutate; default every web/*.js
#     but the service worker's template, which the browser tests compare with what the build
#     writes from it, so that every fault in it is found by that comparison alone
#     --concurrency N: sandboxes side by side, each with a Chromium of its own (default 2)
#
#   scripts/mutate-web.sh --one
#     What Stryker runs for each mutant, in its sandbox of web/ (see web/tests/stryker.config.mjs):
#     the built page with the sandbox's modules in place of its own, told which mutant is active,
#     and the browser tests over it.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --one ]; then
  # Stryker switches its mutants by a variable of the environment, which a page cannot read: the
  # mutant's number is written into each instrumented module, just before Stryker's own header.
  page=$PWD/.page
  [ -d "$page" ] || cp -a "$repository/build-web" "$page"
  active=${__STRYKER_ACTIVE_MUTANT__:-}
  for module in web/*.js; do
    name=${module#web/}
    if [ "$name" = service_worker.js ] || [ ! -f "$page/$name" ]; then
      continue
    fi
    if [ -n "$active" ]; then
      sed "0,/function stryNS_9fa48()/s//globalThis.__stryker__ = { activeMutant: '$active' }; &/" \
        "$module" >"$page/$name"
    else
      cp "$module" "$page/$name"
    fi
  done
  # The service worker is written by the build's own step, with the version of these files.
  cmake -DPAGE_DIR="$page" -DFILES="$page/web/offline_files.txt" \
    -DTEMPLATE="$repository/web/service_worker.js" \
    -DOUTPUT="$page/service_worker.js" -P "$repository/web/offline_version.cmake"
  # Each file of tests runs as a job of its own, side by side, and the first to fail stops the
  # others with their browsers: one failing test is enough to kill the mutant. Jobs, not sessions:
  # Linux schedules each session as one group, and the others' work would wait on these.
  export QUON_WEB_DIR=$page
  set -m
  runs=()
  for tests in "$repository"/web/tests/*.test.mjs; do
    timeout 1200 node --test --test-reporter=dot "$tests" &
    runs+=($!)
  done
  stop_runs() {
    for run in "${runs[@]}"; do
      kill -- -"$run" 2>/dev/null || true
    done
  }
  trap stop_runs EXIT
  trap "exit 1" TERM INT
  for _ in "${runs[@]}"; do
    if ! wait -n; then
      exit 1
    fi
  done
  exit 0
fi

cd "$repository"
concurrency=2
if [ "${1:-}" = --concurrency ]; then
  concurrency=$2
  shift 2
fi
mutate=$(IFS=,; echo "${*:-web/*.js,!web/service_worker.js}")

# The page and the native replay check, built as the page's test stage builds them.
./scripts/test-web.sh --build
export NODE_PATH=/usr/share/nodejs
exec web/tests/node_modules/.bin/stryker run web/tests/stryker.config.mjs \
  --mutate "$mutate" --concurrency "$concurrency"
