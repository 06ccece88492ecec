// Expectimax: the player takes the best of the four moves, the game spawns a 2 (nine times in
// ten) or a 4 on an empty cell chosen uniformly. Depth counts the player's moves.
//
// A move's lines are rows of the board (left, right) or rows of its transpose (up, down). The
// evaluation and the spawns treat a board and its transpose alike, so the search goes on from
// whichever of the two the move produced and never transposes back.
#include <algorithm>
#include <bit>
#include <cstddef>

#include "engine/deepening.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "engine/tables.h"
#include "engine/transposition_table.h"

namespace quon::engine {
namespace {

// The chance cut-off in whole numbers, so that a stored value says exactly for which paths it
// holds: a spawn of probability q costs round(16 * log2(1 / q)), and a path whose costs add up to
// more than the search's cut-off is not searched further: the evaluation stands in. Indexed by
// the number of empty cells the spawn chose from.
constexpr std::uint8_t two_cost[17] = {0,  2,  18, 28, 34, 40, 44, 47, 50,
                                       53, 56, 58, 60, 62, 63, 65, 66};
constexpr std::uint8_t four_cost[17] = {0,   53,  69,  79,  85,  90,  95,  98, 101,
                                        104, 106, 109, 111, 112, 114, 116, 117};
// A move that makes 65536 cannot be searched past (the board cannot hold the tile); it is the
// best thing that can happen in a game, so it is worth more than any evaluation.
constexpr float beyond_range_value = 1.0e9F;

// A stored value holds for one board, one depth, and the path costs from low to high: the costs
// at which every cut-off below it falls the same way.
struct entry {
  packed_board board;
  float value;
  std::uint32_t stamp;  // generation << 23 | high << 15 | low << 7 | depth searched
};

// The stamp's 9 bits of generation.
using table_of_values = detail::transposition_table<entry, 1U << 9U>;

// A value and the path costs for which it holds.
struct ranged {
  float value;
  int low;
  int high;
};

constexpr int any_cost = 1 << 20;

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
  float gain;          // the move's score gain, when asked for
};

child play(const to_move& p, const row_move& m, bool with_gain) {
  const packed_board from = m.on_columns ? p.columns : p.board;
  std::uint32_t gain = 0;
  if (with_gain || p.may_leave_range) {
    gain = detail::row_gains(from, m.gains);
    if (gain >= beyond_range_mark) {
      return {result_kind::beyond_range, from, 0.0F};
    }
  }
  const packed_board after = detail::slide_rows(from, m.rows);
  return {after == from ? result_kind::unchanged : result_kind::changed, after,
          with_gain ? static_cast<float>(gain) : 0.0F};
}

// Searches accept depths up to this; the table keeps a depth in 7 bits.
constexpr int deepest = 64;

// The default strength: a board holding k kinds of tile is searched k - offset moves deep,
// within these bounds.
constexpr int depth_kinds_offset = 2;
constexpr int shallowest_chosen = 2;
constexpr int deepest_chosen = 8;

// The default strength with a network (see within_positions): the positions a decision may
// take, how many times the last search's positions the next is taken to need, and the deepest.
// With learned_path_cost (engine.h), a network's search gains more from a move deeper than from
// unlikely spawns: of 28 games with the best network trained, 14 reached 16384 within 40,000
// positions at a cut-off of one in 1,000, 18 within 150,000 at one in 100, 20 at one in 30.
constexpr std::uint64_t learned_positions = 150000;
constexpr int learned_growth = 8;
constexpr int deepest_learned = 8;

// Path costs live in 8 bits of a table entry.
constexpr int most_cut_off = 254;

}  // namespace

struct searcher::state {
  const detail::line_tables& tables = detail::the_tables();
  // The learned evaluation, or nullptr for the engine's own. A network values the score still to
  // come, so its search adds each move's gain; the engine's own evaluation values the position.
  const network* learned;
  float lost;
  const row_move row_moves[4] = {{tables.left, tables.gain_left, false},
                                 {tables.right, tables.gain_right, false},
                                 {tables.left, tables.gain_left, true},
                                 {tables.right, tables.gain_right, true}};
  table_of_values table;
  std::uint64_t positions = 0;
  int cut = unlikely_path_cost;  // the path cost past which the search stands on the evaluation
  bool timed = false;
  bool stopped = false;
  std::chrono::steady_clock::time_point deadline;

