/*
 * Holds the fixed description of both boards and answers lookups on it. Cell positions are
 * computed at compile time from the row lengths and shifts, and the two shapes are views over
 * these constant tables, so a geometry reference stays valid while the program runs.
 */
#include "game/geometry.h"

#include <array>

namespace quon::game {
namespace {

constexpr std::array<int, 4> square_rows = {4, 4, 4, 4};
constexpr std::array<int, 4> square_shifts = {0, 0, 0, 0};
constexpr std::array<int, 5> hex_rows = {3, 4, 5, 4, 3};
// Each short row stands half a cell in per cell it lacks, so every cell sits between two of the
// row beside it.
constexpr std::array<int, 5> hex_shifts = {2, 1, 0, 1, 2};

template <std::size_t rows, std::size_t count>
constexpr std::array<cell_position, count> positions_of(const std::array<int, rows>& lengths,
                                                        const std::array<int, rows>& shifts) {
  std::array<cell_position, count> cells{};
  std::size_t k = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    for (int i = 0; i < lengths[row]; ++i) {
      // Neighbours in a row are two half-cells apart, which leaves room for the odd shifts of the
      // hexagon. Its row 1 has shift 1, so i = 2 gives x = 5, y = 1, stored at index 3 + 2 = 5.
      cells[k++] = {shifts[row] + 2 * i, static_cast<int>(row)};
    }
  }
  return cells;
}

// The second argument must equal the sum of the row lengths: one too small fails to compile, one
// too large leaves zeroed cells at the end.
constexpr auto square_cells = positions_of<4, 16>(square_rows, square_shifts);
constexpr auto hex_cells = positions_of<5, 19>(hex_rows, hex_shifts);

// The engine's order of directions; a step is one cell along the direction.
constexpr direction_info square_directions[] = {
    {"left", 'a', -2, 0},
    {"right", 'd', 2, 0},
    {"up", 'w', 0, -1},
    {"down", 's', 0, 1},
};
static_assert(square_directions[square_direction::left].dx < 0 &&
              square_directions[square_direction::right].dx > 0 &&
              square_directions[square_direction::up].dy < 0 &&
              square_directions[square_direction::down].dy > 0);

// Records store a move as its index in this table, so reordering it would change what stored games
// play.
constexpr direction_info hex_directions[] = {
    {"left", 'a', -2, 0},     {"right", 'd', 2, 0},      {"up-left", 'w', -1, -1},
    {"up-right", 'e', 1, -1}, {"down-left", 'z', -1, 1}, {"down-right", 'x', 1, 1},
};

const geometry square_shape = {
    board_kind::square, square_rows, square_shifts, square_cells, square_directions, 5, 1};
const geometry hex_shape = {board_kind::hex, hex_rows, hex_shifts, hex_cells, hex_directions, 0, 0};

}  // namespace

std::string_view name_of(board_kind kind) { return kind == board_kind::square ? "square" : "hex"; }

int geometry::direction_of_key(int key) const {
  for (int d = 0; d < direction_count(); ++d) {
    if (directions[static_cast<std::size_t>(d)].key == key) {
      return d;
    }
  }
  return -1;
}

int geometry::cell_at(int row, int index) const {
  if (row < 0 || row >= static_cast<int>(row_lengths.size())) {
    return -1;
  }
  const auto r = static_cast<std::size_t>(row);
  if (index < 0 || index >= row_lengths[r]) {
    return -1;
  }
  // Counts the cells in the rows above: on the hexagon, row 2, index 1 is 3 + 4 + 1 = 8.
  int k = 0;
  for (std::size_t before = 0; before < r; ++before) {
    k += row_lengths[before];
  }
  return k + index;
}

const geometry& square_geometry() { return square_shape; }
const geometry& hex_geometry() { return hex_shape; }
const geometry& geometry_of(board_kind kind) {
  return kind == board_kind::square ? square_shape : hex_shape;
}

}  // namespace quon::game
