// The library's calls for each board, over the core's flat cells (the geometry's order): the one
// place that turns a direction index into the library's move and a spawn into its own spawn
// functions. The boards as the library takes them also serve the terminal's faces, which draw
// with the library's own displays.
#ifndef QUON_GAME_BOARD_RULES_H
#define QUON_GAME_BOARD_RULES_H

#include <cstddef>
#include <span>

#include "game/geometry.h"

namespace quon::game::detail {

// The square board as the library takes it, [row][column], from and to the flat cells.
struct square_board {
  int b[4][4];

  explicit square_board(std::span<const int> cells) {
    for (std::size_t k = 0; k < 16; ++k) {
      b[k / 4][k % 4] = cells[k];
    }
  }
  void put(std::span<int> cells) const {
    for (std::size_t k = 0; k < 16; ++k) {
      cells[k] = b[k / 4][k % 4];
    }
  }
};

// The hexagon as the library takes it, row 1 to row 5; the rows laid end to end are the flat
// cells' order.
struct hex_board {
  int r1[3];
  int r2[4];
  int r3[5];
  int r4[4];
  int r5[3];

  explicit hex_board(std::span<const int> cells);
  void put(std::span<int> cells) const;
};

// The library's move in that direction (slide then merge; the hexagon's hcol_*), adding the
// merged values to score. direction must be one of the board's.
void apply_move(board_kind kind, std::span<int> cells, int direction, int& score);

// One spawn as the programs have always made it: square, the free list rebuilt and one tile;
// hexagon, the free list rebuilt and one tile, or now and then two. Draws from std::rand.
void spawn_once(board_kind kind, std::span<int> cells);

// The library's game-over test: true when no move changes the board.
bool no_move_left(board_kind kind, std::span<const int> cells, int score);

// The library's bomb and magic on the square board (row and column 1..4).
void bomb(std::span<int> cells, int row, int column, int& bombs_left);
void magic(std::span<int> cells, int value, int row, int column);

}  // namespace quon::game::detail

#endif  // QUON_GAME_BOARD_RULES_H