  state(unsigned table_bits, const network* evaluation)
      : learned(evaluation), lost(evaluation != nullptr ? 0.0F : tables.lost), table(table_bits) {}

  void next_generation() { table.next_generation(); }

  float horizon(packed_board b) {
    ++positions;
    if (timed && (positions & 255U) == 0 && std::chrono::steady_clock::now() >= deadline) {
      stopped = true;
    }
    return learned != nullptr ? learned->value(b) : detail::evaluate(tables.heuristic, b);
  }

  // The value of b after a move, before the spawn, with depth player moves still to search; cost
  // is the path's cost so far (see cut). The answer says for which path costs it holds.
  ranged after_move(packed_board b, int depth, int cost) {
    if (depth == 0 || stopped) {
      return {horizon(b), 0, any_cost};
    }
    if (cost > cut) {
      return {horizon(b), cut + 1, any_cost};
    }
    const auto depth_bits = static_cast<std::uint32_t>(depth);
    entry& cached = table.slot(b);
    if (cached.board == b && (cached.stamp >> 23U) == table.generation() &&
        (cached.stamp & 0x7FU) == depth_bits) {
      const auto low = static_cast<int>((cached.stamp >> 7U) & 0xFFU);
      const auto high = static_cast<int>((cached.stamp >> 15U) & 0xFFU);
      if (low <= cost && cost <= high) {
        return {cached.value, low, high};
      }
    }
    packed_board empty = detail::empty_cells(b);
    const int empties = std::popcount(empty);
    const int two = two_cost[empties];
    const int four = four_cost[empties];
    // This position is searched on only at costs up to the cut-off.
    int low = 0;
    int high = cut;
    float sum = 0.0F;
    for (; empty != 0; empty &= empty - 1) {
      const auto at = static_cast<unsigned>(std::countr_zero(empty));
      const ranged with_two = before_move(b | (packed_board{1} << at), depth, cost + two);
      const ranged with_four = before_move(b | (packed_board{2} << at), depth, cost + four);
      sum += 0.9F * with_two.value + 0.1F * with_four.value;
      low = std::max({low, with_two.low - two, with_four.low - four});
      high = std::min({high, with_two.high - two, with_four.high - four});
    }
    const float value = sum / static_cast<float>(empties);
    if (!stopped) {
      cached = {b, value,
                table.generation() << 23U | static_cast<std::uint32_t>(high) << 15U |
                    static_cast<std::uint32_t>(low) << 7U | depth_bits};
    }
    return {value, low, high};
  }

  // The value of a move's result: searched on, or beyond every evaluation when it merges two
  // 32768s (the board cannot hold the 65536, and nothing better can happen in a game).
  ranged value_of(const child& c, int depth, int cost) {
    if (c.kind == result_kind::beyond_range) {
      return {beyond_range_value, 0, any_cost};
    }
    ranged r = after_move(c.board, depth - 1, cost);
    r.value += c.gain;
    return r;
  }

  // The value of b with the player to move: the best of the moves that change it.
  ranged before_move(packed_board b, int depth, int cost) {
    const to_move p(b);
    ranged best{lost, 0, any_cost};
    bool any = false;  // a network's values may lie below a lost game's
    for (const row_move& m : row_moves) {
      const child c = play(p, m, learned != nullptr);
      if (c.kind != result_kind::unchanged) {
        const ranged r = value_of(c, depth, cost);
        best.value = !any || r.value > best.value ? r.value : best.value;
        any = true;
        best.low = std::max(best.low, r.low);
        best.high = std::min(best.high, r.high);
      }
    }
    return best;
  }

  // The default strength with a network: one player move deeper at a time while the next search,
  // taken as growth times the last, keeps every search of the decision within budget positions:
  // deeper where a search is cheap. Deterministic, since positions are counted, not timed.
  decision within_positions(packed_board b, std::uint64_t budget, int growth, int most) {
    next_generation();
    positions = 0;
    timed = false;
    stopped = false;
    decision answer = root(b, 1);
    std::uint64_t last = positions;
    for (int depth = 2; depth <= most && answer.result == outcome::move; ++depth) {
      if (positions + static_cast<std::uint64_t>(growth) * last > budget) {
        break;
      }
      const std::uint64_t before = positions;
      // Deeper searches share the generation: what a shallower one stored still holds for them.
      answer = root(b, depth);
      last = positions - before;
    }
    answer.positions = positions;
    return answer;
  }

