// The square board's game-over test, its two power-ups, the power-of-two test and the waiting
// helper.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <iostream>
#include <random>
#include <string>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/program_runner.h"

namespace {

using quon::testing::captured_output;
using tile_rules::board;

bool same(board& a, board& b) { return !tile_rules::check_array(a, b); }

// ---------------------------------------------------------------------------------------------
// game_over

enum class move { left, up, down, right };
constexpr move every_move[] = {move::left, move::up, move::down, move::right};

// Whether one whole move (slide, then merge) changes the board, tried on a copy through the
// public operations.
bool move_changes(board& b, move m) {
  const struct {
    void (*slide)(int[4][4]);
    void (*merge)(int[4][4], int&);
  } moves[] = {{tile_rules::collapse_l, tile_rules::merge_l},
               {tile_rules::collapse_u, tile_rules::merge_u},
               {tile_rules::collapse_d, tile_rules::merge_d},
               {tile_rules::collapse_r, tile_rules::merge_r}};
  const auto& chosen = moves[static_cast<int>(m)];
  board trial;
  tile_rules::copy_board(b, trial);
  int score = 0;
  chosen.slide(trial);
  chosen.merge(trial, score);
  return tile_rules::check_array(trial, b);
}

bool reference_game_over(board& b) {
  return std::none_of(std::begin(every_move), std::end(every_move),
                      [&b](move m) { return move_changes(b, m); });
}

// Asks both forms, checks that neither touched the board or the score, and that the quadrant-build
// form left a copy of the board in its second board; returns the one answer they agree on.
bool checked_game_over(board& b) {
  board before;
  tile_rules::copy_board(b, before);
  board second = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}, {-1, -1, -1, -1}};
  int score = 123;

  const bool answer = tile_rules::game_over(b, score);
  EXPECT_TRUE(same(b, before));
  const bool quadrant_answer = tile_rules::game_over(b, second, score);
  EXPECT_TRUE(same(b, before));
  EXPECT_TRUE(same(second, before));
  EXPECT_EQ(score, 123);

  EXPECT_EQ(answer, quadrant_answer);
  return answer;
}

struct game_over_case {
  const char* name;
  board b;
  bool over;
};

const game_over_case game_over_cases[] = {
    {"empty board", {}, true},
    {"full, no equal neighbours", {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}}, true},
    // The end of one row and the start of the next are not neighbours.
    {"equal values only across a row end",
     {{2, 4, 2, 8}, {8, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}},
     true},
    {"two 8s at the end of the bottom row",
     {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 8, 8}},
     false},
    {"one empty cell", {{2, 4, 2, 4}, {4, 0, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}}, false},
    {"equal pair in a column only",
     {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 8}, {4, 2, 4, 8}},
     false},
    // Doubling INT_MIN wraps to 0; the move still changes the board.
    {"wrapping merge", {{INT_MIN, INT_MIN, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}}, false},
};

TEST(GameOver, AnswersForKnownBoardsAndLeavesBoardAndScoreAlone) {
  for (game_over_case c : game_over_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reference_game_over(c.b), c.over);  // the table itself is right
    EXPECT_EQ(checked_game_over(c.b), c.over);
  }
}

TEST(GameOver, EachDirectionAloneKeepsTheGameGoing) {
  // Every line is packed and unmergeable in three directions, so a test that skips or mixes up a
  // direction answers true on one of these.
  struct only_move_case {
    board b;
    move only;
  } cases[] = {
      {{{2, 4, 0, 0}, {4, 2, 0, 0}, {2, 4, 0, 0}, {4, 2, 0, 0}}, move::right},
      {{{0, 0, 2, 4}, {0, 0, 4, 2}, {0, 0, 2, 4}, {0, 0, 4, 2}}, move::left},
      {{{2, 4, 2, 4}, {4, 2, 4, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}}, move::down},
      {{{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 4, 2, 4}, {4, 2, 4, 2}}, move::up},
  };
  for (only_move_case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.only));
    for (const move m : every_move) {
      EXPECT_EQ(move_changes(c.b, m), m == c.only);
    }
    EXPECT_FALSE(checked_game_over(c.b));
  }
}

TEST(GameOver, BothFormsAgreeWithTryingEveryMoveOnRandomBoards) {
  std::mt19937 random(20240611);
  int answers[2] = {0, 0};
  for (int round = 0; round < 4000; ++round) {
    // Mid-game boards with empty cells, full boards of many values (where game over is common),
    // and arbitrary ints, wrapping merges included.
    board b;
    const int kind = round % 3;
    for (auto& row : b) {
      for (int& cell : row) {
        if (kind == 0) {
          const int exponent = static_cast<int>(random() % 8);
          cell = exponent == 0 ? 0 : 1 << exponent;
        } else if (kind == 1) {
          cell = 2 << (random() % 11);
        } else {
          const int pick[] = {0, 3, -3, INT_MIN, INT_MAX, 1 << 30};
          cell = pick[random() % 6];
        }
      }
    }
    const bool expected = reference_game_over(b);
    ++answers[expected ? 1 : 0];
    ASSERT_EQ(checked_game_over(b), expected) << "round " << round;
  }
  // Both answers must have been exercised, or the comparison proves little.
  EXPECT_GT(answers[0], 100);
  EXPECT_GT(answers[1], 100);
}

// ---------------------------------------------------------------------------------------------
// Power-ups

class PowerUp : public ::testing::Test {
 protected:
  board b = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  board before = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

  // Every cell but [row][column] (0-based) still holds its old value.
  void expect_only_changed(int row, int column) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        if (r != row || c != column) {
          EXPECT_EQ(b[r][c], before[r][c]) << "cell " << r << "," << c;
        }
      }
    }
  }
};

