// The two-player match, as a function so that tests can run it with a short time limit.
#ifndef QUON_PROGRAMS_DUEL_DUEL_H
#define QUON_PROGRAMS_DUEL_DUEL_H

#include <chrono>

namespace quon {

// Plays one match on standard input and output: names, then turns until a player presses x,
// input ends, or time_limit has passed since the time-limit notice. Returns the exit status.
int play_duel(std::chrono::steady_clock::duration time_limit);

}  // namespace quon

#endif  // QUON_PROGRAMS_DUEL_DUEL_H
