// The evaluation at the search's horizon. A hexagon stays alive while it has room (empty cells)
// and can make room (equal neighbours that merge); it keeps that ability when its tiles are
// ordered along every line of all three directions, so that merges cascade towards one corner
// instead of stranding a large tile between smaller ones. Every term is a property of one cell
// or of two neighbours along a line, so a line's value is a sum over its neighbouring pairs from
// one small table, and the board's is the sum over its fifteen lines.
#include <algorithm>
#include <cmath>

#include "engine/hex_engine.h"
#include "engine/hex_tables.h"

namespace quon::engine::hex {
namespace detail {
namespace {

struct weights {
  float empty;        // per empty cell of a line
  float merge;        // per pair of equal neighbours
  float disorder;     // per unit of the smaller of the line's rises and falls
  float order_power;  // a tile's weight in the disorder: its exponent to this power
  float mass;         // per unit of the tiles' mass
  float mass_power;   // a tile's mass: its exponent to this power
};

// Chosen by playing seeded games: room and order carry the evaluation, order weighing large tiles
// far more than small ones; room weighs more than on the square board, since a two-tile spawn
// fills the hexagon faster.
constexpr weights chosen{350.0F, 500.0F, 30.0F, 4.0F, 8.0F, 3.5F};

float cell_terms(unsigned exponent, const weights& w) {
  return exponent == 0 ? w.empty : -w.mass * std::pow(static_cast<float>(exponent), w.mass_power);
}

}  // namespace

float fill_evaluation(line_tables& tables) {
  const weights& w = chosen;
  float lowest_first = 0.0F;
  for (unsigned exponent = 0; exponent < 32; ++exponent) {
    tables.first_cell[exponent] = cell_terms(exponent, w);
    lowest_first = std::min(lowest_first, tables.first_cell[exponent]);
  }
  float lowest_pair = 0.0F;
  for (unsigned pair = 0; pair < pair_count; ++pair) {
    const unsigned first = pair & 31U;
    const unsigned second = pair >> 5U;
    const float here = w.disorder * std::pow(static_cast<float>(first), w.order_power);
    const float next = w.disorder * std::pow(static_cast<float>(second), w.order_power);
    line_terms& p = tables.pairs[pair];
    p.rise = std::max(0.0F, next - here);
    p.fall = std::max(0.0F, here - next);
    p.other = cell_terms(second, w) + (first != 0 && first == second ? w.merge : 0.0F);
    p.unused = 0.0F;
    lowest_pair = std::min(lowest_pair, p.other - p.rise - p.fall);
  }
  for (unsigned window = 0; window < window_count; ++window) {
    line_terms& terms = tables.windows[window];
    terms = tables.pairs[window & 0x3FFU];
    terms += tables.pairs[window >> 5U];
    tables.line_of_three[window] =
        tables.first_cell[window & 31U] + terms.other - std::min(terms.rise, terms.fall);
  }
  // A line of five cells is worth at least its first cell's terms and four pairs' worst; a board
  // is fifteen lines. Below that, a lost game is never preferred.
  return 15.0F * (lowest_first + 4.0F * lowest_pair) - 1.0F;
}

}  // namespace detail

float evaluate(packed_board board) { return detail::evaluate(detail::the_tables(), board); }

float lost_value() { return detail::the_tables().lost; }

}  // namespace quon::engine::hex
