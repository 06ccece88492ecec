// quon --autoplay: the computer plays a whole new game, every board shown.
#ifndef QUON_PROGRAMS_SOLO_AUTOPLAY_H
#define QUON_PROGRAMS_SOLO_AUTOPLAY_H

#include "programs/common/command_line.h"
#include "programs/common/one_player.h"

namespace quon::solo {

// Plays a new game to its end, or until x (or the end of input) at a terminal: no saved game is
// offered or touched, no score recorded. The same seed and depth give the same game. Returns the
// exit status.
int autoplay(const command_line& options, const one_player::settings& settings);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_AUTOPLAY_H
