// The computer player for the square board: table-driven moves on a packed 64-bit board and an
// expectimax search over the player's four moves and the game's own spawns.
//
// Depends on nothing but the standard library; it takes the rules library's square board as
// the plain int[4][4] that it is. Exact to the game's rules for every board it accepts: a move
// gives the same board and score gain as the rules' slide-then-merge. Boards it cannot hold
// exactly (a tile other than 0 or 2, 4, ... 32768) are refused, never guessed at.
//
// The engine never draws from std::rand(): a decision at a fixed depth depends only on the
// board and the depth. Its tables are built by the first call that needs them, not before main.
#ifndef QUON_ENGINE_ENGINE_H
#define QUON_ENGINE_ENGINE_H

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/hint_budget.h"

namespace quon::engine {

// 16 cells of 4 bits: cell (row, column) at bits 4 * (4 * row + column), so row r is the 16 bits
// from 16 * r with column 0 lowest. A cell holds 0 for empty or k for the tile 2^k (k <= 15).
using packed_board = std::uint64_t;

enum class direction : std::uint8_t { left, right, up, down };

// Every direction, in the order a search tries them (the first of equal moves wins).
inline constexpr direction all_directions[4] = {direction::left, direction::right, direction::up,
                                                direction::down};

// The answer of pack: the packed board, or where the first cell it cannot hold is.
struct packing {
  bool representable;
  packed_board board;  // valid when representable
  int row;             // the first refused cell in row-major order, when not representable
  int column;
};

// Packs a square board; refuses it when any cell is not 0 or a power of two from 2 to 32768.
packing pack(const int b[4][4]);
// Writes the packed board's 16 tile values into b.
void unpack(packed_board packed, int b[4][4]);

// Score gains at or above this mark say that the move merges two 32768 tiles (see moved).
inline constexpr std::uint32_t beyond_range_mark = 1U << 20;

// A move's result. When the move would merge two 32768 tiles into 65536, a tile the packed board
// cannot hold, score_gain is at or above beyond_range_mark and board is not the move's result:
// check beyond_range() before using either.
struct moved {
  packed_board board;
  std::uint32_t score_gain;

  bool beyond_range() const { return score_gain >= beyond_range_mark; }
};

// One move by table look-ups: board and score gain exactly as the rules' slide then merge give
// them. Unchanged board and zero gain when the move changes nothing.
moved move_left(packed_board board);
moved move_right(packed_board board);
moved move_up(packed_board board);
moved move_down(packed_board board);

// The same move, by direction.
inline moved move(packed_board board, direction d) {
  switch (d) {
    case direction::left:
      return move_left(board);
    case direction::right:
      return move_right(board);
    case direction::up:
      return move_up(board);
    case direction::down:
      break;
  }
  return move_down(board);
}

// True when no move changes the board (the game is over).
bool no_move_left(packed_board board);

enum class outcome : std::uint8_t {
  move,             // best holds the move to play
  no_move,          // no move changes the board: the game is over
  unrepresentable,  // the board holds a tile the engine cannot hold; see row and column
};

struct decision {
  outcome result;
  direction best;           // meaningful when result is outcome::move
  int depth;                // the depth that chose best (for a hint, the deepest completed)
  std::uint64_t positions;  // positions evaluated for this decision
  int row;                  // for outcome::unrepresentable, the first refused cell
  int column;
};

class network;
// The network built into the program (see network.h), or nullptr when it was built without one or
// its bytes fail the checks. Read on the first call (safe from any thread), never before main.
const network* built_in_network();

// An expectimax search with its transposition table, allocated once by the constructor and
// reused by every decision: a decision allocates nothing. Not safe to share between threads; a
// searcher moved from may only be destroyed or assigned to.
class searcher {
 public:
  // A table of 2^table_bits entries (16 bytes each); 20 bits is 16 MiB. Bits outside 8 to 24 are
  // taken as the nearest of the two.
  // It values positions with the network given (see network.h), adding each move's score gain to
  // the value of its result, or with the engine's own evaluation (evaluate) where that is nullptr:
  // by default the network built into the program, if it has a sound one.
  explicit searcher(int table_bits = 20, const network* evaluation = built_in_network());
  ~searcher();
  searcher(const searcher&) = delete;
  searcher& operator=(const searcher&) = delete;
  searcher(searcher&& other) noexcept;
  searcher& operator=(searcher&& other) noexcept;

