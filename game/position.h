// A game's position as a value, and the one rule that says which stored positions are games:
// every face accepts a stored game (a saved-game file, the page's storage, a record's start) by
// this rule and no other.
#ifndef QUON_GAME_POSITION_H
#define QUON_GAME_POSITION_H

#include <array>
#include <span>

#include "game/actions.h"
#include "game/board.h"

namespace quon::game {

// The largest tile a stored game may hold: far past what any game reaches, small enough that
// every sum of a board's tiles fits an int. No board's move makes a larger one.
inline constexpr int largest_stored_tile = 1 << 20;

// Everything undo brings back and a stored game holds: the board it is on, the cells in the
// geometry's order (those past the board's cell count are 0), the score and the power-ups left.
struct position {
  const board* on = nullptr;
  std::array<int, max_cells> cells{};
  int score = 0;
  int bombs_left = 0;
  int magic_left = 0;

  // The board's own cells; none for a position on no board.
  std::span<const int> tiles() const {
    return std::span<const int>(cells).first(on == nullptr ? 0 : on->shape.cells.size());
  }
  std::span<int> tiles() {
    return std::span<int>(cells).first(on == nullptr ? 0 : on->shape.cells.size());
  }
  friend bool operator==(const position&, const position&) = default;
};

// A new game's position on a board: no tile yet, the score 0, the board's power-ups.
position empty_position(const board& on);

// A tile a stored game may hold: 0 (empty) or a power of two from 2 to largest_stored_tile.
bool acceptable_tile(int value);

// The acceptance rule: on a board, every cell an acceptable tile, at least one tile on the board,
// the score from 0 up, the counts from 0 to the board's per-game numbers, and no cell past the
// board's.
bool acceptable(const position& stored);

// The largest tile of the position (0 on an empty board).
int largest_tile(const position& p);

}  // namespace quon::game

#endif  // QUON_GAME_POSITION_H
