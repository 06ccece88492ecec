// Where quon meets the computer player: the hint key and autoplay's moves. The engine speaks
// directions; this is the one place that turns them into the game's moves, keys and names.
#ifndef QUON_PROGRAMS_SOLO_ENGINE_PLAYER_H
#define QUON_PROGRAMS_SOLO_ENGINE_PLAYER_H

#include "programs/common/one_player.h"
#include "programs/solo/solo_state.h"

namespace quon::solo {

// A scripted game must replay byte for byte, so its hints look a fixed number of moves ahead;
// a player at a terminal gets the deepest search that fits the engine's time budget.
inline constexpr int scripted_hint_depth = 3;
inline constexpr int autoplay_depth = 5;  // its decisions take a few milliseconds

// Names the move the engine would play in the message; the board is not changed.
one_player::outcome hint(solo_state& state);

// Plays the move the engine chooses looking depth moves ahead, with its spawn, and says so in
// the message. False, with the reason in the message, when it finds none.
bool play_engine_move(solo_state& state, int depth);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_ENGINE_PLAYER_H