  // The move a search of the given depth (player moves looked ahead, 1 to 64; others are taken
  // as the nearest) plays. The same board and depth always give the same answer, whatever was
  // searched before.
  decision decide(const int b[4][4], int depth);
  decision decide(packed_board board, int depth);
  // The same with another cut-off in place of 159 (see value_after_move).
  decision decide(packed_board board, int depth, int cut_off);

  // The default strength, what autoplay plays: a search whose depth and cut-off follow the board
  // (see cut_off_for). With the engine's own evaluation the depth is depth_for(board); with a
  // network the search goes one player move deeper at a time, up to 8, while the next depth, taken
  // as eight times the positions of the last, keeps the decision within 150,000 positions, with
  // the cut-off learned_path_cost on every board: an open board, whose unlikely spawns the cut-off
  // leaves unsearched, to 8; a crowded one, where every spawn is searched, less deep.
  // Deterministic like any fixed depth: positions are counted, not timed.
  decision decide(const int b[4][4]);
  decision decide(packed_board board);

  // The value the search gives a position just after a player's move, before the game spawns
  // its tile: the spawn's expectation (a 2 nine times in ten, a 4 once, on each empty cell alike)
  // of the best of the player's next moves, each valued this way with depth - 1, down to the
  // evaluation at depth 0. A position with no move left is worth lost_value(). A position on a
  // very unlikely path stands on its evaluation: each spawn on the path, of probability q (0.9 or
  // 0.1 divided by the number of empty cells), costs round(16 * log2(1 / q)), and a position
  // whose path costs more than 159 in all (one in a thousand is 159.45) is not searched further;
  // that never happens within depth 2. The transposition table changes no value: a stored value
  // is taken only for the same board and depth and a path cost at which every cut-off below it
  // falls the same way. Depth from 0 to 64, others taken as the nearest. A board without an empty
  // cell (no move leaves one) gets its evaluation.
  float value_after_move(packed_board board, int depth);
  // The same with another cut-off in place of 159 (0 to 254, others taken as the nearest).
  float value_after_move(packed_board board, int depth, int cut_off);

  // A hint for a player waiting for it. With the engine's own evaluation it deepens the search one
  // player move at a time, with the default strength's cut-off (cut_off_for), and answers with the
  // deepest search that finished within the budget, the move decide(board, depth,
  // cut_off_for(board)) plays (always at least depth 1, which takes well under a millisecond);
  // beyond depth_for(board), a depth that could not finish in the time left is not started. With a
  // network it is never weaker than the default strength's decision: it starts from that decision
  // and deepens from there while the next depth could finish in time, so it takes the budget or
  // that decision's time, whichever is longer. Stops at max_depth. Past the budget it stops within
  // microseconds of search. Not deterministic: it depends on the clock.
  decision hint(const int b[4][4], std::chrono::milliseconds budget = hint_budget,
                int max_depth = 10);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

// The evaluation of a position that the search maximises at its horizon (larger is better);
// exposed for tests and tuning. Symmetric: a board and its transpose get the same value.
float evaluate(packed_board board);

// The path cost past which a search stands on the evaluation (see value_after_move): one in a
// thousand.
inline constexpr int unlikely_path_cost = 159;

// The cut-off of decide(board) without a depth and of a hint: 159 on every board. Autoplay and
// hints take it from here, so that a rule by the board changes both alike.
int cut_off_for(packed_board board);

// The cut-off of both with a network (about one in 30; see searcher::decide).
inline constexpr int learned_path_cost = 80;

// The value of a lost position: below the evaluation of every board.
float lost_value();

// The depth of decide(board) without one: deeper the more kinds of tile the board holds (a board
// of many different tiles is where a wrong move costs a game), from 2 to 8.
int depth_for(packed_board board);

}  // namespace quon::engine

#endif  // QUON_ENGINE_ENGINE_H
