// quon_hex: one player on the hexagon of 19 cells, six directions, with undo and the saved game.
#ifndef QUON_PROGRAMS_HEX_HEX_GAME_H
#define QUON_PROGRAMS_HEX_HEX_GAME_H

#include "programs/common/command_line.h"
#include "programs/common/one_player.h"

namespace quon {

// The program's name, summary and keys, for --help.
extern const program_description hex_program;

// Plays one game on standard input and output, from the saved game's offer to game over, q or
// the end of input; with options.autoplay the computer plays it, touching no saved game.
// std::rand must be seeded. Returns the exit status.
int play_hex(const command_line& options = {}, const one_player::settings& settings = {});

}  // namespace quon

#endif  // QUON_PROGRAMS_HEX_HEX_GAME_H