  // A hint with a network: the default strength's decision, then one player move deeper at a time
  // by the clock while the next search, taken as learned_growth times the last, fits before the
  // deadline, up to most. So it never plays weaker than autoplay (up to most), and takes no
  // longer than the budget or autoplay's decision.
  decision deepened(packed_board b, std::chrono::milliseconds budget, int most) {
    const auto started = std::chrono::steady_clock::now();
    cut = learned_path_cost;
    const decision first =
        within_positions(b, learned_positions, learned_growth, std::min(most, deepest_learned));
    return detail::deepen_from(*this, b, first, started + budget,
                               std::chrono::steady_clock::now() - started, first.depth, most,
                               learned_growth);
  }

  // The root: which move is best, searched to depth. Equal values go to the earlier direction.
  decision root(packed_board b, int depth) {
    const to_move p(b);
    decision answer{outcome::no_move, direction::left, depth, 0, -1, -1};
    float best = 0.0F;
    for (int k = 0; k < 4; ++k) {
      const child c = play(p, row_moves[k], learned != nullptr);
      if (c.kind == result_kind::unchanged) {
        continue;
      }
      const float value = value_of(c, depth, 0).value;
      if (answer.result == outcome::no_move || value > best) {
        answer.result = outcome::move;
        answer.best = all_directions[k];
        best = value;
      }
    }
    return answer;
  }
};

searcher::searcher(int table_bits, const network* evaluation)
    : state_(std::make_unique<state>(static_cast<unsigned>(std::clamp(table_bits, 8, 24)),
                                     evaluation)) {}
searcher::~searcher() = default;
searcher::searcher(searcher&&) noexcept = default;
searcher& searcher::operator=(searcher&&) noexcept = default;

namespace {

decision refused(const packing& p) {
  return {outcome::unrepresentable, direction::left, 0, 0, p.row, p.column};
}

}  // namespace

float searcher::value_after_move(packed_board board, int depth) {
  return value_after_move(board, depth, unlikely_path_cost);
}

float searcher::value_after_move(packed_board board, int depth, int cut_off) {
  state& s = *state_;
  if (detail::empty_cells(board) == 0) {
    return s.horizon(board);
  }
  s.next_generation();
  s.timed = false;
  s.stopped = false;
  s.cut = std::clamp(cut_off, 0, most_cut_off);
  return s.after_move(board, std::clamp(depth, 0, deepest), 0).value;
}

float lost_value() { return detail::the_tables().lost; }

int cut_off_for(packed_board /*board*/) { return unlikely_path_cost; }

int depth_for(packed_board board) {
  unsigned kinds = 0;
  for (; board != 0; board >>= 4U) {
    kinds |= 1U << (board & 0xFU);
  }
  return std::clamp(std::popcount(kinds & ~1U) - depth_kinds_offset, shallowest_chosen,
                    deepest_chosen);
}

decision searcher::decide(packed_board board) {
  state& s = *state_;
  if (s.learned != nullptr) {
    s.cut = learned_path_cost;
    return s.within_positions(board, learned_positions, learned_growth, deepest_learned);
  }
  return decide(board, depth_for(board), cut_off_for(board));
}

decision searcher::decide(const int b[4][4]) {
  const packing p = pack(b);
  return p.representable ? decide(p.board) : refused(p);
}

decision searcher::decide(packed_board board, int depth) {
  return decide(board, depth, unlikely_path_cost);
}

decision searcher::decide(packed_board board, int depth, int cut_off) {
  state& s = *state_;
  s.next_generation();
  s.positions = 0;
  s.timed = false;
  s.stopped = false;
  s.cut = std::clamp(cut_off, 0, most_cut_off);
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
  if (s.learned != nullptr) {
    return s.deepened(p.board, budget, std::min(max_depth, deepest));
  }
  s.cut = cut_off_for(p.board);
  // A search one player move deeper takes about four times as long as the last.
  return detail::deepen(s, p.board, budget, depth_for(p.board), std::min(max_depth, deepest), 4);
}

}  // namespace quon::engine
