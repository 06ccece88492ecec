#!/usr/bin/env bash
# quon_train on a network small enough to train in a second or two: the same options train the
# same weights and another seed others; the export is a network the engine reads and plays with;
# a size limit prunes the file to fit, or fails where nothing can; bad input is refused.
#
#   tests/learn/check_train.sh QUON_TRAIN QUON_STRENGTH
set -euo pipefail
train=$1
strength=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

small=(--tuples "0,1,2,3 4,5,6,7 0,1,4,5" --stages 11 --moves 300000 --workers 3 --report 100000)
"$train" "${small[@]}" --out a.train >/dev/null
"$train" "${small[@]}" --out b.train >/dev/null
cmp -s a.train b.train || fail "the same options trained other weights"
"$train" "${small[@]}" --seed 2 --out c.train >/dev/null
! cmp -s a.train c.train || fail "another seed trained the same weights"

"$train" --export a.network --in a.train >/dev/null
"$strength" --network a.network --move-limit 40 1 1 >/dev/null 2>&1 ||
  fail "the exported network was not played"
full=$(stat -c %s a.network)
"$train" --export half.network --in a.train --size-limit $((full / 2)) >/dev/null
[ "$(stat -c %s half.network)" -le $((full / 2)) ] || fail "the size limit was passed"
[ "$(stat -c %s half.network)" -gt $((full / 4)) ] || fail "more was pruned than the limit asks"
"$strength" --network half.network --move-limit 40 1 1 >/dev/null 2>&1 ||
  fail "the pruned network was not played"

status=0
"$train" --export tiny.network --in a.train --size-limit 64 >/dev/null 2>err || status=$?
[ "$status" -eq 1 ] && grep -q "over 64" err || fail "a limit nothing fits was not refused"
[ ! -e tiny.network ] || fail "a network over the limit was written"
status=0
"$train" --export x.network --in missing.train >/dev/null 2>err || status=$?
[ "$status" -eq 1 ] && grep -q "missing.train" err || fail "a missing checkpoint was not said"
# Damaged checkpoints: the count of weights (bytes 32 to 39) or a tuple's mask (from byte 40)
# changed; each is refused, and none makes the trainer ask for memory it names.
for damage in "32 \377\377\377\377" "40 \002" "8 \000"; do
  cp a.train damaged.train
  # shellcheck disable=SC2059 # the damage's bytes are octal escapes
  printf "${damage#* }" | dd of=damaged.train bs=1 seek="${damage%% *}" conv=notrunc status=none
  status=0
  "$train" --export x.network --in damaged.train >/dev/null 2>err || status=$?
  [ "$status" -eq 1 ] && grep -q "not a checkpoint" err || fail "damage at ${damage%% *} not refused"
done
for bad in "--workers 0" "--moves ten" "--size-limit 63" "--tuples 0,1,16" "--handmade-share 2" "--stages 20"; do
  status=0
  # shellcheck disable=SC2086 # each case is its options, split
  "$train" $bad --out never.train >/dev/null 2>err || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <err)" -eq 1 ] || fail "$bad: not one line and exit 2"
done
[ ! -e never.train ] || fail "a refused run wrote a checkpoint"
echo "quon_train: reproducible, exported, pruned to its limit, bad input refused"
