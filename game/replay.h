// Playing a record back: the game it describes, or nothing when its actions do not lead where it
// says they do. A record is checked by playing it back once; what a face shows of it (every
// board after every action) comes from that one playing.
#ifndef QUON_GAME_REPLAY_H
#define QUON_GAME_REPLAY_H

#include <optional>
#include <span>
#include <vector>

#include "game/record.h"
#include "game/session.h"

namespace quon::game {

// Restores the start (a new game from its seed, or the stored position), then applies each
// action; every action must be carried out, the end must equal the record's end (and be over
// exactly when the record is finished), and a record that knows its facts must show the same
// best score and best tile. With the continuous source this seeds std::rand with
// std::srand(seed), so the game goes on drawing what it would have drawn. The session it gives
// has the record's hints and day.
std::optional<session> replay(const record& game);

// One action of a record played back, and what it left.
struct played_step {
  action done;
  action_result result;
  position after;
  int best = 0;  // the game's own best score after it
};

// A record played back in full, once, step by step, for a face to show.
class playback {
 public:
  // The record's playback, or nothing when replay() refuses it.
  static std::optional<playback> of(const record& game);

  const record& recorded() const { return recorded_; }
  // Where the game starts, and every action after it.
  const position& start() const { return start_; }
  std::span<const played_step> steps() const { return steps_; }

 private:
  playback() = default;

  record recorded_;
  position start_;
  std::vector<played_step> steps_;
};

}  // namespace quon::game

#endif  // QUON_GAME_REPLAY_H
