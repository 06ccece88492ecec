#!/usr/bin/env bash
# Runs the fuzz targets for longer, one at a time (each takes a core), growing a working corpus in
# build-fuzz/corpus/<target> that starts from the committed seeds. A fault's input is saved in
# build-fuzz/artifacts/: copy it into fuzz/corpus/<target>/ once it is understood, so that every
# later run (and the test command) replays it.
#
#   fuzz/run_long.sh [SECONDS] [TARGET...]     (default 600 seconds each, every target)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
shift || true
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for corpus in fuzz/corpus/*/; do
    targets+=("$(basename "$corpus")")
  done
fi

mkdir -p build-fuzz/artifacts
failed=0
for target in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$target"
  log=build-fuzz/$target.log
  echo "== $target, $seconds s (log: $log)"
  if build-fuzz/"$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix=build-fuzz/artifacts/ \
      "build-fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$log"
  else
    failed=1
    grep -E '(ERROR|fuzz check failed|SUMMARY|Test unit written)' "$log" || tail -n 30 "$log"
  fi
done
exit "$failed"
