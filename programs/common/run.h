// A one-player program's whole run, whatever its board: the console set up, the command line read
// (help, the version and usage errors end the run there), the player's data folder made the
// working directory (what that did, if the player must know, on standard error and on the first
// drawn screen), then what the options ask for: a report, a replay, autoplay, or the player's
// games.
#ifndef QUON_PROGRAMS_COMMON_RUN_H
#define QUON_PROGRAMS_COMMON_RUN_H

#include <ctime>
#include <string>
#include <vector>

#include "programs/common/command_line.h"

namespace quon::one_player {

// Returns the exit status.
int run(int argc, char* argv[], const program_description& program);

// What the options ask for, once the data folder is the working directory: a report, a replay,
// autoplay, or the player's games; the notices go on the first drawn screen, and "Game over"
// stands alone for game_over_pause clock() ticks. Returns the exit status.
int carry_out(const program_description& program, const command_line& options,
              std::vector<std::string> notices = {}, unsigned game_over_pause = CLOCKS_PER_SEC / 2);

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_RUN_H
