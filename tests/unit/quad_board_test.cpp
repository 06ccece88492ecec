// The quadrant board: four moves over 2 x 2 quadrants, the game-over test, the display and the
// empty-cell test.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"

namespace {

using tile_rules::board;

using quon::testing::captured_output;

using move_fn = void (*)(int (*)[4], int&);

struct quad_move_case {
  const char* what;
  move_fn move;
  board before;
  board after;
  int score_before;
  int score_after;
};

int quadrant_sum(const board& b, int top, int left) {
  return b[top][left] + b[top][left + 1] + b[top + 1][left] + b[top + 1][left + 1];
}

void copy(const board& from, board& to) {
  for (int cell = 0; cell < 16; ++cell) {
    to[cell / 4][cell % 4] = from[cell / 4][cell % 4];
  }
}

std::string show(const board& b) {
  std::string text;
  for (const auto& row : b) {
    for (const int cell : row) {
      text += std::to_string(cell) + ' ';
    }
    text += '\n';
  }
  return text;
}

const move_fn all_moves[] = {tile_rules::left_move, tile_rules::right_move, tile_rules::up_move,
                             tile_rules::down_move};

// One case a line pair reads better than one field a line.
// clang-format off
const quad_move_case quad_move_cases[] = {
    {"left merges each half of the row on its own", tile_rules::left_move,
     {{2, 2, 2, 2}}, {{4, 0, 4, 0}}, 0, 8},
    {"left: 2s facing across the border only slide", tile_rules::left_move,
     {{0, 2, 2, 0}}, {{2, 0, 2, 0}}, 5, 5},
    {"right merges into the right cell of the quadrant", tile_rules::right_move,
     {{2, 2, 0, 0}}, {{0, 4, 0, 0}}, 0, 4},
    {"left: two different tiles and an empty half stay", tile_rules::left_move,
     {{4, 2, 0, 0}}, {{4, 2, 0, 0}}, 0, 0},
    {"down merges each quadrant's column half", tile_rules::down_move,
     {{2}, {2}, {4}, {4}}, {{0}, {4}, {0}, {8}}, 0, 12},
    {"up: 2s facing across the border only slide", tile_rules::up_move,
     {{0}, {2}, {2}, {0}}, {{2}, {0}, {2}, {0}}, 0, 0},
    {"up: a merged tile does not merge again across the border", tile_rules::up_move,
     {{0, 2}, {0, 2}, {0, 2}, {0, 2}}, {{0, 4}, {0, 0}, {0, 4}, {0, 0}}, 0, 8},
    {"lone corner tile: left", tile_rules::left_move, {{2}}, {{2}}, 0, 0},
    {"lone corner tile: up", tile_rules::up_move, {{2}}, {{2}}, 0, 0},
    {"lone corner tile: right", tile_rules::right_move, {{2}}, {{0, 2}}, 0, 0},
    {"lone corner tile: down", tile_rules::down_move, {{2}}, {{0}, {2}}, 0, 0},
    // One board whose eight lines each do something different, once per move: every line of
    // every move's table is exercised.
    {"mixed board: left", tile_rules::left_move,
     {{2, 2, 0, 4}, {0, 8, 4, 4}, {8, 4, 2, 0}, {16, 16, 0, 0}},
     {{4, 0, 4, 0}, {8, 0, 8, 0}, {8, 4, 2, 0}, {32, 0, 0, 0}}, 0, 44},
    {"mixed board: right", tile_rules::right_move,
     {{2, 2, 0, 4}, {0, 8, 4, 4}, {8, 4, 2, 0}, {16, 16, 0, 0}},
     {{0, 4, 0, 4}, {0, 8, 0, 8}, {8, 4, 0, 2}, {0, 32, 0, 0}}, 0, 44},
    {"mixed board: up", tile_rules::up_move,
     {{2, 2, 0, 4}, {0, 8, 4, 4}, {8, 4, 2, 0}, {16, 16, 0, 0}},
     {{2, 2, 4, 8}, {0, 8, 0, 0}, {8, 4, 2, 0}, {16, 16, 0, 0}}, 0, 8},
    {"mixed board: down", tile_rules::down_move,
     {{2, 2, 0, 4}, {0, 8, 4, 4}, {8, 4, 2, 0}, {16, 16, 0, 0}},
     {{0, 2, 0, 0}, {2, 8, 4, 8}, {8, 4, 0, 0}, {16, 16, 2, 0}}, 0, 8},
    // Past the int range tile and score wrap modulo 2^32 instead of overflowing: INT_MAX + 4 is
    // INT_MIN + 3, and adding the wrapped tile INT_MIN to that leaves 3.
    {"merges past the int range wrap", tile_rules::left_move,
     {{2, 2, 1 << 30, 1 << 30}}, {{4, 0, INT_MIN, 0}}, INT_MAX, 3},
};
// clang-format on

TEST(QuadMoves, EveryCaseOfTheTable) {
  for (const quad_move_case& c : quad_move_cases) {
    board b;
    copy(c.before, b);
    int score = c.score_before;
    c.move(b, score);
    EXPECT_EQ(show(b), show(c.after)) << c.what;
    EXPECT_EQ(score, c.score_after) << c.what;
  }
}

// On any board a move keeps each quadrant's sum (nothing crosses a border) and leaves every line
// settled, so the same move again changes nothing: no line can change twice.
TEST(QuadMoves, KeepQuadrantSumsAndSettleEveryLineOnRandomBoards) {
  std::mt19937 generator(2024);
  const int values[] = {0, 0, 2, 2, 4, 8};
  for (int round = 0; round < 500; ++round) {
    board before;
    for (auto& row : before) {
      for (int& cell : row) {
        cell = values[generator() % 6];
      }
    }
    for (const move_fn move : all_moves) {
      board b;
      copy(before, b);
      int score = 0;
      move(b, score);
      for (const int top : {0, 2}) {
        for (const int left : {0, 2}) {
          ASSERT_EQ(quadrant_sum(b, top, left), quadrant_sum(before, top, left)) << show(before);
        }
      }
      board once;
      copy(b, once);
      const int score_once = score;
      move(b, score);
      ASSERT_EQ(show(b), show(once)) << show(before);
      ASSERT_EQ(score, score_once);
    }
  }
}

const board stuck_quadrants = {{2, 4, 4, 2}, {4, 2, 2, 4}, {4, 2, 2, 4}, {2, 4, 4, 2}};

// Board and score as they were, second a copy of the board: whatever the answer.
void expect_game_over_4d(const board& given, bool expected, const std::string& what) {
  board b;
  copy(given, b);
  board second;
  for (auto& row : second) {
    for (int& cell : row) {
      cell = 77;
    }
  }
  int score = 123;
  EXPECT_EQ(tile_rules::game_over_4d(b, second, score), expected) << what << '\n' << show(given);
  EXPECT_EQ(show(b), show(given)) << what;
  EXPECT_EQ(show(second), show(given)) << what;
  EXPECT_EQ(score, 123) << what;
}

TEST(GameOver4d, TrueWhenEveryQuadrantIsFullAndStuckOrEmpty) {
  // Equal values face each other across both borders, and that does not count as a move.
  expect_game_over_4d(stuck_quadrants, true, "four stuck quadrants");
  board one_empty = {{2, 4, 0, 0}, {4, 2, 0, 0}, {8, 16, 2, 4}, {16, 8, 8, 2}};
  expect_game_over_4d(one_empty, true, "one whole quadrant empty");
  expect_game_over_4d(board{}, true, "empty board");
}

// The first direction that changes something is each of the four in turn, so a trial that fails
// to put the board back shows up whichever direction it was.
TEST(GameOver4d, FalseWhateverTheFirstDirectionThatChangesTheBoard) {
  struct quadrant_case {
    const char* what;
    int cells[2][2];
  };
  const quadrant_case cases[] = {
      {"left merges", {{2, 2}, {4, 8}}},
      {"only right and the vertical moves change", {{2, 0}, {4, 0}}},
      {"up is the first to change", {{0, 0}, {2, 4}}},
      {"only down changes", {{2, 4}, {0, 0}}},
      {"up merges a column", {{2, 4}, {2, 8}}},
      {"down merges a column", {{2, 4}, {8, 4}}},
      {"a single tile", {{0, 0}, {0, 2}}},
  };
  for (const quadrant_case& c : cases) {
    for (const int top : {0, 2}) {
      for (const int left : {0, 2}) {
        board b;
        copy(stuck_quadrants, b);
        for (int r = 0; r < 2; ++r) {
          for (int col = 0; col < 2; ++col) {
            b[top + r][left + col] = c.cells[r][col];
          }
        }
        expect_game_over_4d(b, false, c.what);
      }
    }
  }
}

// Quadrants are independent, so walking every state of one quadrant over the values 0, 2, 4 in
// each position, beside three stuck quadrants, covers every way the test can answer. The
// reference answer comes from the moves themselves.
TEST(GameOver4d, AgreesWithTheMovesOnEveryQuadrantState) {
  const int values[] = {0, 2, 4};
  for (int state = 0; state < 81; ++state) {
    for (const int top : {0, 2}) {
      for (const int left : {0, 2}) {
        board b;
        copy(stuck_quadrants, b);
        int digits = state;
        for (int k = 0; k < 4; ++k, digits /= 3) {
          b[top + k / 2][left + k % 2] = values[digits % 3];
        }
        bool any_move_changes = false;
        for (const move_fn move : all_moves) {
          board trial;
          tile_rules::copy_board(b, trial);
          int score = 0;
          move(trial, score);
          any_move_changes = any_move_changes || tile_rules::check_array(trial, b);
        }
        expect_game_over_4d(b, !any_move_changes, "state " + std::to_string(state));
      }
    }
  }
}

TEST(Display4dBoard, EmptyBoardAndScoreZero) {
  board b = {};
  int score = 0;
  captured_output out;
  tile_rules::display_4d_board(b, score);
  EXPECT_EQ(out.text(),
            "    0    0   |     0    0\n"
            "             |               \n"
            "    0    0   |     0    0\n"
            "             |               \n"
            "  --------------------------\n"
            "\n"
            "    0    0   |     0    0\n"
            "             |               \n"
            "    0    0   |     0    0\n"
            "             |               \n"
            "                             SCORE : 0\n");
}

TEST(Display4dBoard, WideValuesPushTheBarRightAndTheScoreIsUnchanged) {
  board b = {{2, 0, 0, 4}, {1024, 16, 8, 0}, {0, 0, 0, 0}, {0, 128, 2048, 2}};
  int score = 3196;
  captured_output out;
  tile_rules::display_4d_board(b, score);
  EXPECT_EQ(out.text(),
            "    2    0   |     0    4\n"
            "             |               \n"
            "    1024    16   |     8    0\n"
            "             |               \n"
            "  --------------------------\n"
            "\n"
            "    0    0   |     0    0\n"
            "             |               \n"
            "    0    128   |     2048    2\n"
            "             |               \n"
            "                             SCORE : 3196\n");
  EXPECT_EQ(score, 3196);
}

TEST(CheckVacc, TrueExactlyWhenSomeCellIsEmpty) {
  board full;
  copy(stuck_quadrants, full);
  EXPECT_FALSE(tile_rules::check_vacc(full));
  for (int cell = 0; cell < 16; ++cell) {
    board b;
    copy(stuck_quadrants, b);
    b[cell / 4][cell % 4] = 0;
    EXPECT_TRUE(tile_rules::check_vacc(b)) << "empty cell " << cell;
  }
  board empty = {};
  EXPECT_TRUE(tile_rules::check_vacc(empty));
}

}  // namespace
