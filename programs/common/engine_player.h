// Where a one-player game meets the computer player: the hint key and autoplay's moves, named
// with the board's own direction names and keys.
#ifndef QUON_PROGRAMS_COMMON_ENGINE_PLAYER_H
#define QUON_PROGRAMS_COMMON_ENGINE_PLAYER_H

#include <optional>
#include <string>

#include "game/computer_player.h"
#include "programs/common/board_face.h"
#include "programs/common/one_player.h"

namespace quon::one_player {

// The computer's answer for the board, as the player reads it: "Hint: down (s)." for a move.
std::string explain_hint(const game::geometry& shape, const game::choice& made);

// Names the move the computer would play in the message; the game is not changed. At a terminal
// the deepest search that fits the hint's budget; a scripted game must replay byte for byte, so
// there it looks a fixed number of moves ahead.
outcome hint(board_face& face);

// Plays the move the computer chooses, with its spawn, and says so in the message: looking depth
// moves ahead, or without a depth at the default strength (the same rule on every face). False,
// with the reason in the message, when it finds none.
bool play_engine_move(board_face& face, std::optional<int> depth);

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_ENGINE_PLAYER_H
