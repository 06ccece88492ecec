#!/usr/bin/env bash
# Mutation testing of the page's modules (web/*.js) with Stryker, each mutant judged by the
# browser tests: builds the page once, then lets Stryker plant one fault at a time and run the
# tests against the page with that fault, several sandboxes side by side. Prints Stryker's report
# with every survivor's file:line, and which survivors no test reached. See docs/mutation.md;
# scripts/mutate.py runs this for the page's lines of a change.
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
#     and the browser tests over it. The first run, with no mutant active, also notes which
#     mutants each file of tests reaches (in QUON_MUTATION_COVERAGE, a folder, when it is set);
#     each mutant is then judged by the files that reach it alone, and one that none reaches
#     survives without a run, as it would with one.
set -euo pipefail
repository=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = --one ]; then
  # Stryker's workers share one sandbox, each told its mutant by a variable of the environment,
  # which a page cannot read: each run builds a page of its own, the built one with the mutant's
  # number written into each instrumented module, just before Stryker's own header.
  page=$(mktemp -d "$PWD/.page-XXXXXX")
  # The browsers' profiles are made in a folder of the run's own, so that each run can end its
  # own Chromiums: a test process stopped at a failure leaves them running otherwise, each in a
  # process group of its own. It is short, as a browser's socket path must be.
  export TMPDIR
  TMPDIR=$(mktemp -d /tmp/quon-mutant-XXXXXX)
  runs=()
  stop_runs() {
    for run in "${runs[@]}"; do
      kill -- -"$run" 2>/dev/null || true
    done
    pkill -KILL -f -- "--user-data-dir=$TMPDIR/" 2>/dev/null || true
    rm -rf "$page" "$TMPDIR"
  }
  trap stop_runs EXIT
  trap "exit 1" TERM INT
  cp -a "$repository/build-web/." "$page/"
  rm -rf "$page/artefacts"
  active=${__STRYKER_ACTIVE_MUTANT__:-}
  coverage=${QUON_MUTATION_COVERAGE:-}
  for module in web/*.js; do
    name=${module#web/}
    if [ "$name" = service_worker.js ] || [ ! -f "$page/$name" ]; then
      continue
    fi
    if [ -n "$active" ]; then
      sed "0,/function stryNS_9fa48()/s//globalThis.__stryker__ = { activeMutant: '$active' }; &/" \
        "$module" >"$page/$name"
    elif [ -n "$coverage" ]; then
      awk -v snippet="$repository/web/tests/mutant_coverage.js" '
        !done && /function stryNS_9fa48\(\)/ { while ((getline line < snippet) > 0) print line; done = 1 }
        { print }' "$module" >"$page/$name"
    else
      cp "$module" "$page/$name"
    fi
  done
  # The service worker is written by the build's own step, with the version of these files.
  cmake -DPAGE_DIR="$page" -DFILES="$page/web/offline_files.txt" \
    -DTEMPLATE="$repository/web/service_worker.js" \
    -DOUTPUT="$page/service_worker.js" -P "$repository/web/offline_version.cmake"
  export QUON_WEB_DIR=$page
  # A file of tests that never reaches the mutant cannot tell it from the original page.
  files=()
  for tests in "$repository"/web/tests/*.test.mjs; do
    if [ -n "$active" ] && [ -n "$coverage" ] && ! grep -qx "$active" "$coverage/$(basename "$tests")"; then
      continue
    fi
    files+=("$tests")
  done
  if [ ${#files[@]} -eq 0 ]; then
    echo "$active" >>"$coverage/not-reached"
    exit 0
  fi
  # Each file of tests runs as a job of its own, side by side, and the first failing test stops
  # the others with their browsers: one is enough to kill the mutant. Jobs, not sessions: Linux
  # schedules each session as one group, and the others' work would wait on these.
  reporter=dot
  if [ -n "$active" ]; then
    reporter=$repository/web/tests/first_failure.mjs
  fi
  set -m
  for tests in "${files[@]}"; do
    if [ -z "$active" ] && [ -n "$coverage" ]; then
      export QUON_MUTANT_COVERAGE=$coverage/$(basename "$tests").reached
    fi
    timeout 1200 node --test --test-reporter="$reporter" "$tests" &
    runs+=($!)
  done
  for _ in "${runs[@]}"; do
    if ! wait -n; then
      exit 1
    fi
  done
  if [ -z "$active" ] && [ -n "$coverage" ]; then
    for tests in "${files[@]}"; do
      name=$(basename "$tests")
      tr ' ' '\n' <"$coverage/$name.reached" | grep . | sort -u >"$coverage/$name"
    done
  fi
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
scratch=$repository-mutation-scratch
export QUON_MUTATION_COVERAGE=$scratch/stryker-coverage
rm -rf "$QUON_MUTATION_COVERAGE"
mkdir -p "$QUON_MUTATION_COVERAGE"
status=0
web/tests/node_modules/.bin/stryker run web/tests/stryker.config.mjs \
  --mutate "$mutate" --concurrency "$concurrency" || status=$?
if [ -s "$QUON_MUTATION_COVERAGE/not-reached" ]; then
  echo "Survivors that no test reaches:"
  node -e '
    const [report, list] = process.argv.slice(1).map((f) => require("fs").readFileSync(f, "utf8"));
    const ids = new Set(list.split("\n").filter(Boolean));
    for (const [file, { mutants }] of Object.entries(JSON.parse(report).files)) {
      for (const m of mutants) {
        if (ids.has(m.id)) console.log(`${file}:${m.location.start.line}: ${m.mutatorName}: ${m.replacement}`);
      }
    }' "$scratch/stryker-report.json" "$QUON_MUTATION_COVERAGE/not-reached"
fi
exit "$status"
