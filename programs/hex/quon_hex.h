// quon_hex: one player on the hexagon of 19 cells, six directions, with undo, hints and the saved
// game.
#ifndef QUON_PROGRAMS_HEX_QUON_HEX_H
#define QUON_PROGRAMS_HEX_QUON_HEX_H

#include "programs/common/command_line.h"

namespace quon {

extern const program_description quon_hex_program;

}  // namespace quon

#endif  // QUON_PROGRAMS_HEX_QUON_HEX_H
