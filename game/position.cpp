/*
 * Decides whether stored values form a playable position, checking the cells one by one and then
 * the board, score and counts against the board's geometry.
 */
#include "game/position.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace quon::game {

bool acceptable_tile(int value) {
  // The lower bound comes first because 1 is a single bit too, and so is INT_MIN once cast to
  // unsigned. 6 has two bits set and fails.
  return value == 0 || (value >= 2 && value <= largest_stored_tile &&
                        std::has_single_bit(static_cast<unsigned>(value)));
}

bool acceptable(board_kind kind, std::span<const int> cells, int score, int bombs_left,
                int magic_left) {
  const geometry& shape = geometry_of(kind);
  if (static_cast<int>(cells.size()) != shape.cell_count()) {
    return false;
  }
  // A board with no tile is no game: nothing could ever spawn on it again.
  return std::all_of(cells.begin(), cells.end(), acceptable_tile) &&
         std::any_of(cells.begin(), cells.end(), [](int value) { return value != 0; }) &&
         score >= 0 && bombs_left >= 0 && bombs_left <= shape.bombs_per_game && magic_left >= 0 &&
         magic_left <= shape.magic_per_game;
}

bool acceptable(const position& stored) {
  // The span overload sees only the board's own cells, so the tail of the array is checked here.
  const auto count = static_cast<std::size_t>(geometry_of(stored.kind).cell_count());
  return std::all_of(stored.cells.begin() + static_cast<std::ptrdiff_t>(count), stored.cells.end(),
                     [](int value) { return value == 0; }) &&
         acceptable(stored.kind, stored.board(), stored.score, stored.bombs_left,
                    stored.magic_left);
}

}  // namespace quon::game
