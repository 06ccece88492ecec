// A learned evaluation for the square board: an n-tuple network (see ntuple.h) read from the
// bytes of a network file. The file is checked whole before it is used (its size, its shape and
// a checksum over every byte); a file that fails any check is refused, never half used.
//
// The file, every number little-endian:
//   "QNET"; u32 version (2); u32 tuples; u32 stages;
//   u64 mask of each tuple (ntuple.h); u32 first largest tile exponent of stages 1, 2, ...;
//   f32 value of one weight unit; f32 share of the engine's own evaluation (0 to 1);
//   u32 count of differences that are not zero;
//   the weights, stage by stage, within a stage tuple by tuple, 16^cells each, as integers from
//   -32767 to 32767 in units, each stage but the first as its differences from the stage before:
//   for each difference that is not zero, the count of zero differences before it (since the last
//   that was not) and then the difference zigzagged (0, -1, 1, -2, ... as 0, 1, 2, 3, ...), each a
//   varint (seven bits a byte, low first, the high bit on every byte but the last); the
//   differences after the last of them are zero;
//   then the u64 checksum of every byte before it (network_checksum).
// Most weights are zero (cell values their stage never holds, patterns no game met) and a later
// stage differs from the one before it mostly where it holds the larger tiles, so a file is a
// fraction of the weights' size in memory.
// A board's stage is the number of stage tiles its largest tile reaches; its value is the unit
// times the sum of its stage's weights over the tuples and the board's eight images, plus the
// share times the engine's own evaluation of it (evaluate, engine.h): the score the game is
// expected to gain from the board on, just after a move and before the spawn. The share lends the
// network the engine's own evaluation, which knows to keep the large tiles in order along an
// edge: whether the network was trained with it (quon_train --handmade-share) or is only played
// with it (the same option of its export).
#ifndef QUON_ENGINE_NETWORK_H
#define QUON_ENGINE_NETWORK_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/ntuple.h"

namespace quon::engine {

class network {
 public:
  static constexpr int most_tuples = 16;
  static constexpr int most_stages = 4;
  static constexpr int most_cells = 6;

  // The network of a network file's bytes, or nullptr when they are not a whole, sound one.
  static std::unique_ptr<network> read(std::span<const unsigned char> bytes);

  // The expected score gain from b on (see above).
  float value(packed_board b) const;

  int tuples() const { return tuple_count_; }
  int stages() const { return stage_count_; }

 private:
  network() = default;
  int stage_of(packed_board b) const;

  // A later stage's weight that is 0 in memory is its stage before's; its own 0 is kept as
  // own_zero, a weight no file holds.
  static constexpr std::int16_t own_zero = INT16_MIN;
  std::int32_t weight_at(std::size_t stage, std::size_t at) const {
    for (;; --stage) {
      const std::int16_t w = weights_[per_stage_ * stage + at];
      if (w != 0 || stage == 0) {
        return w == own_zero ? 0 : w;
      }
    }
  }

  struct release {
    void operator()(std::int16_t* p) const { std::free(p); }
  };

  int tuple_count_ = 0;
  int stage_count_ = 0;
  ntuple::tuple tuples_[most_tuples] = {};
  std::size_t offsets_[most_tuples] = {};
  int stage_tiles_[most_stages] = {};
  std::size_t per_stage_ = 0;
  float unit_ = 0.0F;
  float handmade_share_ = 0.0F;
  std::unique_ptr<std::int16_t[], release> weights_;
};

// What a network file ends with, over every byte before it: the bytes as little-endian 64-bit
// words (the last one padded with zero bytes) dealt in turn to four lanes, each lane h taking
// word w as h = rotl((h ^ w) * 0x9E3779B97F4A7C15, 31), from 1, 2, 3 and 4; then the lanes and the
// count of bytes mixed into one by the same step. Damage anywhere changes it; four lanes make it
// quick enough to check a whole network on its first use.
std::uint64_t network_checksum(std::span<const unsigned char> bytes);

// A network's shape: its tuples' masks, the largest-tile exponents at which its stages after the
// first begin (rising, each 1 to 15), and the share of the engine's own evaluation in its values.
struct network_shape {
  std::vector<packed_board> tuples;
  std::vector<int> stage_tiles;
  float handmade_share = 0.0F;

  // Weights of one stage: 16^cells for each tuple.
  std::size_t weights_per_stage() const;
};

// The network file of that shape with these weights (weights_per_stage() a stage, stage by
// stage) in units of unit, as network::read reads it.
std::vector<unsigned char> network_file(const network_shape& shape, float unit,
                                        std::span<const std::int16_t> weights);

// built_in_network() (engine.h) reads the network file the program was built with.

// The bytes the program was built with as its network: empty when it was built without one.
std::span<const unsigned char> built_in_network_file();

}  // namespace quon::engine

#endif  // QUON_ENGINE_NETWORK_H
