// Expectimax on the hexagon: the player takes the best of the six moves; the game then spawns as
// the rules do. With n empty cells it places one tile, a 2 nine times in ten and a 4 otherwise, on
// a cell drawn uniformly; when n >= 2, one time in ten it places two instead: a first value (a 2
// nine times in ten) and a second (a 4 nine times in ten) on two cells drawn independently, so
// that when both draws name the same cell the second value is all that is left there. Depth
// counts the player's moves.
//
// A move's lines are rows of the board (a, d) or rows of one of its two turned layouts (w, x and
// e, z; see hex_tables.h). The evaluation and the spawns treat every layout of a position alike,
// so the search goes on from whichever layout the move produced and never turns it back.
#include <algorithm>
#include <bit>
#include <cstddef>

#include "engine/deepening.h"
#include "engine/hex_engine.h"
#include "engine/hex_tables.h"
#include "engine/transposition_table.h"

namespace quon::engine::hex {
namespace {

// Chance branches less likely than this are not searched further: the evaluation stands in.
constexpr float unlikely = 1.0e-3F;
// A move that merges two 2^30 tiles cannot be searched past (the board cannot hold the result);
// it is the best thing that can happen in a game, so it is worth more than any evaluation.
constexpr float beyond_range_value = 1.0e12F;

// The spawn's draws (see the top of this file).
constexpr float first_is_two = 0.9F;
constexpr float second_is_four = 0.9F;
constexpr float two_tiles = 0.1F;

struct entry {
  std::uint64_t low;
  std::uint64_t high;
  float value;
  std::uint32_t stamp;  // generation << 8 | depth searched
};

// The stamp's 24 bits of generation.
using table_of_values = quon::engine::detail::transposition_table<entry, 1U << 24U>;

// Searches accept depths up to this.
constexpr int deepest = 16;

// The default strength: two moves deep on a board this open, four when no more than nearly_full
// cells are empty, and three in between; each move deeper costs some twenty times as much.
constexpr int open_board = 12;
constexpr int nearly_full = 2;

// Where each row lies in a packed board (see hex_tables.h), for the lines through one cell.
struct row_place {
  bool high;
  unsigned shift;
  std::uint32_t mask;
  unsigned length;
};
constexpr row_place rows[5] = {{false, 0, 0x7FFFU, 3},
                               {false, 15, 0xFFFFFU, 4},
                               {false, 35, 0x1FFFFFFU, 5},
                               {true, 0, 0xFFFFFU, 4},
                               {true, 20, 0x7FFFU, 3}};

packed_board with_tile(packed_board b, int cell, std::uint64_t exponent) {
  (cell < 12 ? b.low : b.high) |= exponent << detail::shift_of(cell);
  return b;
}

}  // namespace

struct searcher::state {
  const detail::line_tables& tables = detail::the_tables();
  table_of_values table;
  std::uint64_t positions = 0;
  bool timed = false;
  bool stopped = false;
  std::chrono::steady_clock::time_point deadline;

  explicit state(unsigned table_bits) : table(table_bits) {}

  void next_generation() { table.next_generation(); }

  entry& slot(packed_board b) const { return table.slot(b.low ^ (b.high * 0xC2B2AE3D27D4EB4FULL)); }

  void count_positions(std::uint64_t count) {
    const std::uint64_t before = positions;
    positions += count;
    if (timed && (before >> 8U) != (positions >> 8U) &&
        std::chrono::steady_clock::now() >= deadline) {
      stopped = true;
    }
  }

  float horizon(packed_board b) {
    count_positions(1);
    return detail::evaluate(tables, b);
  }

  // How much the evaluation of b changes when the tile 2^exponent lands on the empty cell: only
  // the three lines through the cell change, one in each layout.
  float spawn_change(const packed_board (&layouts)[3], int cell, unsigned exponent) const {
    const int place[3] = {cell, detail::falling_inverse[static_cast<std::size_t>(cell)],
                          detail::rising_inverse[static_cast<std::size_t>(cell)]};
    float change = 0.0F;
    for (int k = 0; k < 3; ++k) {
      const int row = detail::row_of(place[k]);
      const row_place& r = rows[row];
      const auto line = static_cast<std::uint32_t>(
          ((r.high ? layouts[k].high : layouts[k].low) >> r.shift) & r.mask);
      const auto at = 5U * static_cast<unsigned>(place[k] - detail::row_first[row]);
      change += detail::line_value(tables, line | (exponent << at), r.length) -
                detail::line_value(tables, line, r.length);
    }
    return change;
  }

