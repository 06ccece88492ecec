#!/usr/bin/env bash
# Lighthouse 12.2.3's four category scores (performance, accessibility, best practices, SEO) for
# the page as built, served by Python's http.server on 127.0.0.1 and loaded in Debian's Chromium
# with Lighthouse's default mobile emulation and simulated throttling. A measurement, not a test:
# Lighthouse comes from npm through npx at run time and is no dependency of the build or the tests.
# Python's server sends neither compression nor cache lifetimes, so those audits are the server's
# to answer, not the page's.
#   bench/lighthouse.sh [BUILD_DIR]    (default build-web; the full report lands in BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$(realpath -m "${1:-build-web}")
[[ -f $dir/index.html ]] || { echo "lighthouse.sh: no page in $dir (build it: cmake --workflow --preset web)" >&2; exit 2; }

log=$(mktemp)
python3 -u -m http.server --bind 127.0.0.1 --directory "$dir" 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
port=
for _ in $(seq 50); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$log")
  [[ -n $port ]] && break
  sleep 0.1
done
[[ -n $port ]] || { echo "lighthouse.sh: the server did not start" >&2; cat "$log" >&2; exit 1; }

report=$dir/lighthouse.json
CHROME_PATH=${CHROMIUM:-/usr/bin/chromium} npx --yes lighthouse@12.2.3 "http://127.0.0.1:$port/" \
  --quiet --output=json --output-path="$report" \
  --only-categories=performance,accessibility,best-practices,seo \
  --chrome-flags="--headless=new --no-sandbox --disable-gpu"

node -e '
const report = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
for (const c of Object.values(report.categories)) {
  console.log(`${c.title}: ${Math.round(c.score * 100)}`);
  for (const ref of c.auditRefs) {
    const audit = report.audits[ref.id];
    if (ref.weight > 0 && audit.score !== null && audit.score < 1) {
      console.log(`  ${audit.id}: ${Math.round(audit.score * 100)} ${audit.displayValue ?? ""}`);
    }
  }
}' "$report"
