// Playing a record back: the game it describes, or nothing when its actions do not lead where it
// says they do.
#ifndef QUON_GAME_REPLAY_H
#define QUON_GAME_REPLAY_H

#include <functional>
#include <optional>

#include "game/record.h"
#include "game/session.h"

namespace quon::game {

// Restores the start (a new game from its seed, or the stored position), then applies each
// action; every action must be carried out and the end must equal the record's end (and be over
// exactly when the record is finished). With the continuous source this seeds std::rand with
// std::srand(seed). each, when given, sees the session after the start and after every action.
std::optional<session> replay(const record& game,
                              const std::function<void(const session&)>& each = {});

}  // namespace quon::game

#endif  // QUON_GAME_REPLAY_H