  // The value of b after a move, before the spawn, with depth player moves still to search;
  // probability is how likely the search's path to b is.
  float after_move(packed_board b, int depth, float probability) {
    if (depth == 0 || probability < unlikely || stopped) {
      return horizon(b);
    }
    const auto depth_bits = static_cast<std::uint32_t>(depth);
    entry& cached = slot(b);
    if (cached.low == b.low && cached.high == b.high &&
        (cached.stamp >> 8U) == table.generation() && (cached.stamp & 0xFFU) >= depth_bits) {
      return cached.value;
    }
    int empty[cell_count];
    int n = 0;
    for (std::uint64_t w = detail::empty_cells(b.low, detail::low_cells); w != 0; w &= w - 1) {
      empty[n++] = std::countr_zero(w) / 5;
    }
    for (std::uint64_t w = detail::empty_cells(b.high, detail::high_cells); w != 0; w &= w - 1) {
      empty[n++] = 12 + std::countr_zero(w) / 5;
    }
    if (n == 0) {
      return horizon(b);
    }
    const auto cells = static_cast<float>(n);
    // Each one-tile board: the single spawn's, and, for two tiles, both draws on that cell (the
    // second value is what stays).
    const float drawn_twice = n == 1 ? 0.0F : two_tiles / (cells * cells);
    const float single = n == 1 ? 1.0F : (1.0F - two_tiles) / cells;
    const float two = single * first_is_two + drawn_twice * (1.0F - second_is_four);
    const float four = single * (1.0F - first_is_two) + drawn_twice * second_is_four;
    float with_two[cell_count];
    float with_four[cell_count];
    float sum = 0.0F;
    for (int k = 0; k < n; ++k) {
      with_two[k] = before_move(with_tile(b, empty[k], 1), depth, probability * two);
      with_four[k] = before_move(with_tile(b, empty[k], 2), depth, probability * four);
      sum += two * with_two[k] + four * with_four[k];
    }
    if (n >= 2) {
      sum += two_tile_share(b, empty, n, with_two, with_four, depth, probability);
    }
    const float value = sum;
    if (!stopped) {
      cached = {b.low, b.high, value, table.generation() << 8U | depth_bits};
    }
    return value;
  }

