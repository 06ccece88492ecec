// The one-player programs' reports, each printed instead of a game: --stats (how the games of a
// board went), --share (a finished game told in a few lines to paste). The high-score log's
// --scores is print_high_scores (high_score_table.h).
#ifndef QUON_PROGRAMS_COMMON_REPORTS_H
#define QUON_PROGRAMS_COMMON_REPORTS_H

#include <cstddef>
#include <ostream>

#include "game/board.h"

namespace quon::one_player {

// The figures of the board's finished games, one a line, its label then its value; the player's
// first, then the computer's under their own heading; then the ten best games (without help when
// clean). Returns the exit status: 0, or 1 when the file exists but cannot be read.
int print_statistics(std::ostream& out, std::ostream& errors, const char* program,
                     const game::board& on, bool clean);

// The share text of the place-th best finished game of the board (1 the best). Returns the exit
// status: 0, or 1 (said on errors) when there is no such game or the file cannot be read.
int print_share(std::ostream& out, std::ostream& errors, const char* program, const game::board& on,
                std::size_t place);

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_REPORTS_H
