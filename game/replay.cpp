/*
 * Rebuilds a session by feeding a record's start and actions to the ordinary game code, giving up
 * at the first disagreement. Both entry points share one template: replay passes a callback that
 * does nothing, playback::of one that copies each step's result, board and best score.
 */
#include "game/replay.h"

namespace quon::game {
namespace {

// Plays game back, giving each(done, result, played) after every action; the session at the
// end, or nothing as replay() has it.
template <class Each>
std::optional<session> play_back(const record& game, Each&& each) {
  if (game.on == nullptr) {
    return std::nullopt;
  }
  session played(*game.on, game.source, game.seed);
  if (game.new_game) {
    played.start();
    if (played.current() != game.start) {
      return std::nullopt;
    }
  } else if (!played.resume(game.start, game.spawns_at_start)) {
    return std::nullopt;
  }
  for (const action& done : game.actions) {
    const action_result result = played.act(done);
    if (result.refused()) {
      return std::nullopt;
    }
    each(done, result, played);
  }
  // A version 2 record has hints at -1 and its best score taken from the end. If such a game
  // reached 500, undid to 480 and stopped, its facts say 480 while own_best() says 500, so
  // comparing them would refuse a good record.
  const bool facts_known = game.facts.hints >= 0;
  if (played.current() != game.end || played.over() != game.finished ||
      (facts_known && (played.own_best() != game.facts.best_score ||
                       played.best_tile() != game.facts.best_tile))) {
    return std::nullopt;
  }
  // With hints at -1 this runs zero times.
  for (int k = 0; k < game.facts.hints; ++k) {
    played.note_hint();
  }
  played.set_day(game.facts.day);
  return played;
}

}  // namespace

std::optional<session> replay(const record& game) {
  return play_back(game, [](const action&, const action_result&, const session&) {});
}

std::optional<playback> playback::of(const record& game) {
  playback made;
  made.steps_.reserve(game.actions.size());
  const std::optional<session> played =
      play_back(game, [&made](const action& done, const action_result& result, const session& s) {
        made.steps_.push_back({done, result, s.current(), s.own_best()});
      });
  if (!played) {
    return std::nullopt;
  }
  made.recorded_ = game;
  made.start_ = game.start;
  return made;
}

}  // namespace quon::game
