// What a face needs to draw a board and to read a player's input: the cells and where they
// stand, the rows, and the directions with their names and keys. The directions are listed in
// the computer player's order, so a direction index is the same number for the engine, the
// game's actions, a stored record and every face.
#ifndef QUON_GAME_GEOMETRY_H
#define QUON_GAME_GEOMETRY_H

#include <span>
#include <string_view>

namespace quon::game {

// Where a cell stands: x in half-cells from the left edge, y the row from the top (0-based).
struct cell_position {
  int x;
  int y;
};

// A direction a move slides the tiles, with the name a player reads ("down-left"), the key that
// plays it by default, and one step along it in the units of cell_position.
struct direction_info {
  std::string_view name;
  char key;
  int dx;
  int dy;
};

struct geometry {
  // Cells per row, top row first, and how many half-cells each row stands in from the left.
  std::span<const int> row_lengths;
  std::span<const int> row_shifts;
  // Every cell in row-major order: the order of cells() and of every per-cell array.
  std::span<const cell_position> cells;
  // In the engine's order.
  std::span<const direction_info> directions;
  // Cells that play apart from their neighbours stand in blocks of this many rows and columns
  // (a board of 2x2 quadrants: 2); 0 where the whole board plays as one.
  int block = 0;

  int cell_count() const { return static_cast<int>(cells.size()); }
  int row_count() const { return static_cast<int>(row_lengths.size()); }
  int direction_count() const { return static_cast<int>(directions.size()); }
  // The direction whose default key is key, or -1 (any key, any int, is a fair question).
  int direction_of_key(int key) const;
  // The direction of that name ("up"), or -1.
  int direction_named(std::string_view name) const;
  // The cell index of (row, index in the row), both 0-based; -1 off the board.
  int cell_at(int row, int index) const;
};

}  // namespace quon::game

#endif  // QUON_GAME_GEOMETRY_H