  // The share of the two-tile spawns on two different cells. Each board of two new tiles (a 2
  // and a 4 either way round, two 2s or two 4s) is searched when the path to it is likely enough;
  // otherwise the spawn is valued as its first tile alone, searched, plus what the second changes
  // in the evaluation.
  float two_tile_share(packed_board b, const int (&empty)[cell_count], int n,
                       const float (&with_two)[cell_count], const float (&with_four)[cell_count],
                       int depth, float probability) {
    const auto cells = static_cast<float>(n);
    const float each_draw = two_tiles / (cells * cells);  // two given cells, in a given order
    const float both_two = first_is_two * (1.0F - second_is_four);
    const float both_four = (1.0F - first_is_two) * second_is_four;
    const float two_then_four = first_is_two * second_is_four;
    const float four_then_two = (1.0F - first_is_two) * (1.0F - second_is_four);
    const float mixed = two_then_four + four_then_two;
    if (probability * each_draw * mixed >= unlikely) {
      float sum = 0.0F;
      const auto value = [&](packed_board spawned, float chance) {
        return chance * before_move(spawned, depth, probability * chance);
      };
      for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
          const packed_board twos = with_tile(with_tile(b, empty[i], 1), empty[j], 1);
          const packed_board fours = with_tile(with_tile(b, empty[i], 2), empty[j], 2);
          const packed_board two_four = with_tile(with_tile(b, empty[i], 1), empty[j], 2);
          const packed_board four_two = with_tile(with_tile(b, empty[i], 2), empty[j], 1);
          sum += value(twos, 2.0F * each_draw * both_two) +
                 value(fours, 2.0F * each_draw * both_four) + value(two_four, each_draw * mixed) +
                 value(four_two, each_draw * mixed);
        }
      }
      return sum;
    }
    const packed_board layouts[3] = {b, detail::gather<detail::falling_order>(b),
                                     detail::gather<detail::rising_order>(b)};
    float first = 0.0F;
    float second = 0.0F;
    for (int k = 0; k < n; ++k) {
      first += first_is_two * with_two[k] + (1.0F - first_is_two) * with_four[k];
      second += (1.0F - second_is_four) * spawn_change(layouts, empty[k], 1) +
                second_is_four * spawn_change(layouts, empty[k], 2);
    }
    count_positions(std::uint64_t{2} * static_cast<unsigned>(n));
    return each_draw * (cells - 1.0F) * (first + second);
  }

  // The value of a layout's move one way, into value; false when the move changes nothing.
  template <bool towards_back>
  bool value_of_move(packed_board from, int depth, float probability, float& value) {
    detail::move_notes notes;
    const packed_board after = detail::move_rows<towards_back, false>(tables, from, notes);
    if ((notes.flags & detail::beyond_bit) != 0) {
      value = beyond_range_value;
      return true;
    }
    if (after == from) {
      return false;
    }
    value = after_move(after, depth - 1, probability);
    return true;
  }

  template <bool towards_back>
  void take_best(packed_board from, int depth, float probability, float& best) {
    float value = 0.0F;
    if (value_of_move<towards_back>(from, depth, probability, value)) {
      best = std::max(best, value);
    }
  }

  // The value of b with the player to move: the best of the moves that change it.
  float before_move(packed_board b, int depth, float probability) {
    const packed_board falling = detail::gather<detail::falling_order>(b);
    const packed_board rising = detail::gather<detail::rising_order>(b);
    float best = tables.lost;
    take_best<false>(b, depth, probability, best);
    take_best<true>(b, depth, probability, best);
    take_best<false>(falling, depth, probability, best);
    take_best<true>(falling, depth, probability, best);
    take_best<false>(rising, depth, probability, best);
    take_best<true>(rising, depth, probability, best);
    return best;
  }

  // The root: which move is best, searched to depth. Equal values go to the earlier direction.
  decision root(packed_board b, int depth) {
    const packed_board falling = detail::gather<detail::falling_order>(b);
    const packed_board rising = detail::gather<detail::rising_order>(b);
    // The layouts and ends of a, d, w, e, z and x, in the order of all_directions.
    const struct {
      packed_board from;
      bool towards_back;
    } moves[6] = {{b, false},      {b, true},      {falling, false},
                  {rising, false}, {rising, true}, {falling, true}};
    decision answer{outcome::no_move, direction::a, depth, 0, -1};
    float best = 0.0F;
    for (int k = 0; k < 6; ++k) {
      float value = 0.0F;
      const bool changes = moves[k].towards_back
                               ? value_of_move<true>(moves[k].from, depth, 1.0F, value)
                               : value_of_move<false>(moves[k].from, depth, 1.0F, value);
      if (!changes) {
        continue;
      }
      if (answer.result == outcome::no_move || value > best) {
        answer.result = outcome::move;
        answer.best = all_directions[k];
        best = value;
      }
    }
    return answer;
  }
};

searcher::searcher(int table_bits)
    : state_(std::make_unique<state>(static_cast<unsigned>(std::clamp(table_bits, 8, 24)))) {}
searcher::~searcher() = default;
searcher::searcher(searcher&&) noexcept = default;
searcher& searcher::operator=(searcher&&) noexcept = default;

namespace {

decision refused(const packing& p) {
  return {outcome::unrepresentable, direction::a, 0, 0, p.cell};
}

}  // namespace

float searcher::value_after_move(packed_board board, int depth) {
  state& s = *state_;
  s.next_generation();
  s.timed = false;
  s.stopped = false;
  return s.after_move(board, std::clamp(depth, 0, deepest), 1.0F);
}

int depth_for(packed_board board) {
  const int empty = std::popcount(detail::empty_cells(board.low, detail::low_cells)) +
                    std::popcount(detail::empty_cells(board.high, detail::high_cells));
  return empty >= open_board ? 2 : empty > nearly_full ? 3 : 4;
}

decision searcher::decide(packed_board board) { return decide(board, depth_for(board)); }

decision searcher::decide(const int cells[cell_count]) {
  const packing p = pack(cells);
  return p.representable ? decide(p.board) : refused(p);
}

decision searcher::decide(packed_board board, int depth) {
  state& s = *state_;
  s.next_generation();
  s.positions = 0;
  s.timed = false;
  s.stopped = false;
  decision answer = s.root(board, std::clamp(depth, 1, deepest));
  answer.positions = s.positions;
  return answer;
}

decision searcher::decide(const int cells[cell_count], int depth) {
  const packing p = pack(cells);
  return p.representable ? decide(p.board, depth) : refused(p);
}

decision searcher::hint(const int cells[cell_count], std::chrono::milliseconds budget,
                        int max_depth) {
  const packing p = pack(cells);
  if (!p.representable) {
    return refused(p);
  }
  // A search one player move deeper takes about six times as long as the last.
  return quon::engine::detail::deepen(*state_, p.board, budget, depth_for(p.board),
                                      std::min(max_depth, deepest), 6);
}

}  // namespace quon::engine::hex
