// quon's high-score log: the h key and the offer at game over append a record through the
// library, the best score and the rank at game over are read back from it.
#ifndef QUON_PROGRAMS_SOLO_SCORE_RECORD_H
#define QUON_PROGRAMS_SOLO_SCORE_RECORD_H

#include "programs/common/one_player.h"
#include "programs/solo/solo_state.h"

namespace quon::solo {

inline constexpr const char* high_score_log = " highscores.txt ";

// Records the score now, asking for the name; the message says whether the log has it.
one_player::outcome record(solo_state& state);

// At game over: asks whether to record the score, and does when the answer is y.
void offer_to_record(int score);

// The best score of the log, for the screen; nothing when the log holds none.
std::optional<int> best_in_log();

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_SCORE_RECORD_H
