// How a player is doing over many games: the figures of the finished games of one board, one
// player's (the person's, or the computer's) apart from the other's, and the ten best of them,
// with or without help. Fed the games in the order they were kept; the same for every face.
#ifndef QUON_GAME_STATISTICS_H
#define QUON_GAME_STATISTICS_H

#include <cstdint>
#include <set>
#include <vector>

#include "game/record.h"

namespace quon::game {

// A finished game as the list of the best shows it.
struct game_summary {
  int score = 0;
  int best_reached = 0;  // the best score it had, undone ones too
  int best_tile = 0;
  bool won = false;
  int moves = 0;
  int undos = 0;
  int hints = -1;  // -1: the record does not know (an earlier format's)
  int day = 0;     // the day's game, or 0
  std::uint32_t seed = 0;
  std::uint32_t ended_at = 0;  // seconds since 1970 (UTC), 0 unknown

  // True when the game was played without undos and hints (and that is known).
  bool clean() const { return hints == 0 && undos == 0; }
};

game_summary summary_of(const record& game);

struct statistics {
  static constexpr std::size_t listed = 10;

  int finished = 0;
  int won = 0;
  int best_score = 0;    // the best final score
  int best_reached = 0;  // the best score any game had, undone ones too
  int best_tile = 0;
  long long total_score = 0;
  long long moves = 0;
  int current_run = 0;  // won games in a row at the end
  int longest_run = 0;
  std::set<int> days;  // the days whose game was played
  // The best games, best first; of equal scores the one kept first.
  std::vector<game_summary> best;
  // The same of the games played without help.
  std::vector<game_summary> best_clean;

  // Counts one more finished game.
  void add(const game_summary& game);
  // The average score, rounded down; 0 with no game.
  long long average_score() const { return finished == 0 ? 0 : total_score / finished; }
};

}  // namespace quon::game

#endif  // QUON_GAME_STATISTICS_H
