// --autoplay: the computer plays a whole new game, every board shown, until no move is left or
// the player stops it at a terminal.
#ifndef QUON_PROGRAMS_COMMON_AUTOPLAY_H
#define QUON_PROGRAMS_COMMON_AUTOPLAY_H

#include <chrono>
#include <iostream>
#include <string_view>

#include "programs/common/board_face.h"
#include "programs/common/command_line.h"
#include "programs/common/engine_player.h"
#include "programs/common/one_player.h"

namespace quon::one_player {

// The pause between autoplay's moves that options ask for: --delay, else a watchable pace at a
// terminal and none through a pipe.
std::chrono::milliseconds autoplay_pause(const command_line& options);

// Waits out the pause between autoplay's moves; true when the player asked to stop (a key of
// stop_keys, or the end of input, Ctrl-D, at a terminal). Reads no key when the keys do not come
// from a terminal.
bool stop_asked(std::chrono::milliseconds pause, std::string_view stop_keys);

// Plays state, a new game, to its end or until the player stops it: no saved game is offered or
// touched, no score recorded. The same seed and depth give the same game. keys is the key line
// shown under each board. Returns the exit status.
template <one_player_game Game>
int autoplay(Game& state, const command_line& options, const settings& chosen,
             std::string_view keys, std::string_view stop_keys) {
  state.start_new();
  const std::chrono::milliseconds pause = autoplay_pause(options);
  for (;;) {
    show(state, keys);
    if (stop_asked(pause, stop_keys)) {
      return 0;
    }
    if (!play_engine_move(state, options.depth)) {
      // A game is over before the engine finds no move; only a board it cannot read gets here.
      std::cout << state.message << '\n';
      return 0;
    }
    if (state.over()) {
      show_the_end(state, chosen);
      return 0;
    }
  }
}

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_AUTOPLAY_H
