// The expectimax search of the grid boards' players (grid_board.h): the player takes the best of
// the four moves, the game then spawns a 2 (nine times in ten) or a 4 on an empty cell drawn
// uniformly. Depth counts the player's moves. A board is one of grid_board.h's grids with its
// evaluation's weights and its search's settings:
//
//   struct my_board : detail::grid<...> {
//     static constexpr grid_weights weights{...};
//     static constexpr search_settings settings{...};
//   };
//
// A move's lines are rows of the board (left, right) or rows of its transpose (up, down); the
// search goes on from whichever of the two the move produced.
#ifndef QUON_ENGINE_CHANCE_SEARCH_H
#define QUON_ENGINE_CHANCE_SEARCH_H

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "engine/built_once.h"
#include "engine/deepening.h"
#include "engine/grid_board.h"
#include "engine/transposition_table.h"

namespace quon::engine::detail {

struct search_settings {
  // The default strength: one player move deeper at a time while the next search, taken as
  // growth times the positions of the last, keeps the decision within positions, up to deepest.
  // A search that runs past overrun times positions all the same is given up for the last one.
  std::uint64_t positions;
  int growth;
  int deepest;
  // A hint's next depth is started only if it could finish in the time left, taken as
  // hint_growth times the time of the last.
  int hint_growth;
  // Spawns on a path less likely than this are not searched further: the evaluation stands in.
  float unlikely;
};

// See search_settings: a growth that a board's search outgrows now and then costs a decision at
// most this many times its budget.
inline constexpr std::uint64_t overrun = 4;

// Searches accept depths up to this; the table keeps a depth in 8 bits.
inline constexpr int deepest_search = 32;

// A move that merges two tiles of the largest exponent a cell holds cannot be searched past; it
// is the best thing that can happen in a game, so it is worth more than any evaluation.
inline constexpr float beyond_range_value = 1.0e12F;

template <class Board>
using tables_of = grid_tables<Board::bits, Board::row_count, Board::cap>;

template <class Board>
bool build_board_tables(tables_of<Board>& t) {
  return Board::build(t, Board::weights);
}

// Each board's tables, built by the first search or move that needs them.
template <class Board>
inline constinit built_once<tables_of<Board>, build_board_tables<Board>> board_tables;

// What a root search answers: a move (direction 0 left, 1 right, 2 up, 3 down) or none.
struct root_answer {
  enum class outcome : std::uint8_t { move, no_move };
  outcome result;
  int direction;
  int depth;
  std::uint64_t positions;
};

template <class Board>
struct chance_search {
  using board = packed_board<Board::words>;

  struct entry {
    board b;
    float value;
    std::uint32_t stamp;  // generation << 8 | depth searched
  };

  const tables_of<Board>& tables = board_tables<Board>.get();
  transposition_table<entry, 1U << 24U> table;
  std::uint64_t positions = 0;
  // Past this many positions, or past the deadline when timed, a search stops.
  std::uint64_t most_positions = UINT64_MAX;
  bool timed = false;
  bool stopped = false;
  std::chrono::steady_clock::time_point deadline;

  explicit chance_search(unsigned table_bits) : table(table_bits) {}

  void next_generation() { table.next_generation(); }

  static std::uint64_t key(const board& b) {
    std::uint64_t mixed = b.word[0];
    for (int w = 1; w < Board::words; ++w) {
      mixed = (mixed ^ b.word[w]) * 0xC2B2AE3D27D4EB4FULL;
    }
    return mixed;
  }

  float horizon(const board& b) {
    ++positions;
    if (positions >= most_positions ||
        (timed && (positions & 255U) == 0 && std::chrono::steady_clock::now() >= deadline)) {
      stopped = true;
    }
    return Board::evaluate(tables, b);
  }

  // The value of b after a move, before the spawn, with depth player moves still to search;
  // probability is how likely the search's path to b is. A stored value is taken for the same
  // board searched at least as deep.
  float after_move(const board& b, int depth, float probability) {
    if (depth == 0 || probability < Board::settings.unlikely || stopped) {
      return horizon(b);
    }
    const auto depth_bits = static_cast<std::uint32_t>(depth);
    entry& cached = table.slot(key(b));
    if (cached.b == b && (cached.stamp >> 8U) == table.generation() &&
        (cached.stamp & 0xFFU) >= depth_bits) {
      return cached.value;
    }
    std::uint8_t empty[Board::cells];
    const int n = Board::empty_cells(b, empty);
    if (n == 0) {
      return horizon(b);
    }
    const float each = 1.0F / static_cast<float>(n);
    const float two = 0.9F * each;
    const float four = 0.1F * each;
    float sum = 0.0F;
    for (int k = 0; k < n; ++k) {
      sum += two * before_move(Board::with_tile(b, empty[k], 1), depth, probability * two) +
             four * before_move(Board::with_tile(b, empty[k], 2), depth, probability * four);
    }
    if (!stopped) {
      cached = {b, sum, table.generation() << 8U | depth_bits};
    }
    return sum;
  }

