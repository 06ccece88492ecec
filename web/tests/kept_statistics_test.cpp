// The page's statistics as it keeps them: the core's figures through its ints and back exactly,
// and every damaged or foreign list of ints refused rather than counted on.
#include "web/kept_statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using quon::game::game_summary;
using quon::game::statistics;

// Figures of the fields' edges: a seed and a time past 2^31, a help unknown, a daily game, more
// moves and points in all than an int holds.
statistics some_figures() {
  statistics figures;
  for (int k = 0; k < 14; ++k) {
    game_summary game;
    game.score = 1000 * k;
    game.best_reached = 1000 * k + 8;
    game.best_tile = 64 << (k % 5);
    game.won = k % 3 == 0;
    game.moves = 400 + k;
    game.undos = k % 4;
    game.hints = k == 5 ? -1 : k % 2;
    game.day = k == 7 ? 20260228 : k == 9 ? 20260301 : 0;
    game.seed = 0xF0000000U + static_cast<std::uint32_t>(k);
    game.ended_at = 0x90000000U + static_cast<std::uint32_t>(k);
    figures.add(game);
  }
  figures.total_score += 1LL << 40;
  figures.moves += 1LL << 35;
  return figures;
}

TEST(KeptStatistics, FiguresGoThroughTheirIntsAndBackExactly) {
  const statistics figures = some_figures();
  const std::vector<int> ints = quon::web::statistics_to_ints(figures);
  const statistics back = quon::web::statistics_of_ints(ints).value_or(statistics{});
  EXPECT_EQ(quon::web::statistics_to_ints(back), ints);
  EXPECT_EQ(back.finished, 14);
  EXPECT_EQ(back.total_score, figures.total_score);
  EXPECT_EQ(back.moves, figures.moves);
  EXPECT_EQ(back.days, figures.days);
  ASSERT_EQ(back.best.size(), statistics::listed);
  EXPECT_EQ(back.best.front().seed, figures.best.front().seed);
  EXPECT_EQ(back.best.front().ended_at, figures.best.front().ended_at);
  EXPECT_EQ(back.best_clean.size(), figures.best_clean.size());
  // No ints at all: the figures of no game.
  EXPECT_EQ(quon::web::statistics_of_ints({}).value_or(some_figures()).finished, 0);
}

TEST(KeptStatistics, DamagedOrForeignIntsAreRefused) {
  const std::vector<int> sound = quon::web::statistics_to_ints(some_figures());
  const auto with = [&sound](std::size_t at, int value) {
    std::vector<int> changed = sound;
    changed[at] = value;
    return changed;
  };
  // The head: version, finished, won, best score, best reached, best tile, total and moves in
  // halves, the runs, then the days (two), then the best games, each ten ints.
  const std::size_t days = 12;
  const std::size_t best = days + 3;
  const std::size_t first_game = best + 1;
  ASSERT_EQ(sound[days], 2);
  const std::vector<std::vector<int>> damaged = {
      with(0, 2),                                            // another version
      with(1, -1),                                           // fewer than no games
      with(2, sound[1] + 1),                                 // more won than finished
      with(4, sound[3] - 1),                                 // a best reached below the best score
      with(7, 1 << 30),                                      // a half past 30 bits
      with(10, sound[2] + 1),                                // a run longer than the games won
      with(days, 3),                                         // more days than follow
      with(days + 1, 0),                                     // a day 0
      with(days + 2, sound[days + 1]),                       // a day twice
      with(best, static_cast<int>(statistics::listed) + 1),  // more than ten best
      with(first_game + 3, 2),                               // a game "won" 2
      with(first_game + 6, -2),                              // hints below unknown
      std::vector<int>(sound.begin(), sound.end() - 1),      // cut short
      [&sound] {
        std::vector<int> longer = sound;
        longer.push_back(0);
        return longer;
      }(),
  };
  for (std::size_t k = 0; k < damaged.size(); ++k) {
    EXPECT_FALSE(quon::web::statistics_of_ints(damaged[k])) << "case " << k;
  }
  EXPECT_FALSE(quon::web::summary_of_ints(std::vector<int>(9, 0)));
}

}  // namespace
