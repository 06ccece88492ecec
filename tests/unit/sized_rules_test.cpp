// The square rules of every side against the library on 4 x 4 (moves, game over and the spawn on
// random boards), and on boards made by hand for the other sides: a full 3 x 3 with one merge
// left, long 8 x 8 lines, the 2^20 cap and game over on every side.
#include "game/sized_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

#include "rules/tile_rules.h"

// Named, so that its helpers stay apart from other test files' when a batch compiles them together.
namespace quon::sized_rules_test {
namespace {

namespace sized = quon::game::sized;
using cells = std::vector<int>;

constexpr int left = 0;
constexpr int right = 1;
constexpr int up = 2;
constexpr int down = 3;

struct library_move {
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

// In the sized rules' order of directions.
constexpr library_move library_moves[4] = {{tile_rules::collapse_l, tile_rules::merge_l},
                                           {tile_rules::collapse_r, tile_rules::merge_r},
                                           {tile_rules::collapse_u, tile_rules::merge_u},
                                           {tile_rules::collapse_d, tile_rules::merge_d}};

struct library_board {
  int b[4][4];

  explicit library_board(const cells& c) {
    for (int k = 0; k < 16; ++k) {
      b[k / 4][k % 4] = c[static_cast<std::size_t>(k)];
    }
  }
  cells flat() const {
    cells c(16);
    for (int k = 0; k < 16; ++k) {
      c[static_cast<std::size_t>(k)] = b[k / 4][k % 4];
    }
    return c;
  }
};

// Random boards of two kinds: exponents anywhere up to 2^19, and boards whose tiles lie within a
// few exponents of each other, where equal neighbours and merges in a row are common. Below the
// cap, so that the library's merges are the sized rules'.
cells random_board(std::mt19937& random, int count) {
  cells c(static_cast<std::size_t>(count));
  const bool narrow = random() % 2 == 0;
  const int top = 1 + static_cast<int>(random() % 19);
  for (int& cell : c) {
    int exponent = static_cast<int>(random() % 20);
    if (narrow) {
      exponent = random() % 4 == 0 ? 0 : std::max(1, top - static_cast<int>(random() % 3));
    }
    cell = exponent == 0 ? 0 : 1 << exponent;
  }
  return c;
}

TEST(SizedRules, MoveAsTheLibraryOnRandom4x4Boards) {
  std::mt19937 random(35);
  int merges = 0;
  for (int k = 0; k < 100000; ++k) {
    const cells start = random_board(random, 16);
    bool some_move_changes = false;
    for (int d = 0; d < 4; ++d) {
      library_board expected(start);
      const int score_before = static_cast<int>(random() % 1000000);
      int expected_score = score_before;
      library_moves[d].slide(expected.b);
      library_moves[d].merge(expected.b, expected_score);

      cells moved = start;
      int score = score_before;
      const bool changed = sized::move(4, moved, d, score);
      ASSERT_EQ(moved, expected.flat()) << "direction " << d << " on board " << k;
      ASSERT_EQ(score, expected_score) << "direction " << d << " on board " << k;
      ASSERT_EQ(changed, moved != start) << "direction " << d << " on board " << k;
      some_move_changes = some_move_changes || changed;
      merges += score != score_before ? 1 : 0;
    }
    library_board b(start);
    ASSERT_EQ(sized::no_move_left(4, start), tile_rules::game_over(b.b, 0)) << "board " << k;
    ASSERT_EQ(sized::no_move_left(4, start), !some_move_changes) << "board " << k;
  }
  EXPECT_GT(merges, 100000);  // the boards did exercise the merge rule
}

// The same std::rand() state gives the same tile on the same cell, and leaves the generator where
// the library leaves it; a full board draws nothing.
TEST(SizedRules, SpawnAsTheLibraryFromTheSameSeed) {
  std::mt19937 random(36);
  for (unsigned seed = 1; seed <= 20000; ++seed) {
    cells start = random_board(random, 16);
    if (seed % 50 == 0) {
      for (int& cell : start) {
        cell = cell == 0 ? 2 : cell;
      }
    }
    library_board expected(start);
    bool mask[4][4];
    int list[16][2];
    int count = 0;
    std::srand(seed);
    tile_rules::reset(&count, mask, expected.b, list);
    tile_rules::generate_tile(count, mask, expected.b, list);
    const int library_next = std::rand();

    cells spawned = start;
    std::srand(seed);
    sized::spawn(spawned);
    ASSERT_EQ(spawned, expected.flat()) << "seed " << seed;
    ASSERT_EQ(std::rand(), library_next) << "seed " << seed;
  }
}

// On every side a spawn fills one empty cell, with a 2 or a 4, and reaches every empty cell.
TEST(SizedRules, SpawnFillsOneEmptyCellOnEverySide) {
  std::srand(3);
  for (int side = sized::smallest_side; side <= sized::largest_side; ++side) {
    std::mt19937 random(static_cast<unsigned>(side));
    cells start = random_board(random, side * side);
    start[0] = 0;
    std::vector<bool> reached(start.size());
    for (int k = 0; k < 4000; ++k) {
      cells spawned = start;
      sized::spawn(spawned);
      int changed = 0;
      for (std::size_t cell = 0; cell < start.size(); ++cell) {
        if (spawned[cell] != start[cell]) {
          ++changed;
          reached[cell] = true;
          ASSERT_EQ(start[cell], 0) << "side " << side;
          ASSERT_TRUE(spawned[cell] == 2 || spawned[cell] == 4) << "side " << side;
        }
      }
      ASSERT_EQ(changed, 1) << "side " << side;
    }
    for (std::size_t cell = 0; cell < start.size(); ++cell) {
      EXPECT_EQ(reached[cell], start[cell] == 0) << "side " << side << " cell " << cell;
    }
  }
}

struct move_case {
  const char* name;
  int side;
  int direction;
  cells before;
  cells after;
  int gain;
};

constexpr int cap = sized::merge_cap;

// 8 x 8 boards with one line filled, the rest empty.
cells row_of_eight(const cells& row, int at_row) {
  cells c(64);
  for (std::size_t k = 0; k < 8; ++k) {
    c[8 * static_cast<std::size_t>(at_row) + k] = row[k];
  }
  return c;
}

cells column_of_eight(const cells& column, int at_column) {
  cells c(64);
  for (std::size_t k = 0; k < 8; ++k) {
    c[8 * k + static_cast<std::size_t>(at_column)] = column[k];
  }
  return c;
}

const cells full_3x3 = {2, 4, 2, 4, 8, 4, 2, 4, 4};

const move_case move_cases[] = {
    // A full 3 x 3 whose only merge is the two 4s at the end of the bottom row and right column.
    {"3x3 one merge, left", 3, left, full_3x3, {2, 4, 2, 4, 8, 4, 2, 8, 0}, 8},
    {"3x3 one merge, right", 3, right, full_3x3, {2, 4, 2, 4, 8, 4, 0, 2, 8}, 8},
    {"3x3 one merge, up", 3, up, full_3x3, {2, 4, 2, 4, 8, 8, 2, 4, 0}, 8},
    {"3x3 one merge, down", 3, down, full_3x3, {2, 4, 0, 4, 8, 2, 2, 4, 8}, 8},
    // Eight equal tiles merge in pairs from the front, each made tile never merged again.
    {"8x8 eight 2s, left", 8, left, row_of_eight({2, 2, 2, 2, 2, 2, 2, 2}, 5),
     row_of_eight({4, 4, 4, 4, 0, 0, 0, 0}, 5), 16},
    {"8x8 eight 2s, right", 8, right, row_of_eight({2, 2, 2, 2, 2, 2, 2, 2}, 0),
     row_of_eight({0, 0, 0, 0, 4, 4, 4, 4}, 0), 16},
    {"8x8 rising pairs, left", 8, left, row_of_eight({2, 2, 4, 4, 8, 8, 16, 16}, 7),
     row_of_eight({4, 8, 16, 32, 0, 0, 0, 0}, 7), 60},
    {"8x8 rising pairs, right", 8, right, row_of_eight({2, 2, 4, 4, 8, 8, 16, 16}, 7),
     row_of_eight({0, 0, 0, 0, 4, 8, 16, 32}, 7), 60},
    // Gaps close first; the 8 made from two 4s does not join the 8s behind it.
    {"8x8 gaps, left", 8, left, row_of_eight({4, 0, 4, 4, 0, 8, 8, 2}, 3),
     row_of_eight({8, 4, 16, 2, 0, 0, 0, 0}, 3), 24},
    {"8x8 column, down", 8, down, column_of_eight({2, 2, 2, 0, 0, 0, 0, 2}, 3),
     column_of_eight({0, 0, 0, 0, 0, 0, 4, 4}, 3), 8},
    {"8x8 column, up", 8, up, column_of_eight({0, 2, 2, 2, 0, 4, 4, 8}, 6),
     column_of_eight({4, 2, 8, 8, 0, 0, 0, 0}, 6), 12},
    // 5 x 5, 6 x 6 and 7 x 7: a line of the side's length, in the middle of the board.
    {"5x5 row, right",
     5,
     right,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     12},
    {"6x6 column, down",
     6,
     down,
     {0, 0, 2, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 4, 0, 0, 0},
     8},
    {"7x7 row, left",
     7,
     left,
     {0, 0, 0, 0, 0, 0, 0, 2, 4, 8, 16, 32, 64, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 2, 4, 8, 16, 32, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     128},
    // The cap: two 2^19 make 2^20, two 2^20 stay as they are.
    {"cap, left",
     4,
     left,
     {cap, cap, cap / 2, cap / 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {cap, cap, cap, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     cap},
    {"cap reached by a merge, right",
     4,
     right,
     {0, cap / 2, cap / 2, cap, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, cap, cap, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     cap},
    {"cap tiles slide, up",
     3,
     up,
     {0, 0, 0, cap, 0, 0, cap, 0, 0},
     {cap, 0, 0, cap, 0, 0, 0, 0, 0},
     0},
};

TEST(SizedRules, MovesBoardsMadeByHand) {
  for (const move_case& c : move_cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.before.size(), static_cast<std::size_t>(c.side * c.side));
    ASSERT_EQ(c.after.size(), c.before.size());
    cells moved = c.before;
    int score = 100;
    EXPECT_EQ(sized::move(c.side, moved, c.direction, score), c.after != c.before);
    EXPECT_EQ(moved, c.after);
    EXPECT_EQ(score, 100 + c.gain);
  }
}

// A lone tile goes to the end of its line in each direction, on every side.
TEST(SizedRules, ALoneTileReachesTheEdgeOnEverySide) {
  for (int side = sized::smallest_side; side <= sized::largest_side; ++side) {
    const int row = 1;
    const int column = side - 2;
    const int landing[4] = {side * row, side * row + side - 1, column, side * (side - 1) + column};
    for (int d = 0; d < 4; ++d) {
      cells c(static_cast<std::size_t>(side * side));
      const int cell = side * row + column;
      c[static_cast<std::size_t>(cell)] = 8;
      cells expected(c.size());
      expected[static_cast<std::size_t>(landing[d])] = 8;
      int score = 0;
      EXPECT_TRUE(sized::move(side, c, d, score)) << "side " << side << " direction " << d;
      EXPECT_EQ(c, expected) << "side " << side << " direction " << d;
      EXPECT_EQ(score, 0);
    }
  }
}

// A board of 2s and 4s in a checkerboard has no move; one empty cell, or one equal pair at its
// far corner, gives it one again; a board of 2^20 tiles has none.
TEST(SizedRules, GameOverOnEverySide) {
  for (int side = sized::smallest_side; side <= sized::largest_side; ++side) {
    SCOPED_TRACE(side);
    const int cell_count = side * side;
    const auto count = static_cast<std::size_t>(cell_count);
    cells stuck(count);
    for (int k = 0; k < side * side; ++k) {
      stuck[static_cast<std::size_t>(k)] = (k / side + k % side) % 2 == 0 ? 2 : 4;
    }
    EXPECT_TRUE(sized::no_move_left(side, stuck));
    EXPECT_TRUE(sized::no_move_left(side, cells(count)));  // nothing to move
    EXPECT_TRUE(sized::no_move_left(side, cells(count, cap)));

    cells one_empty = stuck;
    one_empty[count / 2] = 0;
    EXPECT_FALSE(sized::no_move_left(side, one_empty));
    cells one_pair = stuck;
    one_pair[count - 1] = one_pair[count - 2];
    EXPECT_FALSE(sized::no_move_left(side, one_pair));
    cells only_left = stuck;  // the first column emptied: left is the one move
    for (std::size_t k = 0; k < count; k += static_cast<std::size_t>(side)) {
      only_left[k] = 0;
    }
    EXPECT_FALSE(sized::no_move_left(side, only_left));

    cells unchanged = stuck;
    int score = 7;
    for (int d = 0; d < 4; ++d) {
      EXPECT_FALSE(sized::move(side, unchanged, d, score));
    }
    EXPECT_EQ(unchanged, stuck);
    EXPECT_EQ(score, 7);
  }
}

// What the rules refuse changes nothing: a side they do not play, cells of another count, a
// direction outside 0 to 3, a spawn on more cells than any side has. The score stops at INT_MAX
// rather than overflow.
TEST(SizedRules, RefusesWhatItCannotPlayAndKeepsTheScoreInRange) {
  cells c = {2, 2, 0, 0, 0, 0, 0, 0, 0};
  int score = 0;
  for (const int side : {2, 9, 4, -3}) {
    EXPECT_FALSE(sized::move(side, c, left, score)) << side;
    EXPECT_FALSE(sized::no_move_left(side, c)) << side;
  }
  for (const int d : {-1, 4}) {
    EXPECT_FALSE(sized::move(3, c, d, score)) << d;
  }
  EXPECT_EQ(c, (cells{2, 2, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(score, 0);
  const cells past_every_side(sized::most_cells + 1);
  cells spawned_on = past_every_side;
  sized::spawn(spawned_on);
  EXPECT_EQ(spawned_on, past_every_side);

  score = INT_MAX - 1;
  EXPECT_TRUE(sized::move(3, c, left, score));
  EXPECT_EQ(score, INT_MAX);
}

}  // namespace
}  // namespace quon::sized_rules_test
