// What the square boards of every size share: their geometry (side rows of side cells, the four
// straight directions) and the plain text layout of the library's 4x4 display. Internal to the
// core's board entries.
#ifndef QUON_GAME_SQUARE_FAMILY_H
#define QUON_GAME_SQUARE_FAMILY_H

#include <array>
#include <cstddef>
#include <span>

#include "game/board.h"
#include "game/geometry.h"

namespace quon::game::square_family {

// The engine's order: left, right, up, down.
inline constexpr direction_info directions[] = {
    {"left", 'a', -2, 0},
    {"right", 'd', 2, 0},
    {"up", 'w', 0, -1},
    {"down", 's', 0, 1},
};

template <int side>
struct layout {
  static constexpr std::array<int, side> rows = [] {
    std::array<int, side> lengths{};
    lengths.fill(side);
    return lengths;
  }();
  static constexpr std::array<int, side> shifts{};
  static constexpr std::array<cell_position, static_cast<std::size_t>(side* side)> cells = [] {
    std::array<cell_position, static_cast<std::size_t>(side * side)> at{};
    for (int k = 0; k < side * side; ++k) {
      at[static_cast<std::size_t>(k)] = {2 * (k % side), k / side};
    }
    return at;
  }();
};

// The square board of that side; block as geometry::block has it.
template <int side>
constexpr geometry shape(int block = 0) {
  return {layout<side>::rows, layout<side>::shifts, layout<side>::cells, directions, block};
}

// The 4x4 board as the library takes it, [row][column], from and to the flat cells (the square
// board's and the quadrant board's).
struct library_board {
  int b[4][4];

  explicit library_board(std::span<const int> cells) {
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

// The library's spawn on the 4x4 grid: the free list rebuilt, then one tile.
void library_spawn(std::span<int> cells);

// The magic-left line under the library's display, level with its bombs-left line.
void print_magic_left(int magic_left);

// A board of side rows in the layout of the library's 4x4 display: the banner above the first,
// four line ends before each row, each value after six spaces, the score beside the last row,
// then the bombs (and the magic) left where the board has them.
void print_in_library_layout(std::span<const int> cells, int side, const plain_status& status,
                             bool with_power_ups);

}  // namespace quon::game::square_family

#endif  // QUON_GAME_SQUARE_FAMILY_H
