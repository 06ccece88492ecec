// The trainer's checkpoint: the network's shape, its initial value, how many moves it has learnt
// from, and every weight with its coherence sums, so that a run can be resumed or exported.
//
// The file, little-endian: "QTRAIN03"; u64 tuples, stage tiles, moves learnt, weights; the
// tuples' masks (u64); the stage tiles (i32); the initial value (f32); then for each block of
// 4096 weights one byte, 1 where some weight of the block has learnt, and then those blocks'
// weights in order (three f32 each: value, errors, sizes). Blocks no game reached, most of a
// large table, take one byte each.
#ifndef QUON_LEARN_CHECKPOINT_H
#define QUON_LEARN_CHECKPOINT_H

#include <memory>
#include <string>

#include "learn/table.h"

namespace quon::learn {

// Writes the table beside path and renames it over path, so a checkpoint is whole or the last
// one. False when it cannot be written.
bool save_checkpoint(const table& net, long long moves, const std::string& path);

struct checkpoint {
  std::unique_ptr<table> net;
  long long moves = 0;
};

// The checkpoint at path, or no table when it cannot be opened or is not a whole, sound one: a
// shape the trainer makes, as many weights as it has, every sum finite and no size negative.
checkpoint load_checkpoint(const std::string& path);

}  // namespace quon::learn

#endif  // QUON_LEARN_CHECKPOINT_H
