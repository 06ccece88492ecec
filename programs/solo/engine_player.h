// Where quon meets the computer player: the hint key and autoplay's moves. The engine speaks
// directions; this is the one place that turns them into the game's moves, keys and names.
#ifndef QUON_PROGRAMS_SOLO_ENGINE_PLAYER_H
#define QUON_PROGRAMS_SOLO_ENGINE_PLAYER_H

#include <optional>

#include "programs/common/one_player.h"
#include "programs/solo/solo_state.h"

namespace quon::solo {

// A scripted game must replay byte for byte, so its hints look a fixed number of moves ahead;
// a player at a terminal gets the deepest search that fits the engine's time budget.
inline constexpr int scripted_hint_depth = 3;

// Names the move the engine would play in the message; the board is not changed.
one_player::outcome hint(solo_state& state);

// Plays the move the engine chooses, with its spawn, and says so in the message: looking depth
// moves ahead, or without a depth at the engine's own strength (deeper as the board fills with
// kinds of tile). False, with the reason in the message, when it finds none.
bool play_engine_move(solo_state& state, std::optional<int> depth);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_ENGINE_PLAYER_H
