// How a player is doing, as the game core counts it for every face: the figures of finished
// games, the best ten with and without help, the share text of a game, and the day's seed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/board.h"
#include "game/daily.h"
#include "game/session.h"
#include "game/share.h"
#include "game/statistics.h"

namespace quon::game_statistics_test {

using game::game_summary;

game_summary finished(int score, int best_tile, int undos = 0, int hints = 0, int day = 0) {
  game_summary g;
  g.score = score;
  g.best_reached = score;
  g.best_tile = best_tile;
  g.won = best_tile >= game::first_board().goal_tile;
  g.moves = score / 4;
  g.undos = undos;
  g.hints = hints;
  g.day = day;
  return g;
}

TEST(GameStatistics, FiguresRunsAndTheBestTenWithAndWithoutHelp) {
  game::statistics figures;
  const std::vector<game_summary> games = {
      finished(20000, 2048),       finished(30000, 2048, 3), finished(1000, 128),
      finished(25000, 2048, 0, 1), finished(26000, 2048),    finished(26000, 4096, 0, 0, 20270102),
      finished(40, 8, 0, -1),
  };
  for (const game_summary& g : games) {
    figures.add(g);
  }
  EXPECT_EQ(figures.finished, 7);
  EXPECT_EQ(figures.won, 5);
  EXPECT_EQ(figures.best_score, 30000);
  EXPECT_EQ(figures.best_tile, 4096);
  EXPECT_EQ(figures.average_score(), (20000 + 30000 + 1000 + 25000 + 26000 + 26000 + 40) / 7);
  EXPECT_EQ(figures.moves, (20000 + 30000 + 1000 + 25000 + 26000 + 26000 + 40) / 4);
  EXPECT_EQ(figures.current_run, 0);  // the last game was lost
  EXPECT_EQ(figures.longest_run, 3);
  EXPECT_EQ(figures.days.size(), 1U);
  const auto scores = [](const std::vector<game_summary>& list) {
    std::vector<int> s;
    s.reserve(list.size());
    for (const game_summary& g : list) {
      s.push_back(g.score);
    }
    return s;
  };
  EXPECT_EQ(scores(figures.best), (std::vector<int>{30000, 26000, 26000, 25000, 20000, 1000, 40}));
  // Of equal scores the one kept first ranks first.
  EXPECT_EQ(figures.best[1].best_tile, 2048);
  // Without help: no undo, no hint, and the hints known.
  EXPECT_EQ(scores(figures.best_clean), (std::vector<int>{26000, 26000, 20000, 1000}));

  for (int k = 0; k < 20; ++k) {
    figures.add(finished(100 + k, 8));
  }
  EXPECT_EQ(figures.best.size(), game::statistics::listed);
  EXPECT_EQ(figures.best.back().score, 116);  // the six best, then 119 down to 116

  // Before any game every figure is 0.
  const game::statistics none;
  EXPECT_EQ(std::tie(none.finished, none.won, none.best_score, none.best_reached, none.best_tile,
                     none.total_score, none.moves, none.current_run, none.longest_run),
            std::make_tuple(0, 0, 0, 0, 0, 0LL, 0LL, 0, 0));
  EXPECT_EQ(none.average_score(), 0);
  EXPECT_TRUE(none.best.empty() && none.best_clean.empty() && none.days.empty());
}

// Won at the goal tile itself, on every board.
TEST(GameStatistics, AGameIsWonByHoldingItsGoalTile) {
  for (const game::board* on : game::boards()) {
    for (const int tile : {on->goal_tile / 2, on->goal_tile}) {
      game::position end = game::empty_position(*on);
      end.cells[0] = tile;
      game::session s(*on, game::spawn_source::continuous, 1);
      ASSERT_TRUE(s.resume(end));
      EXPECT_EQ(game::summary_of(s.to_record()).won, tile == on->goal_tile) << on->name;
    }
  }
}

TEST(GameStatistics, TheHelpInWords) {
  EXPECT_EQ(game::help_words(0, 0), "no help");
  EXPECT_EQ(game::help_words(3, 0), "3 undos");
  EXPECT_EQ(game::help_words(0, 1), "1 hint");
  EXPECT_EQ(game::help_words(1, 2), "1 undo, 2 hints");
  EXPECT_EQ(game::help_words(4, -1), "help unknown");
}

// The share text: at most six lines, the board, the day or seed, the figures and a picture of the
// last board in characters; a board of more rows than five pictured by its 2x2 blocks.
TEST(GameStatistics, TheShareTextOfAGame) {
  game::session s(game::first_board(), game::spawn_source::continuous, 42);
  game::position end = game::empty_position(game::first_board());
  end.cells = {2, 4, 8, 16, 0, 1024, 2048, 0, 0, 0, 0, 0, 32, 0, 0, 131072};
  end.score = 23456;
  ASSERT_TRUE(s.resume(end));
  s.set_day(20270102);
  s.note_hint();
  EXPECT_EQ(game::share_text(s.to_record()),
            "Quon 4x4, daily game of 2027-01-02\n"
            "23456 points, best tile 131072, 0 moves, 1 hint\n"
            "   2   4   8  16\n"
            "   .  1k  2k   .\n"
            "   .   .   .   .\n"
            "  32   .   .128k\n");
  // 7x7: blocks of two rows and two columns, the last row and column alone.
  const game::board& seven = *game::board_named("7x7");
  game::position last = game::empty_position(seven);
  const auto put = [&last](std::size_t row, std::size_t column, int value) {
    last.cells[7 * row + column] = value;
  };
  put(0, 0, 16);
  put(1, 1, 4);
  put(1, 3, 8);
  put(1, 6, 512);
  put(2, 0, 1 << 20);
  put(3, 5, 2048);
  put(6, 0, 32);
  put(6, 6, 2);
  last.score = 100;
  game::session blocks(seven, game::spawn_source::continuous, 7);
  ASSERT_TRUE(blocks.resume(last));
  EXPECT_EQ(game::share_text(blocks.to_record()),
            "Quon 7x7, seed 7\n"
            "100 points, best tile 1048576, 0 moves, no help\n"
            "  16   8   . 512\n"
            "  1M   .  2k   .\n"
            "   .   .   .   .\n"
            "  32   .   .   2\n");
  game::session hex(*game::board_named("hexagon"), game::spawn_source::continuous, 7);
  hex.start();
  const std::string hex_text = game::share_text(hex.to_record());
  EXPECT_TRUE(hex_text.starts_with("Quon hexagon, seed 7: ")) << hex_text;
  EXPECT_EQ(std::count(hex_text.begin(), hex_text.end(), '\n'), 6);
  for (const game::board* on : game::boards()) {
    game::session any(*on, game::spawn_source::continuous, 3);
    any.start();
    const std::string text = game::share_text(any.to_record());
    EXPECT_LE(std::count(text.begin(), text.end(), '\n'), 6) << on->name;
    // A board of more than five rows: four columns for each block of two.
    const auto side = static_cast<std::size_t>(on->shape.row_count());
    if (side > 5) {
      std::istringstream lines(text);
      std::string line;
      std::getline(lines, line);
      std::getline(lines, line);
      while (std::getline(lines, line)) {
        EXPECT_EQ(line.size(), 4 * ((side + 1) / 2)) << on->name;
      }
    }
  }
}

// The day's seed is the same for every player on every face: these numbers are what both faces
// draw the day's game from, so changing them changes every player's daily game.
TEST(GameStatistics, TheDaysSeedIsFixedByTheDateAndTheBoard) {
  const game::board& square = game::first_board();
  EXPECT_EQ(game::daily_seed(20270102, square), game::daily_seed(20270102, square));
  EXPECT_NE(game::daily_seed(20270102, square), game::daily_seed(20270103, square));
  EXPECT_NE(game::daily_seed(20270102, square),
            game::daily_seed(20270102, *game::board_named("hexagon")));
  EXPECT_EQ(game::day_text(20270102), "2027-01-02");
}

}  // namespace quon::game_statistics_test
