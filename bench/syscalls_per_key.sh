#!/usr/bin/env bash
# System calls per key press: plays a scripted game of 1,000 keys in each program through a pipe
# under `strace -c` and prints the write and read calls per key read. A quadrant game usually
# ends at game over long before 1,000 keys: the rest of the keys then go to a new game, as many
# as it takes, and each game's start-up (the loader's reads, the banner) counts too.
#
#   bench/syscalls_per_key.sh [KEYS]      (default 1000 keys; uses the programs in build/)
set -euo pipefail
cd "$(dirname "$0")/.."

keys=${1:-1000}
command -v strace >/dev/null || { echo "strace is needed (Debian package strace)" >&2; exit 1; }
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null

# The same spawns on every run: time() is fixed by the tests' shim when it has been built.
shim=$(find build -name 'libquon_fixed_time.so' | head -n 1)
preload=()
[ -n "$shim" ] && preload=(env "LD_PRELOAD=$(realpath "$shim")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A fixed, varied sequence of the given move keys (a linear congruential walk, not a pattern).
move_keys() {
  awk -v n="$keys" -v k="$1" 'BEGIN { s = 12345; for (i = 0; i < n; ++i) {
    s = (s * 1103515245 + 12345) % 2147483648; printf "%s", substr(k, int(s / 65536) % length(k) + 1, 1) } }'
}
square_script=$(move_keys wasd)
hex_script=$(move_keys adwezx)

# Standard input for one game from the given keys on, ended by x.
program_input() {
  local program=$1 moves=$2
  case $program in
    quon_duel) printf 'ann bob\n%sx' "$moves" ;;
    quon_4d) printf '%s' "$moves" | sed 's/./&\n/g'; printf 'x\n' ;;
    quon_4d_scores | quon) printf '%sx' "$moves" ;;
    quon_hex) printf '%sq' "$moves" ;;
  esac
}

# Adds the calls of one traced run to the totals.
count_calls() {
  writes=$((writes + $(awk '$NF == "write" || $NF == "writev" { s += $4 } END { print s + 0 }' "$1")))
  reads=$((reads + $(awk '$NF == "read" || $NF == "readv" { s += $4 } END { print s + 0 }' "$1")))
}

printf '%-16s %6s %10s %12s %12s %12s %12s\n' program games "keys read" "write calls" "read calls" \
  "writes/key" "reads/key"
# Key reads a game's output shows: one per prompt (quon also reads the answer to "Record your
# score?" at game over; quon_hex's key map is three lines, the first of which is counted).
keys_read() {
  case $1 in
    quon) echo $(($(grep -c '^Keys: w a s d' "$2" || true) + $(grep -c 'Record your score' "$2" || true))) ;;
    quon_hex) grep -c '^Keys:   w   e' "$2" || true ;;
    *) grep -c 'Enter w, s, a, d' "$2" || true ;;
  esac
}

for program in quon_duel quon_4d quon_4d_scores quon quon_hex; do
  binary=build/$program
  [ -x "$binary" ] || continue
  arguments=()
  script=$square_script
  case $program in
    quon) arguments=(--seed 1) ;;
    quon_hex) arguments=(--seed 1) script=$hex_script ;;
  esac
  writes=0 reads=0 played=0 games=0
  while [ "$played" -lt "$keys" ]; do
    program_input "$program" "${script:$played}" >"$work/input"
    "${preload[@]}" strace -f -c -e trace=read,write,readv,writev -o "$work/strace" \
      "$binary" "${arguments[@]}" <"$work/input" >"$work/output"
    count_calls "$work/strace"
    games=$((games + 1))
    if [ "$program" = quon_duel ]; then
      played=$((keys + 1))  # every key and the x: a match ends only on x
    else
      read_here=$(keys_read "$program" "$work/output")
      [ "$read_here" -gt 0 ] || { echo "$program read no key" >&2; break; }
      played=$((played + read_here))
    fi
  done
  printf '%-16s %6d %10d %12d %12d %12.3f %12.3f\n' "$program" "$games" "$played" "$writes" "$reads" \
    "$(awk -v w="$writes" -v k="$played" 'BEGIN { print w / k }')" \
    "$(awk -v r="$reads" -v k="$played" 'BEGIN { print r / k }')"
done
