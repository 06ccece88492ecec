// What a face needs to draw a board and to read a player's input: the cells and where they
// stand, the rows, and the directions with their names and keys. The directions are listed in
// the computer player's order, so a direction index is the same number for the engine, the
// game's actions, a stored record and every face.
#ifndef QUON_GAME_GEOMETRY_H
#define QUON_GAME_GEOMETRY_H

#include <cstdint>
#include <span>
#include <string_view>

namespace quon::game {

enum class board_kind : std::uint8_t { square, hex };

// A stable name per board ("square", "hex").
std::string_view name_of(board_kind kind);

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
  board_kind kind;
  // Cells per row, top row first, and how many half-cells each row stands in from the left.
  std::span<const int> row_lengths;
  std::span<const int> row_shifts;
  // Every cell in row-major order: the order of cells() and of every per-cell array.
  std::span<const cell_position> cells;
  // In the engine's order: square left, right, up, down; hexagon left, right, up-left,
  // up-right, down-left, down-right.
  std::span<const direction_info> directions;
  // Bombs and magic at the start of a game (0 where the board has none).
  int bombs_per_game;
  int magic_per_game;

  int cell_count() const { return static_cast<int>(cells.size()); }
  int direction_count() const { return static_cast<int>(directions.size()); }
  // The direction whose default key is key, or -1 (any key, any int, is a fair question).
  int direction_of_key(int key) const;
  // The cell index of (row, index in the row), both 0-based; -1 off the board.
  int cell_at(int row, int index) const;
};

const geometry& square_geometry();
const geometry& hex_geometry();
const geometry& geometry_of(board_kind kind);

// The square directions by name, for faces that read arrows: each is its index in
// square_geometry().directions.
namespace square_direction {
inline constexpr int left = 0;
inline constexpr int right = 1;
inline constexpr int up = 2;
inline constexpr int down = 3;
}  // namespace square_direction

}  // namespace quon::game

#endif  // QUON_GAME_GEOMETRY_H
