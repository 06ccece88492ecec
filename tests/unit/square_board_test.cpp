// Free-cell bookkeeping, spawning, copying, comparing and display of the square board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"

namespace {

using tile_rules::board;

using quon::testing::captured_output;

// The tests here hand this bundle to the board functions, which share its three parts: reset
// derives count, mask and list from the board, and generate_tile then uses them to place a tile. A
// true mask entry means the cell is occupied, and each list entry is a row and column pair. The
// count starts at -7, which no board can produce, so a reset that failed to write it would show.
struct free_cells {
  int count = -7;
  bool mask[4][4] = {};
  int list[16][2] = {};
};

TEST(Reset, EmptyBoardListsEveryCellInRowMajorOrder) {
  board b = {};
  free_cells f;
  // The mask starts all false, so one stale mark is planted to prove that reset also clears
  // entries, not just sets them.
  f.mask[2][2] = true;
  tile_rules::reset(&f.count, f.mask, b, f.list);
  EXPECT_EQ(f.count, 16);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(f.list[k][0], k / 4);
    EXPECT_EQ(f.list[k][1], k % 4);
    EXPECT_FALSE(f.mask[k / 4][k % 4]);
  }
}

TEST(Reset, FullBoardHasNoFreeCell) {
  board b = {{2, 4, 8, 16}, {2, 4, 8, 16}, {2, 4, 8, 16}, {2, 4, 8, 16}};
  free_cells f;
  // Filling the list with a valid-looking cell first means the -1 pairs checked below can only
  // come from reset.
  for (auto& pair : f.list) {
    pair[0] = 3;
    pair[1] = 3;
  }
  tile_rules::reset(&f.count, f.mask, b, f.list);
  EXPECT_EQ(f.count, 0);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(f.list[k][0], -1);
    EXPECT_EQ(f.list[k][1], -1);
    EXPECT_TRUE(f.mask[k / 4][k % 4]);
  }
}

TEST(Reset, TwoTilesLeaveFourteenCellsAndMarkTheUnusedPairs) {
  board b = {};
  b[0][1] = 2;
  b[2][3] = 4;
  free_cells f;
  tile_rules::reset(&f.count, f.mask, b, f.list);
  EXPECT_EQ(f.count, 14);
  // The free cells in row-major order skip the tile at row 0, column 1, so the second entry is
  // already column 2.
  const int start[4][2] = {{0, 0}, {0, 2}, {0, 3}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(f.list[k][0], start[k][0]);
    EXPECT_EQ(f.list[k][1], start[k][1]);
  }
  // Fourteen free cells fill entries 0 to 13, so the last cell of the board sits at 13 and the -1
  // filler starts at 14.
  EXPECT_EQ(f.list[13][0], 3);
  EXPECT_EQ(f.list[13][1], 3);
  for (int k = 14; k < 16; ++k) {
    EXPECT_EQ(f.list[k][0], -1);
    EXPECT_EQ(f.list[k][1], -1);
  }
  EXPECT_TRUE(f.mask[0][1]);
  EXPECT_TRUE(f.mask[2][3]);
  EXPECT_FALSE(f.mask[0][0]);
}

// The first draw decides the value (a 4 exactly when it is a multiple of 10), the second the
// cell; replaying the generator's draws predicts every spawn.
TEST(GenerateTile, FollowsTheTwoDrawsInOrder) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::srand(seed);
    const int first = std::rand();
    const int second = std::rand();
    const int third = std::rand();

    board b = {};
    free_cells f;
    tile_rules::reset(&f.count, f.mask, b, f.list);
    // Seeding again rewinds the generator, so generate_tile receives the same draws that were
    // recorded above.
    std::srand(seed);
    tile_rules::generate_tile(f.count, f.mask, b, f.list);

    // On an empty board entry k of the list is row k / 4, column k % 4; a second draw of 22 gives
    // k = 6, which is row 1, column 2.
    const int k = second % 16;
    const int expected = first % 10 == 0 ? 4 : 2;
    ASSERT_EQ(b[k / 4][k % 4], expected) << "seed " << seed;
    ASSERT_TRUE(f.mask[k / 4][k % 4]);
    int tiles = 0;
    for (auto& row : b) {
      for (int cell : row) {
        tiles += cell != 0 ? 1 : 0;
      }
    }
    ASSERT_EQ(tiles, 1);
    // Fifteen cells are free by now, so a caller has to run reset before the next spawn to get a
    // correct count and list.
    ASSERT_EQ(f.count, 16) << "the count is left stale";
    ASSERT_EQ(std::rand(), third) << "exactly two draws";
  }
}

