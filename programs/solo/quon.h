// quon: one player on a board of the family (the 4x4 square unless --board chooses another),
// with undo, hints, the power-ups of the square boards, the saved game and the high-score log.
#ifndef QUON_PROGRAMS_SOLO_QUON_H
#define QUON_PROGRAMS_SOLO_QUON_H

#include "programs/common/command_line.h"

namespace quon {

extern const program_description quon_program;

}  // namespace quon

#endif  // QUON_PROGRAMS_SOLO_QUON_H
