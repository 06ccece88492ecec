/*
 * Plays a record through a fresh session and returns that session only if the start, every action
 * and the end agree with the record.
 */
#include "game/replay.h"

#include <cstdlib>

namespace quon::game {

std::optional<session> replay(const record& game, const std::function<void(const session&)>& each) {
  session played(game.kind, game.source, game.seed);
  if (game.new_game) {
    if (game.source == spawn_source::continuous) {
      std::srand(game.seed);
    }
    played.start();
    if (played.current() != game.start) {
      return std::nullopt;
    }
  } else if (!played.resume(game.start, game.spawns_at_start)) {
    return std::nullopt;
  }
  // Calling an empty std::function throws, hence the test. A record refused later has already had
  // its earlier positions shown to each.
  if (each) {
    each(played);
  }
  for (const action& done : game.actions) {
    if (played.act(done).refused()) {
      return std::nullopt;
    }
    if (each) {
      each(played);
    }
  }
  if (played.current() != game.end || played.over() != game.finished) {
    return std::nullopt;
  }
  return played;
}

}  // namespace quon::game
