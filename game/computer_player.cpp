#include "game/computer_player.h"

#include <algorithm>
#include <cstddef>

namespace quon::game {

board_player& computer_player::player_of(const board& on) {
  const auto place = static_cast<std::size_t>(on.number);
  if (players_.size() <= place) {
    players_.resize(place + 1);
  }
  std::unique_ptr<board_player>& player = players_[place];
  if (!player) {
    player = on.make_player();
  }
  return *player;
}

choice computer_player::decide(const board& on, std::span<const int> cells, int depth) {
  return player_of(on).decide(cells, depth);
}

choice computer_player::decide(const board& on, std::span<const int> cells) {
  return player_of(on).decide(cells);
}

choice computer_player::hint(const board& on, std::span<const int> cells,
                             std::chrono::milliseconds budget) {
  // The budget counts from the question: the first hint of a game also makes its board's
  // player, and in a build with a network reads it.
  const auto asked = std::chrono::steady_clock::now();
  board_player& player = player_of(on);
  const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - asked);
  return player.hint(cells, std::max(budget - spent, std::chrono::milliseconds(0)));
}

}  // namespace quon::game
