/*
 * Reduces a game's record to a summary and adds summaries up into running figures. What summary_of
 * returns is what statistics::add takes, and add updates sums, maxima and the winning run before
 * it ranks the game. The run counts depend on the order in which games are added.
 */
#include "game/statistics.h"

#include <algorithm>

namespace quon::game {
namespace {

// Keeps list the best `statistics::listed` games, best first; a game of equal score goes after
// those kept before it.
void rank_into(std::vector<game_summary>& list, const game_summary& game) {
  // The strict comparison keeps ties in order: 70 added to 90, 70, 50 goes in just before 50.
  const auto after = std::find_if(list.begin(), list.end(), [&game](const game_summary& kept) {
    return kept.score < game.score;
  });
  // A full list with no lower score has no place for the game.
  if (after - list.begin() >= static_cast<std::ptrdiff_t>(statistics::listed)) {
    return;
  }
  list.insert(after, game);
  if (list.size() > statistics::listed) {
    list.pop_back();
  }
}

}  // namespace

game_summary summary_of(const record& game) {
  game_summary made;
  made.score = game.end.score;
  made.best_reached = game.facts.best_score;
  made.best_tile = game.facts.best_tile;
  made.won = game.won();
  made.moves = static_cast<int>(
      std::count_if(game.actions.begin(), game.actions.end(),
                    [](const action& done) { return done.kind == action_kind::move; }));
  made.undos = game.undos();
  made.hints = game.facts.hints;
  made.day = game.facts.day;
  made.seed = game.seed;
  made.ended_at = game.facts.ended_at;
  return made;
}

void statistics::add(const game_summary& game) {
  ++finished;
  total_score += game.score;
  moves += game.moves;
  best_score = std::max(best_score, game.score);
  best_reached = std::max(best_reached, game.best_reached);
  best_tile = std::max(best_tile, game.best_tile);
  if (game.won) {
    ++won;
    ++current_run;
    longest_run = std::max(longest_run, current_run);
  } else {
    current_run = 0;
  }
  if (game.day != 0) {
    days.insert(game.day);
  }
  rank_into(best, game);
  // Unknown hints (-1) fail clean(), so such a game is ranked in best alone.
  if (game.clean()) {
    rank_into(best_clean, game);
  }
}

}  // namespace quon::game
