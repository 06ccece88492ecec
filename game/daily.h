// The day's game: one seed per day and board, the same for every player on every face.
#ifndef QUON_GAME_DAILY_H
#define QUON_GAME_DAILY_H

#include <cstdint>
#include <string>

#include "game/board.h"

namespace quon::game {

// The seed of the game of day (10000 * year + 100 * month + day, UTC) on the board.
std::uint32_t daily_seed(int day, const board& on);

// The day as YYYY-MM-DD.
std::string day_text(int day);

}  // namespace quon::game

#endif  // QUON_GAME_DAILY_H
