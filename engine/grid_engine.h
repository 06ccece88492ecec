// The computer players of the square boards of sides 3, 5, 6, 7 and 8 and of the quadrant board
// (the 4 x 4 board and the hexagon have their own, engine.h and hex_engine.h): each board packed
// into words, its moves along lines, and an expectimax search over the player's four moves and
// the game's own spawns (a 2 nine times in ten, else a 4, on an empty cell drawn uniformly).
//
// Depends on nothing but the standard library. Cells are given in row-major order, cell (row,
// column) at side * row + column, 0 for empty; the quadrant board is the 4 x 4 grid of the rules
// library's left_move ... down_move, whose lines are the two-cell halves of each row and column.
// Exact to the game's rules for every board it accepts: a move gives the same board and score
// gain as the rules' (on the square boards, tiles of 2^20 and more never merge, as in the game
// core's sized rules). Boards it cannot hold exactly are refused, never guessed at.
//
// The players never draw from std::rand(): a decision at a fixed depth, or at the default
// strength, depends only on the board. Their tables are built by the first call that needs them,
// not before main.
#ifndef QUON_ENGINE_GRID_ENGINE_H
#define QUON_ENGINE_GRID_ENGINE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/hint_budget.h"

namespace quon::engine::grid {

enum class board : std::uint8_t { square_3, square_5, square_6, square_7, square_8, quadrant };

inline constexpr board all_boards[6] = {board::square_3, board::square_5, board::square_6,
                                        board::square_7, board::square_8, board::quadrant};

// The square board of a side, when it has a player here (3, 5, 6, 7 or 8).
std::optional<board> square_of_side(int side);

// Cells a row (the quadrant board: 4), and cells in all.
int side_of(board b);
inline int cell_count(board b) { return side_of(b) * side_of(b); }

// The largest tile a player holds: 2^15 on 3 x 3 and the quadrant board (4 bits a cell; their
// games end far below), 2^30 on the larger squares (5 bits a cell).
int largest_tile(board b);

// Two square tiles of this value or more stay side by side (the game core's merge cap).
inline constexpr int square_merge_cap = 1 << 20;

// In the game core's order.
enum class direction : std::uint8_t { left, right, up, down };

inline constexpr direction all_directions[4] = {direction::left, direction::right, direction::up,
                                                direction::down};

enum class outcome : std::uint8_t {
  move,             // best holds the move to play
  no_move,          // no move changes the board: the game is over
  unrepresentable,  // the board holds a tile the player cannot hold; see cell
};

struct decision {
  outcome result;
  direction best;           // meaningful when result is outcome::move
  int depth;                // the depth that chose best (for a hint, the deepest completed)
  std::uint64_t positions;  // positions evaluated for this decision
  int cell;  // for outcome::unrepresentable, the first refused cell (-1: cells of another count)
};

// A move played by the player's own packed rules, for tests and tools.
struct moved {
  outcome result;     // move: the board changed; no_move: it did not; unrepresentable: see cell
  bool beyond_range;  // it merges two tiles of largest_tile(): after is left as the cells were
  std::uint64_t score_gain;
  int cell;  // for outcome::unrepresentable, as in decision
};

// The move in direction d on cells, into after (of the same count).
moved move(board b, std::span<const int> cells, direction d, std::span<int> after);

// An expectimax search with its transposition table, allocated once by the constructor (which
// also builds the board's tables if no one has yet) and reused by every decision: a decision
// allocates nothing. Not safe to share between threads; a searcher moved from may only be
// destroyed or assigned to.
class searcher {
 public:
  // A table of 2^table_bits entries; 0 takes the board's own size (4 to 10 MiB). Bits outside 8
  // to 24 are taken as the nearest of the two.
  explicit searcher(board b, int table_bits = 0);
  ~searcher();
  searcher(const searcher&) = delete;
  searcher& operator=(const searcher&) = delete;
  searcher(searcher&& other) noexcept;
  searcher& operator=(searcher&& other) noexcept;

  board played() const;

  // The move a search of the given depth (player moves looked ahead, 1 to 32; others are taken
  // as the nearest) plays. The same cells and depth always give the same answer, whatever was
  // searched before. Cells not of the board's count are refused (cell -1).
  decision decide(std::span<const int> cells, int depth);

  // The default strength, what autoplay plays: one player move deeper at a time while the next
  // depth, taken as a multiple of the positions of the last, keeps the decision within the
  // board's budget of positions, up to the board's deepest: deeper where a search is cheap (a
  // small or a crowded board). Deterministic like any fixed depth: positions are counted, not
  // timed.
  decision decide(std::span<const int> cells);

  // A hint for a player waiting for it: the default strength's decision, then one player move
  // deeper at a time while the next depth could finish within the budget, up to max_depth; past
  // the budget it stops within microseconds of search, answering with the deepest search that
  // finished (depth 1 at least, which takes well under a millisecond). Not deterministic: it
  // depends on the clock.
  decision hint(std::span<const int> cells, std::chrono::milliseconds budget = hint_budget,
                int max_depth = 12);

  // The value the search gives a position just after a player's move, before the game spawns
  // its tile: the spawn's expectation of the best of the player's next moves, each valued this
  // way with depth - 1, down to the evaluation at depth 0 (larger is better); a position on a
  // path less likely than the board's cut-off stands on its evaluation. For tests and tuning;
  // 0 for cells the player cannot hold.
  float value_after_move(std::span<const int> cells, int depth);

  struct state;

 private:
  std::unique_ptr<state> state_;
};

}  // namespace quon::engine::grid

#endif  // QUON_ENGINE_GRID_ENGINE_H
