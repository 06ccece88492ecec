/*
 * Makes a board's blank position, judges whether a stored one is acceptable and finds the largest
 * tile; the blank one has no tile, so acceptable refuses it until something has spawned.
 */
#include "game/position.h"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace quon::game {

position empty_position(const board& on) {
  return position{&on, {}, 0, on.bombs_per_game, on.magic_per_game};
}

bool acceptable_tile(int value) {
  // The range test comes before the cast, so a negative never turns into a large unsigned value; 6
  // has two bits set and fails, and 1 is below the range.
  return value == 0 || (value >= 2 && value <= largest_stored_tile &&
                        std::has_single_bit(static_cast<unsigned>(value)));
}

bool acceptable(const position& stored) {
  if (stored.on == nullptr) {
    return false;
  }
  const std::span<const int> tiles = stored.tiles();
  const board& on = *stored.on;
  // A board with no tile is no game: nothing could ever spawn on it again.
  return std::all_of(stored.cells.begin() + static_cast<std::ptrdiff_t>(tiles.size()),
                     stored.cells.end(), [](int value) { return value == 0; }) &&
         std::all_of(tiles.begin(), tiles.end(), acceptable_tile) &&
         std::any_of(tiles.begin(), tiles.end(), [](int value) { return value != 0; }) &&
         stored.score >= 0 && stored.bombs_left >= 0 && stored.bombs_left <= on.bombs_per_game &&
         stored.magic_left >= 0 && stored.magic_left <= on.magic_per_game;
}

int largest_tile(const position& p) {
  const std::span<const int> tiles = p.tiles();
  // max_element on an empty span returns its end, which must not be read.
  return tiles.empty() ? 0 : *std::max_element(tiles.begin(), tiles.end());
}

}  // namespace quon::game
