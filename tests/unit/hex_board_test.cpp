// The hex board as a whole: display, free-cell list, spawning, copying and comparing.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/unit/hex_test_board.h"

namespace {

using quon::testing::captured_output;
using quon::testing::filled_hex;
using quon::testing::hex;

// ---------------------------------------------------------------------------------------------
// print_hex

const std::string four_line_ends = "\n\n\n\n";

TEST(PrintHex, EmptyBoardWithScore) {
  hex b = filled_hex(0);
  int score = 0;
  captured_output out;
  tile_rules::print_hex(b.r1, b.r2, b.r3, b.r4, b.r5, score);
  EXPECT_EQ(out.text(),
            "\n"
            "        0        0        0\n\n\n\n"
            "    0        0        0        0    \n\n\n\n"
            "0        0        0        0        0        \n\n\n\n"
            "    0        0        0        0    \n\n\n\n"
            "        0        0        0\n"
            "                                              Score=0\n\n\n\n");
}

TEST(PrintHex, LongValuesPushTheirRowRight) {
  hex b = {{2, 0, 1024}, {0, 16, 0, 0}, {0, 0, 131072, 0, 8}, {4, 0, 0, 0}, {0, 0, 64}};
  int score = -12;
  captured_output out;
  tile_rules::print_hex(b.r1, b.r2, b.r3, b.r4, b.r5, score);
  EXPECT_EQ(out.text(),
            "\n"
            "        2        0        1024\n\n\n\n"
            "    0        16        0        0    \n\n\n\n"
            "0        0        131072        0        8        \n\n\n\n"
            "    4        0        0        0    \n\n\n\n"
            "        0        0        64\n"
            "                                              Score=-12\n\n\n\n");
}

// Where the non-blank characters of each line stand, counting columns from 0.
std::vector<std::vector<std::size_t>> columns_of(const std::string& text) {
  std::vector<std::vector<std::size_t>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (line[c] != ' ') {
        columns.push_back(c);
      }
    }
    lines.push_back(columns);
  }
  return lines;
}

// One-digit values draw the hexagon: each row sits half a cell (four or five columns) further in
// for every row between it and the middle one.
TEST(PrintHex, OneDigitCellsStandOnTheHexagon) {
  hex b = {{1, 2, 3}, {4, 5, 6, 7}, {8, 9, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 1}};
  int score = 5;
  captured_output out;
  tile_rules::print_hex(b.r1, b.r2, b.r3, b.r4, b.r5, score);
  const std::vector<std::size_t> outer = {8, 17, 26};
  const std::vector<std::size_t> inner = {4, 13, 22, 31};
  const std::vector<std::size_t> middle = {0, 9, 18, 27, 36};
  const std::vector<std::size_t> none = {};
  const std::vector<std::vector<std::size_t>> expected = {none,
                                                          outer,
                                                          none,
                                                          none,
                                                          none,
                                                          inner,
                                                          none,
                                                          none,
                                                          none,
                                                          middle,
                                                          none,
                                                          none,
                                                          none,
                                                          inner,
                                                          none,
                                                          none,
                                                          none,
                                                          outer,
                                                          {46, 47, 48, 49, 50, 51, 52},
                                                          none,
                                                          none,
                                                          none};
  EXPECT_EQ(columns_of(out.text()), expected);
}

TEST(PrintHex, QuadrantBuildFormHasNoLeadingLineAndNoScore) {
  hex b = {{2, 0, 0}, {0, 0, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 0, 0}, {0, 0, 8}};
  captured_output out;
  tile_rules::print_hex(b.r1, b.r2, b.r3, b.r4, b.r5);
  EXPECT_EQ(out.text(),
            "        2        0        0\n\n\n\n"
            "    0        0        0        0    \n\n\n\n"
            "0        0        4        0        0        \n\n\n\n"
            "    0        0        0        0    \n\n\n\n"
            "        0        0        8" +
                four_line_ends);
}

