// Expectimax: the player takes the best of the four moves, the game spawns a 2 (nine times in
// ten) or a 4 on an empty cell chosen uniformly. Depth counts the player's moves.
//
// A move's lines are rows of the board (left, right) or rows of its transpose (up, down). The
// evaluation and the spawns treat a board and its transpose alike, so the search goes on from
// whichever of the two the move produced and never transposes back.
#include <algorithm>
#include <bit>
#include <cstddef>

#include "engine/engine.h"
#include "engine/tables.h"

namespace quon::engine {
namespace {

// Chance branches less likely than this are not searched further: the evaluation stands in.
constexpr float unlikely = 1.0e-3F;
// A move that makes 65536 cannot be searched past (the board cannot hold the tile); it is the
// best thing that can happen in a game, so it is worth more than any evaluation.
constexpr float beyond_range_value = 1.0e9F;

struct entry {
  packed_board board;
  float value;
  std::uint32_t stamp;  // generation << 8 | depth searched
};

constexpr std::uint32_t generation_limit = 1U << 24U;

// The row tables of each direction and whether the direction moves the transpose's rows.
struct row_move {
  const std::uint16_t* rows;
  const std::uint32_t* gains;
  bool on_columns;
};

// A position about to be moved: the board, its transpose, and whether a move could merge two
// 32768s. The gains are looked up only then; the search itself never needs them.
struct to_move {
  packed_board board;
  packed_board columns;
  bool may_leave_range;

  explicit to_move(packed_board b)
      : board(b), columns(detail::transpose(b)), may_leave_range(detail::two_tiles_32768(b)) {}
};

enum class result_kind : std::uint8_t { unchanged, changed, beyond_range };

struct child {
  result_kind kind;
  packed_board board;  // when changed: the result, as rows or (after up and down) as columns
};

child play(const to_move& p, const row_move& m) {
  const packed_board from = m.on_columns ? p.columns : p.board;
  if (p.may_leave_range && detail::row_gains(from, m.gains) >= beyond_range_mark) {
    return {result_kind::beyond_range, from};
  }
  const packed_board after = detail::slide_rows(from, m.rows);
  return {after == from ? result_kind::unchanged : result_kind::changed, after};
}

// Searches accept depths up to this; the table keeps a depth in 8 bits.
constexpr int deepest = 64;

// The default strength: a board holding k kinds of tile is searched k - offset moves deep,
// within these bounds.
constexpr int depth_kinds_offset = 2;
constexpr int shallowest_chosen = 2;
constexpr int deepest_chosen = 8;

}  // namespace

struct searcher::state {
  const detail::line_tables& tables = detail::the_tables();
  const row_move row_moves[4] = {{tables.left, tables.gain_left, false},
                                 {tables.right, tables.gain_right, false},
                                 {tables.left, tables.gain_left, true},
                                 {tables.right, tables.gain_right, true}};
  std::unique_ptr<entry[]> table;
  std::size_t mask;
  unsigned shift;
  std::uint32_t generation = 0;
  std::uint64_t positions = 0;
  bool timed = false;
  bool stopped = false;
  std::chrono::steady_clock::time_point deadline;

  explicit state(unsigned table_bits)
      : table(std::make_unique<entry[]>(std::size_t{1} << table_bits)),
        mask((std::size_t{1} << table_bits) - 1),
        shift(64U - table_bits) {}

  // Every decision starts on a table that, logically, is empty: entries of other generations
  // never match. Clearing 16 MiB per decision would cost more than many searches.
  void next_generation() {
    if (++generation == generation_limit) {
      for (std::size_t k = 0; k <= mask; ++k) {
        table[k] = entry{};
      }
      generation = 1;
    }
  }

  entry& slot(packed_board b) const {
    return table[static_cast<std::size_t>((b * 0x9E3779B97F4A7C15ULL) >> shift) & mask];
  }

  float horizon(packed_board b) {
    ++positions;
    if (timed && (positions & 255U) == 0 && std::chrono::steady_clock::now() >= deadline) {
      stopped = true;
    }
    return detail::evaluate(tables.heuristic, b);
  }

