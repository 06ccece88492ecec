// The bomb and the magic tile: each asks for a line of numbers and checks it against the board
// and the power-ups left before it changes anything.
#ifndef QUON_PROGRAMS_SOLO_POWER_UPS_H
#define QUON_PROGRAMS_SOLO_POWER_UPS_H

#include "programs/common/one_player.h"
#include "programs/solo/solo_state.h"

namespace quon::solo {

// Clears the tile on the row and column the player types; what is refused leaves its reason in
// the message and changes nothing. quit at the end of input.
one_player::outcome bomb(solo_state& state);

// Puts the value the player types on an empty cell: a power of two no larger than the largest
// tile. The same answers as bomb.
one_player::outcome magic(solo_state& state);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_POWER_UPS_H