// ---------------------------------------------------------------------------------------------
// store_coord

struct free_list {
  int pairs[19][2];
  int count = -1;

  // Every pair set to (value, value), to show which ones a call left alone.
  explicit free_list(int value) {
    for (auto& pair : pairs) {
      pair[0] = value;
      pair[1] = value;
    }
  }

  void store(hex& b) { tile_rules::store_coord(b.r1, b.r2, b.r3, b.r4, b.r5, pairs, count); }
  void expect_starts_with(const std::vector<std::array<int, 2>>& expected) const {
    for (std::size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(pairs[k][0], expected[k][0]) << "pair " << k;
      EXPECT_EQ(pairs[k][1], expected[k][1]) << "pair " << k;
    }
  }
};

TEST(StoreCoord, EmptyBoardInterleavesTheOuterRowsThenTheMiddle) {
  hex b = filled_hex(0);
  free_list list(-9);
  list.store(b);
  EXPECT_EQ(list.count, 19);
  list.expect_starts_with({{1, 0},
                           {5, 0},
                           {1, 1},
                           {5, 1},
                           {1, 2},
                           {5, 2},
                           {2, 0},
                           {4, 0},
                           {2, 1},
                           {4, 1},
                           {2, 2},
                           {4, 2},
                           {2, 3},
                           {4, 3},
                           {3, 0},
                           {3, 1},
                           {3, 2},
                           {3, 3},
                           {3, 4}});
}

TEST(StoreCoord, PartlyFilledBoardKeepsTheOrderAndLeavesLaterPairs) {
  hex b = filled_hex(2);
  for (const auto& [row, index] :
       {std::array{1, 1}, {5, 2}, {2, 0}, {4, 0}, {4, 1}, {2, 3}, {3, 2}}) {
    b.at(row, index) = 0;
  }
  free_list list(-9);
  list.store(b);
  EXPECT_EQ(list.count, 7);
  list.expect_starts_with({{1, 1}, {5, 2}, {2, 0}, {4, 0}, {4, 1}, {2, 3}, {3, 2}});
  for (int k = 7; k < 19; ++k) {
    EXPECT_EQ(list.pairs[k][0], -9) << "pair " << k;
    EXPECT_EQ(list.pairs[k][1], -9) << "pair " << k;
  }
}

TEST(StoreCoord, FullBoardHasNoFreeCell) {
  hex b = filled_hex(8);
  free_list list(-9);
  list.store(b);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.pairs[0][0], -9);
}

// ---------------------------------------------------------------------------------------------
// generate_hex

using draws = std::array<int, 6>;

// The first draws std::rand() gives after std::srand(seed).
draws draws_after(unsigned seed) {
  std::srand(seed);
  draws d{};
  for (int& value : d) {
    value = std::rand();
  }
  return d;
}

// The first seed whose draws are as wanted; the spawn is replayed under it.
template <typename Wanted>
unsigned seed_where(Wanted wanted) {
  for (unsigned seed = 1; seed < 1'000'000; ++seed) {
    if (wanted(draws_after(seed))) {
      return seed;
    }
  }
  ADD_FAILURE() << "no seed gives the wanted draws";
  return 0;
}

bool rare(int draw) { return draw % 10 == 0; }

class GenerateHex : public ::testing::Test {
 protected:
  // Spawns under seed and returns what was written to the console. Afterwards next_draw is the
  // draw the generator would give next, which tells how many the spawn used.
  std::string spawn(unsigned seed) {
    captured_output out;
    std::srand(seed);
    tile_rules::generate_hex(b.r1, b.r2, b.r3, b.r4, b.r5, list.pairs, list.count);
    next_draw = std::rand();
    return out.text();
  }

  // The board as it was, plus value in the cell of pair `position`.
  hex with(hex expected, int position, int value) const {
    expected.at(list.pairs[position][0], list.pairs[position][1]) = value;
    return expected;
  }

