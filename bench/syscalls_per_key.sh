#!/usr/bin/env bash
# System calls per key press: plays a scripted game of 1,000 keys in each program through a pipe
# under `strace -c` and prints the write and read calls per key read (start-up calls, such as
# the loader's reads, included). A program that writes once per
# key press answers with one write call each time a key arrives.
#
#   bench/syscalls_per_key.sh [KEYS]      (default 1000 keys; uses the programs in build/)
set -euo pipefail
cd "$(dirname "$0")/.."

keys=${1:-1000}
command -v strace >/dev/null || { echo "strace is needed (Debian package strace)" >&2; exit 1; }
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

# The same spawns on every run: time() is fixed by the tests' shim when it has been built.
shim=$(find build -maxdepth 2 -name 'libquon_fixed_time.so' | head -n 1)
preload=()
[ -n "$shim" ] && preload=(env "LD_PRELOAD=$(realpath "$shim")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fixed, varied sequence of the four move keys (a linear congruential walk, not a pattern).
move_keys() {
  awk -v n="$keys" 'BEGIN { s = 12345; for (i = 0; i < n; ++i) { s = (s * 1103515245 + 12345) % 2147483648; printf "%s", substr("wasd", int(s / 65536) % 4 + 1, 1) } }'
}

# Input per program: whatever comes before the keys, the keys, and x to end. Quadrant games may
# end before all keys are used (game over); the figure is per key actually played then.
program_input() {
  case $1 in
    quon_duel) printf 'ann bob\n'; move_keys; printf 'x' ;;
    quon_4d) move_keys | sed 's/./&\n/g'; printf 'x\n' ;;
    quon_4d_scores) move_keys; printf 'x' ;;
  esac
}

printf '%-16s %8s %12s %12s %12s %12s\n' program "keys read" "write calls" "read calls" "writes/key" "reads/key"
for program in quon_duel quon_4d quon_4d_scores; do
  binary=build/$program
  [ -x "$binary" ] || continue
  program_input "$program" >"$work/input"
  "${preload[@]}" strace -f -c -e trace=read,write,readv,writev -o "$work/strace" \
    "$binary" <"$work/input" >"$work/output"
  # Keys the program actually read: every one of the duel's (its match ends only on x), and one
  # per prompt in a quadrant game, which may end at game over before the script does.
  if [ "$program" = quon_duel ]; then
    played=$((keys + 1))
  else
    played=$(grep -c 'Enter w, s, a, d' "$work/output" || true)
  fi
  [ "$played" -gt 0 ] || { echo "$program read no key"; continue; }
  writes=$(awk '$NF == "write" || $NF == "writev" { s += $4 } END { print s + 0 }' "$work/strace")
  reads=$(awk '$NF == "read" || $NF == "readv" { s += $4 } END { print s + 0 }' "$work/strace")
  printf '%-16s %8d %12d %12d %12.3f %12.3f\n' "$program" "$played" "$writes" "$reads" \
    "$(awk -v w="$writes" -v k="$played" 'BEGIN { print w / k }')" \
    "$(awk -v r="$reads" -v k="$played" 'BEGIN { print r / k }')"
done
