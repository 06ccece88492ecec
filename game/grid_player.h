// The computer player of the boards whose engine is engine/grid_engine.h (the square boards but
// 4x4, the quadrant board), as a board's entry makes it. Internal to the core's board entries.
#ifndef QUON_GAME_GRID_PLAYER_H
#define QUON_GAME_GRID_PLAYER_H

#include <memory>

#include "engine/grid_engine.h"
#include "game/computer_player.h"

namespace quon::game::grid_player {

// The player of that grid board.
std::unique_ptr<board_player> make(engine::grid::board b);

}  // namespace quon::game::grid_player

#endif  // QUON_GAME_GRID_PLAYER_H
