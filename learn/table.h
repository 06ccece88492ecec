// The network as the trainer learns it: for each stage, tuple and index (engine/ntuple.h) a weight
// with the two sums of temporal coherence learning, shared by every worker without a lock.
//
// A board's value is the sum of its stage's weights at its features (each tuple read off each of
// its eight images). A weight of a later stage that no update has reached yet reads as the same
// place of the stage before it, and one of the first stage as the initial value's share: so a
// stage first met starts from what the stage before it knows, and goes on following it wherever
// its own games have not been (multi-stage weight promotion, done lazily). Learning moves each
// weight of a board by the error times the rate, shared over the features and scaled by the
// weight's coherence: the size of the sum of its errors over the sum of their sizes, 1 while it
// has none.
//
// Workers read and write the weights at once, each weight a relaxed atomic: an update that meets
// another on the same weight may be lost, as lock-free stochastic gradient descent allows; with
// one worker the learning is exactly the same on every run.
#ifndef QUON_LEARN_TABLE_H
#define QUON_LEARN_TABLE_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/engine.h"
#include "engine/network.h"
#include "engine/ntuple.h"

namespace quon::learn {

using engine::packed_board;

// One weight with its coherence sums, in one place so that an update touches one cache line.
struct weight {
  float value;
  float errors;  // the sum of the errors that moved it
  float sizes;   // the sum of their sizes; 0 until the first update
};

// True for a shape a network file can hold: 1 to most_tuples tuples, each of whole cells, 1 to
// most_cells of them, gathered in few enough runs; stage tiles rising, 1 to 15, fewer than
// most_stages.
bool sound_shape(const engine::network_shape& shape);

class table {
 public:
  static constexpr int most_features = 8 * engine::network::most_tuples;

  // Zero sums everywhere (the memory is the system's zero pages until written, so a table is only
  // as large in memory as the part its games reach); initial is every board's value before any
  // learning.
  table(const engine::network_shape& shape, float initial);
  ~table();
  table(const table&) = delete;
  table& operator=(const table&) = delete;

  const engine::network_shape& shape() const { return shape_; }
  int features() const { return features_; }
  int stages() const { return stages_; }
  std::size_t per_stage() const { return per_stage_; }
  float initial() const { return initial_; }

  int stage_of(packed_board b) const {
    int stage = 0;
    while (stage + 1 < stages_ &&
           engine::ntuple::holds_at_least(b, static_cast<unsigned>(stage_tiles_[stage]))) {
      ++stage;
    }
    return stage;
  }

  // The places of b's features in its stage, features() of them.
  void features_of(packed_board b, std::uint32_t* at) const {
    const std::uint32_t base =
        static_cast<std::uint32_t>(per_stage_) * static_cast<std::uint32_t>(stage_of(b));
    const engine::ntuple::images im(b);
    int k = 0;
    for (int t = 0; t < tuple_count_; ++t) {
      const std::uint32_t from = base + offsets_[t];
      for (const packed_board image : im.of) {
        at[k++] = from + tuples_[t].index(image);
      }
    }
  }

  // Asks for the features' weights ahead of their use, so that their misses overlap.
  void prefetch(const std::uint32_t* at) const {
    for (int k = 0; k < features_; ++k) {
      __builtin_prefetch(weights_ + at[k]);
    }
  }

  float value(const std::uint32_t* at) const {
    float sum = 0.0F;
    for (int k = 0; k < features_; ++k) {
      sum += value_at(at[k]);
    }
    return sum;
  }

  // Moves the value of the board of these features by rate times error (see above).
  void learn(const std::uint32_t* at, float error, float rate);

  // A weight as a board reads it, promoted from the stages before it where it has no update.
  float value_at(std::size_t i) const {
    for (;;) {
      weight& w = weights_[i];
      if (load(w.sizes) != 0.0F) {
        return load(w.value);
      }
      if (i < per_stage_) {
        return initial_share_;
      }
      i -= per_stage_;
    }
  }

  // Every weight, stage by stage, for checkpoints and export; not while workers learn.
  std::span<weight> all() { return {weights_, size_}; }
  std::span<const weight> all() const { return {weights_, size_}; }

 private:
  static float load(float& f) { return std::atomic_ref<float>(f).load(std::memory_order_relaxed); }
  static void store(float& f, float value) {
    std::atomic_ref<float>(f).store(value, std::memory_order_relaxed);
  }

  engine::network_shape shape_;
  int tuple_count_ = 0;
  int features_ = 0;
  int stages_ = 0;
  engine::ntuple::tuple tuples_[engine::network::most_tuples] = {};
  std::uint32_t offsets_[engine::network::most_tuples] = {};
  int stage_tiles_[engine::network::most_stages] = {};
  std::size_t per_stage_ = 0;
  float initial_ = 0.0F;
  float initial_share_ = 0.0F;
  weight* weights_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace quon::learn

#endif  // QUON_LEARN_TABLE_H