  // The value of b after a move, before the spawn, with depth player moves still to search;
  // probability is how likely the search's path to b is.
  float after_move(packed_board b, int depth, float probability) {
    if (depth == 0 || probability < unlikely || stopped) {
      return horizon(b);
    }
    const auto depth_bits = static_cast<std::uint32_t>(depth);
    entry& cached = slot(b);
    if (cached.board == b && (cached.stamp >> 8U) == generation &&
        (cached.stamp & 0xFFU) >= depth_bits) {
      return cached.value;
    }
    packed_board empty = detail::empty_cells(b);
    const auto empties = static_cast<float>(std::popcount(empty));
    const float two = probability * 0.9F / empties;
    const float four = probability * 0.1F / empties;
    float sum = 0.0F;
    for (; empty != 0; empty &= empty - 1) {
      const auto at = static_cast<unsigned>(std::countr_zero(empty));
      sum += 0.9F * before_move(b | (packed_board{1} << at), depth, two) +
             0.1F * before_move(b | (packed_board{2} << at), depth, four);
    }
    const float value = sum / empties;
    if (!stopped) {
      cached = {b, value, generation << 8U | depth_bits};
    }
    return value;
  }

  // The value of a move's result: searched on, or beyond every evaluation when it merges two
  // 32768s (the board cannot hold the 65536, and nothing better can happen in a game).
  float value_of(const child& c, int depth, float probability) {
    return c.kind == result_kind::beyond_range ? beyond_range_value
                                               : after_move(c.board, depth - 1, probability);
  }

  // The value of b with the player to move: the best of the moves that change it.
  float before_move(packed_board b, int depth, float probability) {
    const to_move p(b);
    float best = tables.lost;
    for (const row_move& m : row_moves) {
      const child c = play(p, m);
      if (c.kind != result_kind::unchanged) {
        const float value = value_of(c, depth, probability);
        best = value > best ? value : best;
      }
    }
    return best;
  }

  // The root: which move is best, searched to depth. Equal values go to the earlier direction.
  decision root(packed_board b, int depth) {
    const to_move p(b);
    decision answer{outcome::no_move, direction::left, depth, 0, -1, -1};
    float best = 0.0F;
    for (int k = 0; k < 4; ++k) {
      const child c = play(p, row_moves[k]);
      if (c.kind == result_kind::unchanged) {
        continue;
      }
      const float value = value_of(c, depth, 1.0F);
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
  return {outcome::unrepresentable, direction::left, 0, 0, p.row, p.column};
}

}  // namespace

float searcher::value_after_move(packed_board board, int depth) {
  if (detail::empty_cells(board) == 0) {
    return evaluate(board);
  }
  state& s = *state_;
  s.next_generation();
  s.timed = false;
  s.stopped = false;
  return s.after_move(board, std::clamp(depth, 0, deepest), 1.0F);
}

float lost_value() { return detail::the_tables().lost; }

int depth_for(packed_board board) {
  unsigned kinds = 0;
  for (; board != 0; board >>= 4U) {
    kinds |= 1U << (board & 0xFU);
  }
  return std::clamp(std::popcount(kinds & ~1U) - depth_kinds_offset, shallowest_chosen,
                    deepest_chosen);
}

decision searcher::decide(packed_board board) { return decide(board, depth_for(board)); }

decision searcher::decide(const int b[4][4]) {
  const packing p = pack(b);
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

decision searcher::decide(const int b[4][4], int depth) {
  const packing p = pack(b);
  return p.representable ? decide(p.board, depth) : refused(p);
}

decision searcher::hint(const int b[4][4], std::chrono::milliseconds budget, int max_depth) {
  const packing p = pack(b);
  if (!p.representable) {
    return refused(p);
  }
  state& s = *state_;
  const auto deadline = std::chrono::steady_clock::now() + budget;
  s.next_generation();
  s.positions = 0;
  s.timed = false;
  s.stopped = false;
  decision answer = s.root(p.board, 1);
  // Deeper searches share the generation: what a shallower one stored still holds for them.
  s.timed = true;
  s.deadline = deadline;
  auto last_took = std::chrono::steady_clock::duration::zero();
  const int chosen = depth_for(p.board);
  for (int depth = 2; depth <= std::min(max_depth, deepest) && answer.result == outcome::move;
       ++depth) {
    // One player move deeper takes several times as long: past the default strength's depth, a
    // search that could not finish in the time left is not started, so that the hint comes
    // sooner. Up to that depth only the deadline stops it, so that a hint is rarely weaker than
    // autoplay's move.
    const auto started = std::chrono::steady_clock::now();
    if (started >= deadline || (depth > chosen && started + 4 * last_took >= deadline)) {
      break;
    }
    const decision deeper = s.root(p.board, depth);
    if (s.stopped) {
      break;
    }
    answer = deeper;
    last_took = std::chrono::steady_clock::now() - started;
  }
  answer.positions = s.positions;
  return answer;
}

}  // namespace quon::engine
