// Builds the hexagon engine's tables on first use: every three-cell window moved by the game's
// rule, once in each direction.
#include "engine/hex_tables.h"

namespace quon::engine::hex::detail {

// Zeroes until built.
constinit quon::engine::detail::built_once<line_tables, build_tables> tables_once;

namespace {

// The rule on one window, fed its cells from the end the tiles move to: each tile is packed behind
// the ones before it, except that a tile equal to the last one placed joins it instead, unless
// that one was itself made by a merge in this move.
struct window_move {
  unsigned cells[3] = {};  // exponents, in the order fed
  unsigned placed = 0;
  bool open = false;
  bool beyond = false;
  std::uint32_t gain = 0;

  void take(unsigned exponent) {
    if (exponent == 0) {
      return;
    }
    if (open && cells[placed - 1] == exponent) {
      ++cells[placed - 1];
      // Exponent 31 never comes from a packed board, but the table covers every window.
      gain += exponent < 31 ? 1U << (exponent + 1U) : 0U;
      beyond = beyond || exponent == highest_exponent;
      open = false;
    } else {
      cells[placed++] = exponent;
      open = true;
    }
  }

  std::uint32_t entry(unsigned (&position)[3]) const {
    std::uint32_t bits = 0;
    for (unsigned k = 0; k < 3; ++k) {
      bits |= cells[k] << (5U * position[k]);
    }
    return bits | (placed << placed_shift) | (open ? open_bit : 0U) | (beyond ? beyond_bit : 0U);
  }
};

}  // namespace

bool build_tables(line_tables& tables) {
  unsigned towards_front[3] = {0, 1, 2};
  unsigned towards_back[3] = {2, 1, 0};
  for (unsigned window = 0; window < window_count; ++window) {
    const unsigned cell[3] = {window & 31U, (window >> 5U) & 31U, window >> 10U};
    window_move front;
    window_move back;
    for (unsigned k = 0; k < 3; ++k) {
      front.take(cell[k]);
      back.take(cell[2 - k]);
    }
    // A merge beyond range leaves exponent 31 in the window: never read, since the flag says so.
    tables.front[window] = front.entry(towards_front);
    tables.back[window] = back.entry(towards_back);
    // Two 2^30s merged would gain 2^31: the gain is not the move's then either.
    tables.gain_front[window] = front.gain;
    tables.gain_back[window] = back.gain;
  }
  tables.lost = fill_evaluation(tables);
  return true;
}

}  // namespace quon::engine::hex::detail