  // The value of a move one way along the rows of from, into value; false when it changes nothing.
  template <bool towards_back>
  bool value_of_move(const board& from, int depth, float probability, float& value) {
    bool beyond = false;
    const board after = Board::template move_rows<towards_back>(tables, from, beyond, nullptr);
    if (beyond) {
      value = beyond_range_value;
      return true;
    }
    if (after == from) {
      return false;
    }
    value = after_move(after, depth - 1, probability);
    return true;
  }

  // The value of b with the player to move: the best of the moves that change it. A merge beyond
  // the largest tile is taken at once: nothing later can be worth more.
  float before_move(const board& b, int depth, float probability) {
    const board columns = Board::transpose(b);
    float best = tables.lost;
    for (int d = 0; d < 4 && best < beyond_range_value; ++d) {
      float value = 0.0F;
      if (value_of(b, columns, d, depth, probability, value)) {
        best = std::max(best, value);
      }
    }
    return best;
  }

  bool value_of(const board& b, const board& columns, int d, int depth, float probability,
                float& value) {
    const board& from = d < 2 ? b : columns;
    return d % 2 == 1 ? value_of_move<true>(from, depth, probability, value)
                      : value_of_move<false>(from, depth, probability, value);
  }

  // The root: which move is best, searched to depth. Equal values go to the earlier direction.
  root_answer root(const board& b, int depth) {
    const board columns = Board::transpose(b);
    root_answer answer{root_answer::outcome::no_move, 0, depth, 0};
    float best = 0.0F;
    for (int d = 0;
         d < 4 && (answer.result == root_answer::outcome::no_move || best < beyond_range_value);
         ++d) {
      float value = 0.0F;
      if (value_of(b, columns, d, depth, 1.0F, value) &&
          (answer.result == root_answer::outcome::no_move || value > best)) {
        answer.result = root_answer::outcome::move;
        answer.direction = d;
        best = value;
      }
    }
    return answer;
  }

  // A search to one depth, its positions counted.
  root_answer decide(const board& b, int depth) {
    next_generation();
    positions = 0;
    timed = false;
    stopped = false;
    root_answer answer = root(b, std::clamp(depth, 1, deepest_search));
    answer.positions = positions;
    return answer;
  }

  // The default strength (see search_settings), deterministic: positions are counted, not timed.
  // With timed set, the deadline may stop it too; the deepest search finished answers. Leaves
  // stopped clear unless the deadline has passed.
  root_answer within_positions(const board& b) {
    const search_settings& s = Board::settings;
    most_positions = overrun * s.positions;
    root_answer answer = root(b, 1);
    std::uint64_t last = positions;
    for (int depth = 2; depth <= s.deepest && answer.result == root_answer::outcome::move;
         ++depth) {
      if (positions + static_cast<std::uint64_t>(s.growth) * last > s.positions) {
        break;
      }
      const std::uint64_t before = positions;
      // Deeper searches share the generation: what a shallower one stored still holds for them.
      const root_answer deeper = root(b, depth);
      if (stopped) {
        break;
      }
      answer = deeper;
      last = positions - before;
    }
    most_positions = UINT64_MAX;
    stopped = timed && std::chrono::steady_clock::now() >= deadline;
    answer.positions = positions;
    return answer;
  }

  root_answer default_strength(const board& b) {
    next_generation();
    positions = 0;
    timed = false;
    stopped = false;
    return within_positions(b);
  }

  // A hint: the default strength's decision, then one player move deeper at a time while the
  // next depth could finish before the deadline, up to most; the deadline stops either, and the
  // deepest search finished answers (depth 1 at least).
  root_answer hint(const board& b, std::chrono::milliseconds budget, int most) {
    const auto started = std::chrono::steady_clock::now();
    next_generation();
    positions = 0;
    stopped = false;
    timed = true;
    deadline = started + budget;
    const root_answer first = within_positions(b);
    return deepen_from(*this, b, first, deadline, std::chrono::steady_clock::now() - started,
                       first.depth, std::clamp(most, 1, deepest_search),
                       Board::settings.hint_growth);
  }

  // The value a search gives b just after a move, before its spawn.
  float value_after_move(const board& b, int depth) {
    next_generation();
    timed = false;
    stopped = false;
    return after_move(b, std::clamp(depth, 0, deepest_search), 1.0F);
  }
};

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_CHANCE_SEARCH_H