  hex b = filled_hex(0);
  free_list list{-9};
  int next_draw = 0;
};

TEST_F(GenerateHex, OneTileIsTheFirstValueOnTheDrawnCell) {
  list.store(b);
  for (const bool four : {false, true}) {
    SCOPED_TRACE(four ? "a 4" : "a 2");
    const unsigned seed =
        seed_where([four](const draws& d) { return rare(d[0]) == four && !rare(d[2]); });
    const draws d = draws_after(seed);
    b = filled_hex(0);
    EXPECT_EQ(spawn(seed), "");
    EXPECT_EQ(b, with(filled_hex(0), d[3] % 19, four ? 4 : 2));
    EXPECT_EQ(next_draw, d[4]) << "four draws";
  }
}

// The second tile's value is the reverse of the first's: a 4 unless its draw is the rare one.
TEST_F(GenerateHex, TwoTilesTakeBothPositionsBeforePlacing) {
  list.store(b);
  for (const bool rare_second : {false, true}) {
    SCOPED_TRACE(rare_second ? "second value rare" : "second value common");
    const unsigned seed = seed_where([rare_second](const draws& d) {
      return !rare(d[0]) && rare(d[1]) == rare_second && rare(d[2]) && d[3] % 19 != d[4] % 19;
    });
    const draws d = draws_after(seed);
    b = filled_hex(0);
    EXPECT_EQ(spawn(seed), "");
    EXPECT_EQ(b, with(with(filled_hex(0), d[3] % 19, 2), d[4] % 19, rare_second ? 2 : 4));
    EXPECT_EQ(next_draw, d[5]) << "five draws";
  }
}

TEST_F(GenerateHex, TwoTilesOnOneCellLeaveTheSecondValue) {
  list.store(b);
  const unsigned seed = seed_where([](const draws& d) {
    return !rare(d[0]) && !rare(d[1]) && rare(d[2]) && d[3] % 19 == d[4] % 19;
  });
  const draws d = draws_after(seed);
  EXPECT_EQ(spawn(seed), "");
  EXPECT_EQ(b, with(filled_hex(0), d[3] % 19, 4));
  EXPECT_EQ(next_draw, d[5]);
}

TEST_F(GenerateHex, LeavesTheListAndCountAsTheyWere) {
  hex partly = filled_hex(0);
  partly.at(3, 2) = 2;
  b = partly;
  list.store(b);
  const free_list before = list;
  spawn(seed_where([](const draws& d) { return rare(d[2]); }));
  EXPECT_EQ(list.count, before.count);
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(list.pairs[k][0], before.pairs[k][0]);
    EXPECT_EQ(list.pairs[k][1], before.pairs[k][1]);
  }
}

// With one free cell the third draw is already the position: no two-tile chance is drawn, even
// when that draw would have been the rare one.
TEST_F(GenerateHex, OneFreeCellTakesThreeDrawsAndOneTile) {
  b = filled_hex(8);
  b.at(3, 2) = 0;
  list.store(b);
  ASSERT_EQ(list.count, 1);
  const unsigned seed = seed_where([](const draws& d) { return rare(d[0]) && rare(d[2]); });
  const draws d = draws_after(seed);
  EXPECT_EQ(spawn(seed), "");
  hex expected = filled_hex(8);
  expected.at(3, 2) = 4;
  EXPECT_EQ(b, expected);
  EXPECT_EQ(next_draw, d[3]) << "three draws";
}

TEST_F(GenerateHex, NoFreeCellIsGameOverAfterTwoDraws) {
  b = filled_hex(8);
  list.store(b);
  const draws d = draws_after(3);
  EXPECT_EQ(spawn(3), "GAME OVER!!!");
  EXPECT_EQ(b, filled_hex(8));
  EXPECT_EQ(next_draw, d[2]) << "two draws";
}

