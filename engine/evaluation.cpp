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
  float merge;        // per pair of equal tiles with nothing but gaps between them
  float disorder;     // per unit of the smaller of the line's rises and falls
  float order_power;  // a tile's weight in the disorder: its exponent to this power
  float mass;         // per unit of the tiles' mass
  float mass_power;   // a tile's mass: its exponent to this power
};

// Chosen by playing seeded games at a shallow depth: room and order carry the evaluation, the
// mass term is what makes it merge rather than hoard (without it, far fewer games reach 4096).
constexpr weights chosen{250.0F, 500.0F, 400.0F, 3.0F, 20.0F, 3.5F};

float line_value(unsigned bits, const weights& w) {
  unsigned exponent[4];
  for (unsigned pos = 0; pos < 4; ++pos) {
    exponent[pos] = (bits >> (4U * pos)) & 0xFU;
  }
  float value = 0.0F;
  float rises = 0.0F;
  float falls = 0.0F;
  unsigned previous_tile = 0;
  for (unsigned pos = 0; pos < 4; ++pos) {
    const unsigned e = exponent[pos];
    if (e == 0) {
      value += w.empty;
    } else {
      value -= w.mass * std::pow(static_cast<float>(e), w.mass_power);
      if (e == previous_tile) {
        value += w.merge;
      }
      previous_tile = e;
    }
    if (pos > 0) {
      const float here = std::pow(static_cast<float>(e), w.order_power);
      const float before = std::pow(static_cast<float>(exponent[pos - 1]), w.order_power);
      (here > before ? rises : falls) += std::abs(here - before);
    }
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
  const float* heuristic = detail::tables.heuristic;
  const packed_board columns = detail::transpose(board);
  float value = 0.0F;
  for (unsigned shift = 0; shift < 64; shift += 16) {
    value += heuristic[(board >> shift) & 0xFFFFU] + heuristic[(columns >> shift) & 0xFFFFU];
  }
  return value;
}

}  // namespace quon::engine