TEST(GenerateTile, PicksOnlyAmongTheFirstCountPairs) {
  board b = {};
  free_cells f;
  // Every pair past the first points at the top left cell, so a pick beyond the count would leave
  // a tile there.
  for (auto& pair : f.list) {
    pair[0] = 0;
    pair[1] = 0;
  }
  f.list[0][0] = 2;
  f.list[0][1] = 1;
  f.count = 1;
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::srand(seed);
    tile_rules::generate_tile(f.count, f.mask, b, f.list);
    EXPECT_EQ(b[0][0], 0);
    EXPECT_NE(b[2][1], 0);
  }
}

TEST(GenerateTile, WithoutResetTheSameCellMayBeOverwritten) {
  board b = {};
  free_cells f;
  f.count = 1;
  f.list[0][0] = 3;
  f.list[0][1] = 3;
  // With a count of 1 any draw modulo the count is 0, so both calls land on the bottom right cell
  // and the second replaces the first tile.
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::srand(seed);
    tile_rules::generate_tile(f.count, f.mask, b, f.list);
    tile_rules::generate_tile(f.count, f.mask, b, f.list);
    EXPECT_TRUE(b[3][3] == 2 || b[3][3] == 4);
    EXPECT_TRUE(f.mask[3][3]);
  }
}

TEST(GenerateTile, NoFreeCellChangesNothingAndDrawsNothing) {
  board b = {};
  free_cells f;
  f.count = 0;
  std::srand(9);
  const int expected = std::rand();
  // After this second seeding, the next draw equals the expected one only if generate_tile
  // consumed none.
  std::srand(9);
  tile_rules::generate_tile(&f.count, f.mask, b, f.list);
  EXPECT_EQ(std::rand(), expected);
  board empty = {};
  EXPECT_FALSE(tile_rules::check_array(b, empty));
}

TEST(CopyAndCompare, CopyUndoAndCheckArray) {
  board a = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  board b = {};
  // check_array answers true when the boards differ, not when they match.
  EXPECT_TRUE(tile_rules::check_array(a, b));
  tile_rules::copy_board(a, b);
  EXPECT_FALSE(tile_rules::check_array(a, b));
  b[3][3] = 0;
  EXPECT_TRUE(tile_rules::check_array(a, b));
  // The copy runs opposite to copy_board: the second board is written back over the first, which
  // brings the cleared corner with it.
  tile_rules::undo_board(a, b);
  EXPECT_EQ(a[3][3], 0);
  EXPECT_EQ(a[0][0], 1);
  EXPECT_FALSE(tile_rules::check_array(a, b));
}

TEST(DisplayBoard, BannerOnlyWhenTheCountIsZero) {
  board b = {{0, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 1024, 0}, {4, 0, 0, 0}};
  int score = 36;
  int bombs = 5;
  const std::string grid =
      "      0      2      0      0\n\n\n\n"
      "      0      0      0      0\n\n\n\n"
      "      0      0      1024      0\n\n\n\n"
      "      4      0      0      0"
      "                 Score: 36\n"
      "                                             Bombs left: 5\n\n";
  // The values 7 and -1 show that the banner depends on the count being exactly zero, not on its
  // sign or size.
  for (int count : {0, 1, 7, -1}) {
    captured_output out;
    tile_rules::display_board(b, score, count, bombs);
    const std::string head = count == 0 ? "\n\n     *****Welcome to Quon*****\n\n\n" : "\n\n\n\n";
    EXPECT_EQ(out.text(), head + grid) << "display_count " << count;
  }
}

TEST(DisplayBoard, QuadrantBuildDrawsARuledGrid) {
  board b = {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 16, 0}, {0, 0, 0, 4}};
  int score = 12;
  captured_output out;
  // This form takes the score by pointer and has no bomb count, so its output ends at the score
  // line.
  tile_rules::display_board(b, &score);
  EXPECT_EQ(out.text(),
            "\n -----------------\n"
            " | 2 | 0 | 0 | 0 | \n -----------------\n"
            " | 0 | 0 | 0 | 0 | \n -----------------\n"
            " | 0 | 0 | 16 | 0 | \n -----------------\n"
            " | 0 | 0 | 0 | 4 | \n -----------------\n"
            "                 Score: 12\n");
}

}  // namespace
