// The learned evaluation's features, shared by the engine that reads a network and the trainer
// that writes one: a board's eight symmetric images, and tuples of cells read off each image as
// one table index. A network's value for a board is the sum, over its tuples and the eight
// images, of the tuple's weight at the index the image gives; so every tuple counts alike in
// every orientation of the board, as the game's rules do.
#ifndef QUON_ENGINE_NTUPLE_H
#define QUON_ENGINE_NTUPLE_H

#include <cstdint>

#include "engine/engine.h"
#include "engine/tables.h"

namespace quon::engine::ntuple {

// Columns mirrored: cell (row, column) goes to (row, 3 - column).
constexpr packed_board mirror_columns(packed_board b) {
  return ((b & 0x000F000F000F000FULL) << 12U) | ((b & 0x00F000F000F000F0ULL) << 4U) |
         ((b >> 4U) & 0x00F000F000F000F0ULL) | ((b >> 12U) & 0x000F000F000F000FULL);
}

// Rows mirrored: cell (row, column) goes to (3 - row, column).
constexpr packed_board mirror_rows(packed_board b) {
  return (b << 48U) | ((b & 0xFFFF0000ULL) << 16U) | ((b >> 16U) & 0xFFFF0000ULL) | (b >> 48U);
}

// The board's eight images under the square's symmetries, the board itself first.
struct images {
  packed_board of[8];

  explicit constexpr images(packed_board b) : of{} {
    const packed_board t = detail::transpose(b);
    of[0] = b;
    of[1] = mirror_columns(b);
    of[2] = mirror_rows(b);
    of[3] = mirror_rows(of[1]);
    of[4] = t;
    of[5] = mirror_columns(t);
    of[6] = mirror_rows(t);
    of[7] = mirror_rows(of[5]);
  }
};

// A tuple: a set of cells, named by a mask with 0xF on each of its cells' nibbles. Its index for
// a board is the cells' nibbles gathered in cell order (row-major), the first in the lowest
// nibble, so a tuple of k cells has 16^k weights.
constexpr int cells_of(packed_board mask) {
  int cells = 0;
  for (; mask != 0; mask >>= 4U) {
    cells += static_cast<int>(mask & 1U);
  }
  return cells;
}

// A tuple's cells as runs of neighbours in row-major order, each gathered by one shift and one
// mask: the few instructions of a hardware bit gather, on every machine, and no branch. A tuple
// of more runs than most_runs cannot be gathered so (fits() is false).
class tuple {
 public:
  static constexpr int most_runs = 4;

  constexpr tuple() = default;
  explicit constexpr tuple(packed_board mask) : mask_(mask) {
    unsigned to = 0;
    int runs = 0;
    for (unsigned cell = 0; cell < 16; ++cell) {
      if (((mask >> (4U * cell)) & 0xFU) == 0) {
        continue;
      }
      const unsigned from = 4U * cell;
      if (runs > 0 && from - shift_[runs - 1] == to) {
        run_mask_[runs - 1] |= 0xFULL << to;  // the cell goes on the run before it
      } else if (runs < most_runs) {
        shift_[runs] = from - to;
        run_mask_[runs] = 0xFULL << to;
        ++runs;
      } else {
        fits_ = false;
      }
      to += 4;
    }
  }

  constexpr packed_board mask() const { return mask_; }
  constexpr bool fits() const { return fits_; }

  // The index of the tuple's cells on b (unused runs have an empty mask).
  constexpr std::uint32_t index(packed_board b) const {
    return static_cast<std::uint32_t>(
        ((b >> shift_[0]) & run_mask_[0]) | ((b >> shift_[1]) & run_mask_[1]) |
        ((b >> shift_[2]) & run_mask_[2]) | ((b >> shift_[3]) & run_mask_[3]));
  }

 private:
  packed_board mask_ = 0;
  bool fits_ = true;
  unsigned shift_[most_runs] = {};
  packed_board run_mask_[most_runs] = {};
};

// True when some cell of b holds 2^exponent or more (exponent 1 to 15): each nibble, widened to
// a byte, carries into the byte's fifth bit when exponent more is added to it.
constexpr bool holds_at_least(packed_board b, unsigned exponent) {
  constexpr packed_board low_nibbles = 0x0F0F0F0F0F0F0F0FULL;
  constexpr packed_board fifth_bits = 0x1010101010101010ULL;
  const packed_board add = (16U - exponent) * 0x0101010101010101ULL;
  return ((((b & low_nibbles) + add) | (((b >> 4U) & low_nibbles) + add)) & fifth_bits) != 0;
}

static_assert(holds_at_least(0xE000000000000000ULL, 14) && !holds_at_least(0xD00000000ULL, 14));
static_assert(holds_at_least(0x1ULL, 1) && !holds_at_least(0, 1));
static_assert(holds_at_least(0xFULL << 60U, 15) && !holds_at_least(0xEEEEEEEEEEEEEEEEULL, 15));

static_assert(tuple(0xFFFFFULL).index(0x0FEDCBA987654321ULL) == 0x54321U);
static_assert(tuple(0xFF0FFFULL).index(0x0FEDCBA987654321ULL) == 0x65321U);
static_assert(tuple(0xF0000000000000F0ULL).index(0x0FEDCBA987654321ULL) == 0x02U);

}  // namespace quon::engine::ntuple

#endif  // QUON_ENGINE_NTUPLE_H
