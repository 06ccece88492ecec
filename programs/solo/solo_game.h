// quon: one player on the square board, with undo, the bomb and magic power-ups, the saved game
// and the high-score log.
#ifndef QUON_PROGRAMS_SOLO_SOLO_GAME_H
#define QUON_PROGRAMS_SOLO_SOLO_GAME_H

#include "programs/common/command_line.h"
#include "programs/common/one_player.h"

namespace quon {

// The program's name, summary and keys, for --help.
extern const program_description solo_program;

// Plays one game on standard input and output, from the saved game's offer to game over, x or
// the end of input; with options.autoplay the computer plays it, touching no saved game.
// std::rand must be seeded. Returns the exit status.
int play_solo(const command_line& options = {}, const one_player::settings& settings = {});

}  // namespace quon

#endif  // QUON_PROGRAMS_SOLO_SOLO_GAME_H
