// The rules of square boards of any side from 3 to 8, written once for every side: the moves, the
// game-over test and the spawn. On 4 x 4 they are the rules library's own (the same boards and
// score after every move below the cap, the same spawn from the same std::rand() state).
//
// Cells are a flat span in row-major order, cell (row, column) at side * row + column, row 0 on
// top; 0 is empty. A board the game core accepts holds only 0 and powers of two from 2 to
// largest_stored_tile (2^20, game/position.h): tiles merge up to that cap and never past it, so
// every board these rules make from such a board is one the core accepts again.
#ifndef QUON_GAME_SIZED_RULES_H
#define QUON_GAME_SIZED_RULES_H

#include <span>

#include "game/position.h"

namespace quon::game::sized {

inline constexpr int smallest_side = 3;
inline constexpr int largest_side = 8;
inline constexpr int most_cells = largest_side * largest_side;

// Two tiles of this value stay side by side: a merge never makes a tile past it.
inline constexpr int merge_cap = largest_stored_tile;

// True for a side these rules play (3 to 8).
constexpr bool playable_side(int side) { return side >= smallest_side && side <= largest_side; }

// The move in a direction, in the order of the core's geometry: 0 left, 1 right, 2 up, 3 down.
// Each line slides its tiles towards the front, keeping their order, then merges from the front:
// two equal tiles v (0 < v < merge_cap) next to each other become one 2v, a merged tile never
// merges again in the same move, and 2v is added to score (which stops at INT_MAX rather than
// overflow). Answers whether the board changed. A side outside 3 to 8, cells not side * side, or
// a direction outside 0 to 3 change nothing.
bool move(int side, std::span<int> cells, int direction, int& score);

// True when no move changes the board (the game is over); false for a side or cells that move()
// refuses.
bool no_move_left(int side, std::span<const int> cells);

// One tile on an empty cell, drawn from std::rand() exactly as the library's generate_tile draws
// on 4 x 4: first the value (a 4 when std::rand() % 10 == 0, else a 2), then the cell,
// std::rand() % count among the count empty cells in row-major order. With no empty cell, or
// more cells than any side has, it draws nothing and changes nothing.
void spawn(std::span<int> cells);

}  // namespace quon::game::sized

#endif  // QUON_GAME_SIZED_RULES_H
