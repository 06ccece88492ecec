#!/usr/bin/env bash
# quon_train on a network small enough to train in a second or two: one worker trains the same
# weights for the same options and others for another seed; several workers and a resumed run
# train and count on; the export is a network the engine reads and plays with; a size limit
# prunes the file to fit, or fails where nothing can; damaged checkpoints and bad input are
# refused.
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

small=(--tuples "0,1,2,3 4,5,6,7 0,1,4,5" --stages 11 --restart-tiles 9,10+9 --moves 300000
  --report 100000)
"$train" "${small[@]}" --out a.train >/dev/null
"$train" "${small[@]}" --out b.train >/dev/null
cmp -s a.train b.train || fail "the same options trained other weights"
"$train" "${small[@]}" --seed 2 --out c.train >/dev/null
! cmp -s a.train c.train || fail "another seed trained the same weights"
"$train" "${small[@]}" --workers 3 --out d.train >/dev/null
"$train" "${small[@]}" --workers 2 --resume d.train --out d.train >/dev/null
"$train" --export d.network --in d.train | grep -q ", 600000 moves of training" ||
  fail "the resumed run did not count on"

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
# Damaged checkpoints: cut short, or the count of weights (bytes 32 to 39) or a tuple's mask (from
# byte 40) changed; each is refused, and none makes the trainer ask for memory it names. A mask of
# half a cell (\361) keeps the count of cells, so only the check of the mask itself refuses it.
for damage in short "32 \377\377\377\377" "40 \002" "40 \361" "8 \000"; do
  if [ "$damage" = short ]; then
    head -c 100000 a.train >damaged.train
  else
    cp a.train damaged.train
    # shellcheck disable=SC2059 # the damage's bytes are octal escapes
    printf "${damage#* }" | dd of=damaged.train bs=1 seek="${damage%% *}" conv=notrunc status=none
  fi
  status=0
  "$train" --export x.network --in damaged.train >/dev/null 2>err || status=$?
  [ "$status" -eq 1 ] && grep -q "not a checkpoint" err || fail "damage at ${damage%% *} not refused"
done

# A number as a checkpoint holds it: bytes least significant first.
little_endian() {
  local k
  for ((k = 0; k < $2; ++k)); do
    # shellcheck disable=SC2059 # the byte is an octal escape
    printf "\\$(printf %03o $((($1 >> (8 * k)) & 255)))"
  done
}
# A checkpoint of a.train's tuples with n stage tiles (from 2^11 up) and no weight learnt: the
# magic and the count of tuples, of stage tiles, the moves done, the count of weights, the masks,
# the stage tiles, the initial value, and a byte for each block of 4096 weights, none learnt.
with_stages() {
  local n=$1 k weights
  weights=$(($(od -An -tu8 -j32 -N8 a.train) * (n + 1) / 2))
  head -c 16 a.train
  little_endian "$n" 8
  head -c 32 a.train | tail -c 8
  little_endian "$weights" 8
  head -c 64 a.train | tail -c 24
  for ((k = 0; k < n; ++k)); do little_endian $((11 + k)) 4; done
  head -c 4 /dev/zero
  head -c $(((weights + 4095) / 4096)) /dev/zero
}
with_stages 3 >four_stages.train
"$train" --export four_stages.network --in four_stages.train >/dev/null ||
  fail "a checkpoint of four stages, as many as a network holds, was refused"
with_stages 4 >five_stages.train
status=0
"$train" --export x.network --in five_stages.train >/dev/null 2>err || status=$?
[ "$status" -eq 1 ] && grep -q "not a checkpoint" err || fail "a checkpoint of five stages was read"

for bad in "--workers 0" "--moves ten" "--size-limit 63" "--tuples 0,1,16" "--handmade-share 2" \
  "--stages 20" "--restart-tiles 9+16"; do
  status=0
  # shellcheck disable=SC2086 # each case is its options, split
  "$train" $bad --out never.train >/dev/null 2>err || status=$?
  [ "$status" -eq 2 ] && [ "$(wc -l <err)" -eq 1 ] || fail "$bad: not one line and exit 2"
done
[ ! -e never.train ] || fail "a refused run wrote a checkpoint"
echo "quon_train: reproducible, exported, pruned to its limit, bad input refused"
