#!/usr/bin/env bash
# Instructions per rules operation on random mid-game boards, as callgrind counts them: unlike
# times on a shared machine, the same build gives the same figures on every run.
#
#   bench/count_instructions.sh [N]      N boards per operation (default 2000)
#
# Builds quon_count_ops in the default (release) build, then for every operation it knows counts
# the instructions of its run over N boards and divides by N. The loop that walks the boards adds
# a few instructions to each figure.
set -euo pipefail
cd "$(dirname "$0")/.."

count=${1:-2000}
command -v valgrind >/dev/null || { echo "valgrind is needed (Debian package valgrind)" >&2; exit 1; }

cmake --preset default >/dev/null
cmake --build --preset default --target quon_count_ops >/dev/null
driver=./build/quon_count_ops

# What each operation should cost at most, shown beside the figure; nothing fails on it.
declare -A target=(
  [square_left]=330 [square_right]=330 [square_up]=330 [square_down]=330
  [game_over]=1150
  [quad_left]=105 [quad_right]=105 [quad_up]=105 [quad_down]=105
  [game_over_4d]=430
  [hex_a]=380 [hex_d]=380 [hex_w]=380 [hex_x]=380 [hex_e]=380 [hex_z]=380
  [engine_left]=20 [engine_right]=20 [engine_up]=20 [engine_down]=20 [engine_node_4_moves]=80
)

printf '%-16s %12s %8s\n' operation "instr/op" target
for op in $("$driver" list); do
  collected=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
                --toggle-collect='*run_measured*' "$driver" "$op" "$count" 2>&1 >/dev/null |
              sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  awk -v op="$op" -v c="$collected" -v n="$count" -v t="${target[$op]:--}" 'BEGIN { printf "%-16s %12.1f %8s\n", op, c / n, t }'
done
