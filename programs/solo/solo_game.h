// quon: one player on the square board, with undo, the bomb and magic power-ups, the saved game
// and the high-score log.
#ifndef QUON_PROGRAMS_SOLO_SOLO_GAME_H
#define QUON_PROGRAMS_SOLO_SOLO_GAME_H

#include <ctime>

#include "programs/common/command_line.h"

namespace quon {

// The program's name, summary and keys, for --help.
extern const program_description solo_program;

struct solo_settings {
  // How long "Game over" stands alone before the final score, in clock() ticks.
  unsigned game_over_pause = CLOCKS_PER_SEC / 2;
};

// Plays one game on standard input and output, from the saved game's offer to game over, x or
// the end of input. std::rand must be seeded. Returns the exit status.
int play_solo(const solo_settings& settings = {});

}  // namespace quon

#endif  // QUON_PROGRAMS_SOLO_SOLO_GAME_H
