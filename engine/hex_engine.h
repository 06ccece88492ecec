// The computer player for the hexagon: 19 cells of 5 bits packed in two words, moves along each
// direction's lines driven by small tables, and an expectimax search over the six moves and the
// game's own spawns (one tile, or now and then two).
//
// Depends on nothing but the standard library; it takes the hexagon as its 19 cells in row order
// (rows of 3, 4, 5, 4 and 3 cells, each from its left end), which is how the rules library's five
// row arrays lie one after the other. Exact to the game's rules for every board it accepts: a move
// gives the same board and score gain as the rules' hcol_* functions. Boards it cannot hold
// exactly (a tile other than 0 or 2, 4, ... 2^30) are refused, never guessed at.
//
// The engine never draws from std::rand(): a decision at a fixed depth depends only on the board
// and the depth. Its tables are built by the first call that needs them, not before main.
#ifndef QUON_ENGINE_HEX_ENGINE_H
#define QUON_ENGINE_HEX_ENGINE_H

#include <chrono>
#include <cstdint>
#include <memory>

#include "engine/hint_budget.h"

namespace quon::engine::hex {

inline constexpr int cell_count = 19;

// The largest tile a packed board holds is 2^highest_exponent.
inline constexpr int highest_exponent = 30;

// 19 cells of 5 bits in row order: cell k at bit 5k of low for k < 12, at bit 5(k - 12) of high
// from 12 on (so that no row straddles the two words). A cell holds 0 for empty or k for the tile
// 2^k. Bits above the cells are always 0.
struct packed_board {
  std::uint64_t low;
  std::uint64_t high;

  friend constexpr bool operator==(const packed_board&, const packed_board&) = default;
};

// The six moves, named by the keys that play them: a left, d right, w up-left, e up-right,
// z down-left, x down-right.
enum class direction : std::uint8_t { a, d, w, e, z, x };

// Every direction, in the order a search tries them (the first of equal moves wins).
inline constexpr direction all_directions[6] = {direction::a, direction::d, direction::w,
                                                direction::e, direction::z, direction::x};

// The key of a direction: 'a', 'd', 'w', 'e', 'z' or 'x'.
constexpr char key_of(direction d) { return "adwezx"[static_cast<int>(d)]; }

// The answer of pack: the packed board, or which cell it cannot hold.
struct packing {
  bool representable;
  packed_board board;  // valid when representable
  int cell;            // the first refused cell in row order, when not representable; else -1
};

// Packs the 19 cells (row order); refuses the board when any cell is not 0 or a power of two
// from 2 to 2^30.
packing pack(const int cells[cell_count]);
// Writes the packed board's 19 tile values into cells, in row order.
void unpack(packed_board packed, int cells[cell_count]);

// A move's result. When the move would merge two 2^30 tiles, a tile the packed board cannot hold,
// beyond_range is set and neither board nor score_gain is the move's: check it first.
struct moved {
  packed_board board;
  std::uint64_t score_gain;
  bool beyond_range;
};

// One move: board and score gain exactly as the rules' hcol_* give them. Unchanged board and zero
// gain when the move changes nothing.
moved move(packed_board board, direction d);

// True when no move changes the board (the game is over).
bool no_move_left(packed_board board);

enum class outcome : std::uint8_t {
  move,             // best holds the move to play
  no_move,          // no move changes the board: the game is over
  unrepresentable,  // the board holds a tile the engine cannot hold; see cell
};

struct decision {
  outcome result;
  direction best;           // meaningful when result is outcome::move
  int depth;                // the depth that chose best (for a hint, the deepest completed)
  std::uint64_t positions;  // positions evaluated for this decision
  int cell;                 // for outcome::unrepresentable, the first refused cell (row order)
};

// An expectimax search with its transposition table, allocated once by the constructor (which
// also builds the engine's tables if no one has yet) and reused by every decision: a decision
// allocates nothing. Not safe to share between threads; a searcher moved from may only be
// destroyed or assigned to.
class searcher {
 public:
  // A table of 2^table_bits entries (24 bytes each); 19 bits is 12 MiB. Bits outside 8 to 24 are
  // taken as the nearest of the two.
  explicit searcher(int table_bits = 19);
  ~searcher();
  searcher(const searcher&) = delete;
  searcher& operator=(const searcher&) = delete;
  searcher(searcher&& other) noexcept;
  searcher& operator=(searcher&& other) noexcept;

  // The move a search of the given depth (player moves looked ahead, 1 to 16; others are taken
  // as the nearest) plays. The same board and depth always give the same answer, whatever was
  // searched before.
  decision decide(const int cells[cell_count], int depth);
  decision decide(packed_board board, int depth);

  // The default strength, what autoplay plays: a search whose depth follows the board (see
  // depth_for). Deterministic like any fixed depth.
  decision decide(const int cells[cell_count]);
  decision decide(packed_board board);

  // The value the search gives a position just after a player's move, before the game spawns:
  // the spawns' expectation (as the top of hex_search.cpp says) of the best of the player's next
  // moves, each valued this way with depth - 1, down to the evaluation at depth 0. A position
  // with no move left is worth lost_value(). Spawns on a very unlikely path (below one in a
  // thousand) stand on the evaluation: for two tiles, the first tile's value plus what the second
  // changes in the evaluation. Depth from 0 to 16, others taken as the nearest. A board without an
  // empty cell gets its evaluation.
  float value_after_move(packed_board board, int depth);

  // A hint for a player waiting for it: deepens the search one player move at a time and answers
  // with the deepest search that finished within the budget (always at least depth 1, which takes
  // well under a millisecond); beyond depth_for(board), a depth that could not finish in the
  // time left is not started. Stops at max_depth. Past the budget it stops within microseconds of
  // search. Not deterministic: it depends on the clock.
  decision hint(const int cells[cell_count], std::chrono::milliseconds budget = hint_budget,
                int max_depth = 8);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

// The evaluation of a position that the search maximises at its horizon (larger is better);
// exposed for tests and tuning. The same for a board and its every rotation and reflection.
float evaluate(packed_board board);

// The value of a lost position: below the evaluation of every board.
float lost_value();

// The depth of decide(board) without one: deeper as the board fills and its tiles grow apart.
int depth_for(packed_board board);

}  // namespace quon::engine::hex

#endif  // QUON_ENGINE_HEX_ENGINE_H
