/*
 * Turns keys, names and row positions into indexes by scanning the spans a board's shape holds,
 * with -1 for whatever the board lacks.
 */
#include "game/geometry.h"

#include <cstddef>

namespace quon::game {

int geometry::direction_of_key(int key) const {
  for (int d = 0; d < direction_count(); ++d) {
    if (directions[static_cast<std::size_t>(d)].key == key) {
      return d;
    }
  }
  return -1;
}

int geometry::direction_named(std::string_view name) const {
  for (int d = 0; d < direction_count(); ++d) {
    if (directions[static_cast<std::size_t>(d)].name == name) {
      return d;
    }
  }
  return -1;
}

int geometry::cell_at(int row, int index) const {
  if (row < 0 || row >= row_count()) {
    return -1;
  }
  const auto r = static_cast<std::size_t>(row);
  if (index < 0 || index >= row_lengths[r]) {
    return -1;
  }
  // Rows can differ in length: with 3, 4 and 5 cells, row 2, index 1 is 3 + 4 + 1 = 8.
  int k = 0;
  for (std::size_t before = 0; before < r; ++before) {
    k += row_lengths[before];
  }
  return k + index;
}

}  // namespace quon::game
