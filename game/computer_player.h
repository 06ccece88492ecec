// The computer player as a move of the board: which direction (an index of the board's
// geometry) it would play, by the same rule on every face. Each board brings its own engine,
// behind the one interface board_player.
#ifndef QUON_GAME_COMPUTER_PLAYER_H
#define QUON_GAME_COMPUTER_PLAYER_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/hint_budget.h"
#include "game/board.h"

namespace quon::game {

// A scripted game must replay byte for byte, so a hint without a clock looks this many moves
// ahead.
inline constexpr int scripted_hint_depth = 3;

struct choice {
  enum class outcome : std::uint8_t {
    move,        // direction holds the move to play
    no_move,     // no move changes the board
    unreadable,  // a tile the computer cannot read: row and column (1-based) name it
  };
  outcome result = outcome::no_move;
  int direction = 0;
  int depth = 0;                // the depth that chose the move
  int row = 0;                  // for unreadable: the row, 1-based
  int column = 0;               // for unreadable: the cell's place in its row, 1-based
  int largest_readable = 0;     // for unreadable: the largest tile the computer reads on this board
  std::uint64_t positions = 0;  // positions the search evaluated
};

// A board's engine, made by its entry (board::make_player). Its tables are allocated once and
// reused by every later decision; not safe to share between threads.
class board_player {
 public:
  board_player() = default;
  virtual ~board_player() = default;
  board_player(const board_player&) = delete;
  board_player& operator=(const board_player&) = delete;

  // The move a search of depth player moves (1 to 8) would play; the same cells and depth always
  // give the same answer.
  virtual choice decide(std::span<const int> cells, int depth) = 0;
  // The default strength, the same rule on every face: a depth chosen from the board.
  virtual choice decide(std::span<const int> cells) = 0;
  // The deepest search that finishes within the budget: depends on the clock.
  virtual choice hint(std::span<const int> cells, std::chrono::milliseconds budget) = 0;
};

// Each board's player, made at the first decision on that board: their tables are large, and
// most games never ask. Not safe to share between threads.
class computer_player {
 public:
  computer_player() = default;

  choice decide(const board& on, std::span<const int> cells, int depth);
  choice decide(const board& on, std::span<const int> cells);
  choice hint(const board& on, std::span<const int> cells,
              std::chrono::milliseconds budget = engine::hint_budget);

 private:
  board_player& player_of(const board& on);

  std::vector<std::unique_ptr<board_player>> players_;
};

}  // namespace quon::game

#endif  // QUON_GAME_COMPUTER_PLAYER_H
