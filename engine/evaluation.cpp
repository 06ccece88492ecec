// The evaluation at the search's horizon. A position stays alive while it has room (empty cells)
// and can make room (equal neighbours that merge); it keeps that ability when its tiles are
// ordered along every line, so that merges cascade towards one end instead of stranding a large
// tile between smaller ones. Each of these is a property of one line, so the whole evaluation is
// one table over 16-bit lines, added over the four rows and the four columns.
#include <cmath>

#include "engine/engine.h"
#include "engine/tables.h"

namespace quon::engine {
namespace detail {
namespace {

struct weights {
  float empty;        // per empty cell
  float merge;        // per tile of a run of equal tiles with nothing but gaps between them
  float disorder;     // per unit of the smaller of the line's rises and falls
  float order_power;  // a tile's weight in the disorder: its exponent to this power
  float mass;         // per unit of the tiles' mass
  float mass_power;   // a tile's mass: its exponent to this power
};

// Chosen by playing seeded games: room and order carry the evaluation; order weighs large tiles
// far more than small ones, so that the search never trades the big tiles' order for a merge of
// small ones; the mass term is what makes it merge rather than hoard.
constexpr weights chosen{270.0F, 700.0F, 47.0F, 4.0F, 11.0F, 3.5F};

float line_value(unsigned bits, const weights& w) {
  unsigned exponent[4];
  for (unsigned pos = 0; pos < 4; ++pos) {
    exponent[pos] = (bits >> (4U * pos)) & 0xFU;
  }
  float value = 0.0F;
  float rises = 0.0F;
  float falls = 0.0F;
  unsigned previous_tile = 0;
  int run = 0;  // equal tiles so far after the first of a run
  for (unsigned pos = 0; pos < 4; ++pos) {
    const unsigned e = exponent[pos];
    if (e == 0) {
      value += w.empty;
    } else {
      value -= w.mass * std::pow(static_cast<float>(e), w.mass_power);
      if (e == previous_tile) {
        ++run;
      } else {
        if (run > 0) {
          value += w.merge * static_cast<float>(run + 1);
        }
        run = 0;
      }
      previous_tile = e;
    }
    if (pos > 0) {
      const float here = std::pow(static_cast<float>(e), w.order_power);
      const float before = std::pow(static_cast<float>(exponent[pos - 1]), w.order_power);
      (here > before ? rises : falls) += std::abs(here - before);
    }
  }
  if (run > 0) {
    value += w.merge * static_cast<float>(run + 1);
  }
  return value - w.disorder * std::fmin(rises, falls);
}

}  // namespace

float fill_heuristic(float (&heuristic)[line_count]) {
  float lowest = 0.0F;
  for (unsigned bits = 0; bits < line_count; ++bits) {
    heuristic[bits] = line_value(bits, chosen);
    lowest = std::fmin(lowest, heuristic[bits]);
  }
  // Below eight of the lowest lines: below every board, so a lost game is never preferred.
  return 8.0F * lowest - 1.0F;
}

}  // namespace detail

float evaluate(packed_board board) {
  return detail::evaluate(detail::the_tables().heuristic, board);
}

}  // namespace quon::engine
