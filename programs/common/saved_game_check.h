// Whether what a saved-game reader left behind is a game worth resuming. The readers report
// nothing: a value they could not read is simply not stored. So the caller fills every cell and
// the score with `unread` first; no complete file leaves that value behind.
#ifndef QUON_PROGRAMS_COMMON_SAVED_GAME_CHECK_H
#define QUON_PROGRAMS_COMMON_SAVED_GAME_CHECK_H

#include <initializer_list>
#include <span>

#include "rules/tile_rules.h"

namespace quon {

inline constexpr int unread = -1;

// True when every cell is empty or a tile of the game (a power of two from 2 up), at least one
// cell holds a tile, and the score is not negative.
inline bool holds_a_game(std::initializer_list<std::span<const int>> rows, int score) {
  bool any_tile = false;
  for (const std::span<const int> row : rows) {
    for (int cell : row) {
      if (cell == 0) {
        continue;
      }
      if (cell < 2 || !tile_rules::isPowerOfTwo(cell)) {
        return false;
      }
      any_tile = true;
    }
  }
  return any_tile && score >= 0;
}

}  // namespace quon

#endif  // QUON_PROGRAMS_COMMON_SAVED_GAME_CHECK_H