TEST_F(PowerUp, BombClearsTheCellSpendsABombAndLeavesIndicesZeroBased) {
  int row = 2;
  int column = 3;
  int bombs_left = 5;
  tile_rules::bomb_tile(b, row, column, bombs_left);
  EXPECT_EQ(b[1][2], 0);
  expect_only_changed(1, 2);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(bombs_left, 4);
}

TEST_F(PowerUp, BombReachesAllFourCorners) {
  const int corners[][2] = {{1, 1}, {1, 4}, {4, 1}, {4, 4}};
  int bombs_left = 4;
  for (const auto& corner : corners) {
    int row = corner[0];
    int column = corner[1];
    tile_rules::bomb_tile(b, row, column, bombs_left);
    EXPECT_EQ(row, corner[0] - 1);
    EXPECT_EQ(column, corner[1] - 1);
  }
  EXPECT_EQ(b[0][0], 0);
  EXPECT_EQ(b[0][3], 0);
  EXPECT_EQ(b[3][0], 0);
  EXPECT_EQ(b[3][3], 0);
  EXPECT_EQ(bombs_left, 0);
}

TEST_F(PowerUp, BombOnAnEmptyCellStillCostsABombEvenWithNoneLeft) {
  b[0][0] = 0;
  before[0][0] = 0;
  int row = 1;
  int column = 1;
  int bombs_left = 0;
  tile_rules::bomb_tile(b, row, column, bombs_left);
  EXPECT_TRUE(same(b, before));
  EXPECT_EQ(bombs_left, -1);

  // Counting down from the lowest int wraps instead of overflowing.
  row = 1;
  column = 1;
  bombs_left = INT_MIN;
  tile_rules::bomb_tile(b, row, column, bombs_left);
  EXPECT_EQ(bombs_left, INT_MAX);
}

TEST_F(PowerUp, MagicWritesAnyValueAndLeavesTheCallersVariables) {
  const int values[] = {64, 0, 3, -8};
  for (int value : values) {
    int row = 2;
    int column = 3;
    tile_rules::magic_func(b, value, row, column);
    EXPECT_EQ(b[1][2], value);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 3);
  }
  expect_only_changed(1, 2);

  int value = 2048;
  int row = 4;
  int column = 4;
  tile_rules::magic_func(b, value, row, column);
  EXPECT_EQ(b[3][3], 2048);
  EXPECT_EQ(value, 2048);
}

TEST_F(PowerUp, CoordinatesOffTheBoardChangeNothing) {
  const int off[][2] = {{0, 1},  {5, 1}, {1, 0}, {1, 5},       {-1, 2},
                        {2, -3}, {0, 0}, {5, 5}, {INT_MIN, 1}, {1, INT_MAX}};
  for (const auto& coordinates : off) {
    SCOPED_TRACE(testing::Message() << "row " << coordinates[0] << ", column " << coordinates[1]);
    int row = coordinates[0];
    int column = coordinates[1];
    int bombs_left = 5;
    tile_rules::bomb_tile(b, row, column, bombs_left);
    EXPECT_EQ(row, coordinates[0]);
    EXPECT_EQ(column, coordinates[1]);
    EXPECT_EQ(bombs_left, 5);

    int value = 64;
    tile_rules::magic_func(b, value, row, column);
    EXPECT_EQ(row, coordinates[0]);
    EXPECT_EQ(column, coordinates[1]);
    EXPECT_EQ(value, 64);
    EXPECT_TRUE(same(b, before));
  }
}

// ---------------------------------------------------------------------------------------------
// isPowerOfTwo

TEST(IsPowerOfTwo, TrueExactlyForPositivePowers) {
  const struct {
    int value;
    bool expected;
  } cases[] = {
      {1, true},        {2, true},        {1024, true},   {1 << 30, true},       {0, false},
      {6, false},       {12, false},      {-4, false},    {-1, false},           {3, false},
      {INT_MIN, false}, {INT_MAX, false}, {-1024, false}, {(1 << 30) + 1, false}};
  for (const auto& c : cases) {
    int value = c.value;
    EXPECT_EQ(tile_rules::isPowerOfTwo(value), c.expected) << c.value;
    EXPECT_EQ(value, c.value);
  }
}

// ---------------------------------------------------------------------------------------------
// delay

TEST(Delay, WritesGameOverWithNoLineEnd) {
  for (const unsigned ticks : {0U, static_cast<unsigned>(CLOCKS_PER_SEC / 1000)}) {
    captured_output out;
    tile_rules::delay(ticks);
    EXPECT_EQ(out.text(), "Game over") << ticks << " ticks";
  }
}

// A tenth of a second's worth of clock() ticks waits a tenth of a second. The bounds are wide
// for a busy machine, yet a wait ten times too short or a thousand times too long fails; the
// wait runs in a child so that one far too long is cut off after five seconds.
TEST(Delay, WaitsAsLongAsTheTicksSay) {
  quon::testing::run_options options;
  options.limit = std::chrono::seconds(5);
  const quon::testing::run_result waited = quon::testing::run_in_child(
      [] {
        const auto start = std::chrono::steady_clock::now();
        tile_rules::delay(CLOCKS_PER_SEC / 10);
        const auto took = std::chrono::steady_clock::now() - start;
        std::cout << ' ' << std::chrono::duration_cast<std::chrono::microseconds>(took).count();
      },
      options);
  ASSERT_FALSE(waited.timed_out) << "still waiting after five seconds";
  ASSERT_EQ(waited.output.rfind("Game over ", 0), 0U) << waited.output;
  const long long microseconds = std::stoll(waited.output.substr(10));
  EXPECT_GE(microseconds, 100000);
  EXPECT_LT(microseconds, 3000000);
}

}  // namespace
