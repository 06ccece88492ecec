// The computer player as a move of the board: which direction (an index of the board's
// geometry) it would play, by the same rule on every face.
#ifndef QUON_GAME_COMPUTER_PLAYER_H
#define QUON_GAME_COMPUTER_PLAYER_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

#include "game/geometry.h"

namespace quon::game {

// A scripted game must replay byte for byte, so a hint without a clock looks this many moves
// ahead.
inline constexpr int scripted_hint_depth = 3;
// What a hint may take by default.
inline constexpr std::chrono::milliseconds default_hint_budget{100};

struct choice {
  enum class outcome : std::uint8_t {
    move,        // direction holds the move to play
    no_move,     // no move changes the board
    unreadable,  // a tile the computer cannot read: row and column (1-based) name it
    no_player,   // the board has no computer player
  };
  outcome result = outcome::no_player;
  int direction = 0;
  int depth = 0;                // the depth that chose the move
  int row = 0;                  // for unreadable: the row, 1-based
  int column = 0;               // for unreadable: the cell's place in its row, 1-based
  int largest_readable = 0;     // for unreadable: the largest tile the computer reads on this board
  std::uint64_t positions = 0;  // positions the search evaluated
};

// Keeps the search's tables (allocated at the first decision, reused by every later one). Not
// safe to share between threads.
class computer_player {
 public:
  computer_player();
  ~computer_player();
  computer_player(const computer_player&) = delete;
  computer_player& operator=(const computer_player&) = delete;
  computer_player(computer_player&&) noexcept;
  computer_player& operator=(computer_player&&) noexcept;

  // Whether the board has a computer player.
  static bool plays(board_kind kind);

  // The move a search of depth player moves (1 to 8) would play; the same cells and depth always
  // give the same answer. Both boards have a player.
  choice decide(board_kind kind, std::span<const int> cells, int depth);
  // The default strength, the same rule on every face: a depth chosen from the board.
  choice decide(board_kind kind, std::span<const int> cells);
  // The deepest search that finishes within the budget: depends on the clock.
  choice hint(board_kind kind, std::span<const int> cells,
              std::chrono::milliseconds budget = default_hint_budget);

 private:
  struct state;
  std::unique_ptr<state> state_;
};

}  // namespace quon::game

#endif  // QUON_GAME_COMPUTER_PLAYER_H