// A pair naming no cell of the board (row outside 1..5, or index outside its row) is refused
// with a message and skipped; it must never write outside the rows.
TEST_F(GenerateHex, PairNamingNoCellIsACodingError) {
  for (const auto& [row, index] : {std::array{0, 0}, {6, 1}, {-1, 0}, {1, 3}, {3, 5}, {2, -1}}) {
    SCOPED_TRACE(::testing::Message() << "pair (" << row << ", " << index << ")");
    b = filled_hex(0);
    list.count = 1;
    list.pairs[0][0] = row;
    list.pairs[0][1] = index;
    EXPECT_EQ(spawn(1), "Coding Error! Check int 'generate_hex' function.");
    EXPECT_EQ(b, filled_hex(0));
  }
}

TEST_F(GenerateHex, CodingErrorSkipsOnlyItsOwnPlacement) {
  list.count = 2;
  list.pairs[0][0] = 7;
  list.pairs[0][1] = 0;
  list.pairs[1][0] = 3;
  list.pairs[1][1] = 2;
  const unsigned seed = seed_where(
      [](const draws& d) { return !rare(d[1]) && rare(d[2]) && d[3] % 2 == 0 && d[4] % 2 == 1; });
  EXPECT_EQ(spawn(seed), "Coding Error! Check int 'generate_hex' function.");
  hex expected = filled_hex(0);
  expected.at(3, 2) = 4;
  EXPECT_EQ(b, expected);
}

// A count that store_coord cannot have made: only the 19 pairs that exist are drawn from, and a
// negative count is an empty list.
TEST_F(GenerateHex, CountOutsideTheListIsKeptToIt) {
  list.store(b);
  list.count = 40;
  const unsigned seed = seed_where([](const draws& d) { return !rare(d[2]) && d[3] % 40 >= 19; });
  const draws d = draws_after(seed);
  EXPECT_EQ(spawn(seed), "");
  EXPECT_EQ(b, with(filled_hex(0), d[3] % 19, rare(d[0]) ? 4 : 2));

  b = filled_hex(0);
  list.count = -5;
  const draws d2 = draws_after(2);
  EXPECT_EQ(spawn(2), "GAME OVER!!!");
  EXPECT_EQ(b, filled_hex(0));
  EXPECT_EQ(next_draw, d2[2]);
}

// ---------------------------------------------------------------------------------------------
// copy_row and hex_check

hex numbered() {
  return {{1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11, 12}, {13, 14, 15, 16}, {17, 18, 19}};
}

bool differ(hex& one, hex& other) {
  return tile_rules::hex_check(one.r1, one.r2, one.r3, one.r4, one.r5, other.r1, other.r2, other.r3,
                               other.r4, other.r5);
}

TEST(CopyRow, ReplacesEveryCellAndLeavesTheSource) {
  hex source = numbered();
  hex copy = filled_hex(64);
  tile_rules::copy_row(source.r1, source.r2, source.r3, source.r4, source.r5, copy.r1, copy.r2,
                       copy.r3, copy.r4, copy.r5);
  EXPECT_EQ(copy, numbered());
  EXPECT_EQ(source, numbered());
}

TEST(HexCheck, AnyOneCellOfEitherBoardMakesADifference) {
  hex one = numbered();
  hex other = numbered();
  EXPECT_FALSE(differ(one, one));
  EXPECT_FALSE(differ(one, other));
  const int lengths[5] = {3, 4, 5, 4, 3};
  for (int row = 1; row <= 5; ++row) {
    for (int index = 0; index < lengths[row - 1]; ++index) {
      SCOPED_TRACE(::testing::Message() << "cell (" << row << ", " << index << ")");
      for (hex* changed : {&one, &other}) {
        changed->at(row, index) = 0;
        EXPECT_TRUE(differ(one, other));
        EXPECT_TRUE(differ(other, one));  // NOLINT(readability-suspicious-call-argument)
        *changed = numbered();
      }
    }
  }
}

}  // namespace
