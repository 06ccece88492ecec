// The six hex moves and the hex game-over test.
#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

#include "rules/tile_rules.h"
#include "tests/unit/hex_test_board.h"

namespace {

using quon::testing::filled_hex;
using quon::testing::hex;

using scored_hex_move = void (*)(int*, int*, int*, int*, int*, int&);
using plain_hex_move = void (*)(int*, int*, int*, int*, int*);

struct hex_move {
  scored_hex_move scored;
  plain_hex_move plain;
};

const hex_move move_a{tile_rules::hcol_a, tile_rules::hcol_a};
const hex_move move_d{tile_rules::hcol_d, tile_rules::hcol_d};
const hex_move move_w{tile_rules::hcol_w, tile_rules::hcol_w};
const hex_move move_x{tile_rules::hcol_x, tile_rules::hcol_x};
const hex_move move_e{tile_rules::hcol_e, tile_rules::hcol_e};
const hex_move move_z{tile_rules::hcol_z, tile_rules::hcol_z};

struct tile {
  int row;
  int index;
  int value;
};

// An otherwise empty board holding the given tiles.
hex tiles(std::initializer_list<tile> placed) {
  hex b = filled_hex(0);
  for (const tile& t : placed) {
    b.at(t.row, t.index) = t.value;
  }
  return b;
}

// No two touching cells are equal, so no move can change it.
const hex locked = {{8, 2, 4}, {2, 4, 8, 2}, {4, 8, 2, 4, 8}, {2, 4, 8, 2}, {8, 2, 4}};

struct hex_move_case {
  std::string name;
  hex_move move;
  hex before;
  hex after;
  int gained;
};

// All five tiles on the five-cell line of w and x, from (1, 0) down to (5, 2).
const hex falling_line = tiles({{1, 0, 4}, {2, 1, 2}, {3, 2, 2}, {4, 2, 4}, {5, 2, 4}});
// The five-cell line of e and z, from (1, 2) down to (5, 0), full of 8s.
const hex rising_eights = tiles({{1, 2, 8}, {2, 2, 8}, {3, 2, 8}, {4, 1, 8}, {5, 0, 8}});
// One tile at the far end of each line of a direction, told apart by value, lands at the near
// end of the same line: a line left out or read from the wrong end shows.
const hex left_ends = tiles({{1, 0, 2}, {2, 0, 4}, {3, 0, 8}, {4, 0, 16}, {5, 0, 32}});
const hex right_ends = tiles({{1, 2, 2}, {2, 3, 4}, {3, 4, 8}, {4, 3, 16}, {5, 2, 32}});
const hex falling_tops = tiles({{1, 2, 2}, {1, 1, 4}, {1, 0, 8}, {2, 0, 16}, {3, 0, 32}});
const hex falling_bottoms = tiles({{3, 4, 2}, {4, 3, 4}, {5, 2, 8}, {5, 1, 16}, {5, 0, 32}});
const hex rising_tops = tiles({{1, 0, 2}, {1, 1, 4}, {1, 2, 8}, {2, 3, 16}, {3, 4, 32}});
const hex rising_bottoms = tiles({{3, 0, 2}, {4, 0, 4}, {5, 0, 8}, {5, 1, 16}, {5, 2, 32}});

const hex_move_case hex_move_cases[] = {
    {"a_merges_the_first_pair_and_slides_the_third", move_a,
     tiles({{1, 0, 2}, {1, 1, 2}, {1, 2, 2}}), tiles({{1, 0, 4}, {1, 1, 2}}), 4},
    {"a_keeps_two_new_tiles_apart", move_a, tiles({{3, 0, 2}, {3, 1, 2}, {3, 2, 2}, {3, 3, 2}}),
     tiles({{3, 0, 4}, {3, 1, 4}}), 8},
    {"a_keeps_a_new_tile_from_an_equal_follower", move_a, tiles({{3, 0, 4}, {3, 1, 4}, {3, 2, 8}}),
     tiles({{3, 0, 8}, {3, 1, 8}}), 8},
    {"a_merges_across_a_gap", move_a, tiles({{2, 0, 2}, {2, 2, 2}, {2, 3, 2}}),
     tiles({{2, 0, 4}, {2, 1, 2}}), 4},
    {"d_merges_two_pairs_from_the_right", move_d,
     tiles({{2, 0, 4}, {2, 1, 4}, {2, 2, 8}, {2, 3, 8}}), tiles({{2, 2, 8}, {2, 3, 16}}), 24},
    {"a_leaves_unequal_neighbours", move_a,
     tiles({{1, 0, 2}, {1, 1, 4}, {1, 2, 2}, {5, 0, 4}, {5, 1, 2}, {5, 2, 4}}),
     tiles({{1, 0, 2}, {1, 1, 4}, {1, 2, 2}, {5, 0, 4}, {5, 1, 2}, {5, 2, 4}}), 0},
    {"a_wraps_a_merge_past_the_largest_int", move_a, tiles({{1, 1, 1 << 30}, {1, 2, 1 << 30}}),
     tiles({{1, 0, INT_MIN}}), INT_MIN},
    {"w_on_the_longest_line", move_w, falling_line, tiles({{1, 0, 4}, {2, 1, 4}, {3, 2, 8}}), 12},
    {"x_on_the_longest_line", move_x, falling_line, tiles({{5, 2, 8}, {4, 2, 4}, {3, 2, 4}}), 12},
    {"e_moves_a_lone_tile_up_its_line", move_e, tiles({{5, 1, 2}}), tiles({{2, 3, 2}}), 0},
    {"z_moves_a_lone_tile_down_its_line", move_z, tiles({{2, 3, 2}}), tiles({{5, 1, 2}}), 0},
    {"e_keeps_tiles_of_different_lines_apart", move_e, tiles({{3, 3, 2}, {3, 4, 4}}),
     tiles({{2, 3, 2}, {3, 4, 4}}), 0},
    {"z_keeps_tiles_of_different_lines_apart", move_z, tiles({{3, 3, 2}, {3, 4, 4}}),
     tiles({{5, 1, 2}, {5, 2, 4}}), 0},
    {"e_on_a_line_of_eights", move_e, rising_eights, tiles({{1, 2, 16}, {2, 2, 16}, {3, 2, 8}}),
     32},
    {"z_on_a_line_of_eights", move_z, rising_eights, tiles({{5, 0, 16}, {4, 1, 16}, {3, 2, 8}}),
     32},
    {"a_moves_every_row", move_a, right_ends, left_ends, 0},
    {"d_moves_every_row", move_d, left_ends, right_ends, 0},
    {"w_moves_every_line", move_w, falling_bottoms, falling_tops, 0},
    {"x_moves_every_line", move_x, falling_tops, falling_bottoms, 0},
    {"e_moves_every_line", move_e, rising_bottoms, rising_tops, 0},
    {"z_moves_every_line", move_z, rising_tops, rising_bottoms, 0},
    {"a_leaves_a_locked_board", move_a, locked, locked, 0},
    {"d_leaves_a_locked_board", move_d, locked, locked, 0},
    {"w_leaves_a_locked_board", move_w, locked, locked, 0},
    {"x_leaves_a_locked_board", move_x, locked, locked, 0},
    {"e_leaves_a_locked_board", move_e, locked, locked, 0},
    {"z_leaves_a_locked_board", move_z, locked, locked, 0},
};

// Names each instantiated case after its row of the table.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class HexMove : public ::testing::TestWithParam<hex_move_case> {};

// The score is added to, wrapping modulo 2^32; the form without a score moves the same way.
TEST_P(HexMove, MovesMergesAndScores) {
  const hex_move_case& c = GetParam();
  hex b = c.before;
  const int start = 100;
  int score = start;
  c.move.scored(b.r1, b.r2, b.r3, b.r4, b.r5, score);
  EXPECT_EQ(b, c.after);
  EXPECT_EQ(score,
            static_cast<int>(static_cast<unsigned>(start) + static_cast<unsigned>(c.gained)));

  hex plain = c.before;
  c.move.plain(plain.r1, plain.r2, plain.r3, plain.r4, plain.r5);
  EXPECT_EQ(plain, c.after);
}

INSTANTIATE_TEST_SUITE_P(Cases, HexMove, ::testing::ValuesIn(hex_move_cases),
                         case_name<hex_move_case>);

// ---------------------------------------------------------------------------------------------
// game_overh

struct hex_game_over_case {
  std::string name;
  hex board;
  bool over;
};

hex locked_but(int row, int index, int value) {
  hex b = locked;
  b.at(row, index) = value;
  return b;
}

// Rows 1 to 3 of the locked board over two empty rows: full rows with no equal neighbours, and
// every line of w and e already packed at its upper end, so only z and x can change it.
const hex upper_rows_only = {{8, 2, 4}, {2, 4, 8, 2}, {4, 8, 2, 4, 8}, {0, 0, 0, 0}, {0, 0, 0}};

TEST(HexUpperRowsBoard, OnlyTheDownwardMovesChangeIt) {
  const struct {
    const char* name;
    hex_move move;
    bool changes;
  } moves[] = {{"a", move_a, false}, {"d", move_d, false}, {"w", move_w, false},
               {"e", move_e, false}, {"z", move_z, true},  {"x", move_x, true}};
  for (const auto& m : moves) {
    hex b = upper_rows_only;
    m.move.plain(b.r1, b.r2, b.r3, b.r4, b.r5);
    EXPECT_EQ(b != upper_rows_only, m.changes) << m.name;
  }
}

const hex_game_over_case hex_game_over_cases[] = {
    {"locked_board", locked, true},
    {"empty_board", filled_hex(0), true},
    {"two_equal_tiles_in_row_1", tiles({{1, 0, 2}, {1, 1, 2}}), false},
    // a changes nothing here, but the other moves slide the tiles.
    {"tiles_that_only_some_moves_slide", tiles({{1, 0, 2}, {2, 0, 4}}), false},
    // Full boards with one equal pair, on a line of w and x only, or of e and z only.
    {"one_pair_on_a_falling_line", locked_but(1, 0, 4), false},
    {"one_pair_on_a_rising_line", locked_but(1, 2, 8), false},
    {"only_z_and_x_change_it", upper_rows_only, false},
};

class GameOverH : public ::testing::TestWithParam<hex_game_over_case> {};

TEST_P(GameOverH, TriesEveryMoveOnACopyAndLeavesTheCallersState) {
  const hex_game_over_case& c = GetParam();
  hex b = c.board;
  hex copy = filled_hex(0);
  tile_rules::copy_row(b.r1, b.r2, b.r3, b.r4, b.r5, copy.r1, copy.r2, copy.r3, copy.r4, copy.r5);
  int score = 36;
  EXPECT_EQ(tile_rules::game_overh(b.r1, b.r2, b.r3, b.r4, b.r5, score, copy.r1, copy.r2, copy.r3,
                                   copy.r4, copy.r5),
            c.over);
  EXPECT_EQ(tile_rules::game_overh(b.r1, b.r2, b.r3, b.r4, b.r5, copy.r1, copy.r2, copy.r3, copy.r4,
                                   copy.r5),
            c.over)
      << "form without a score";
  EXPECT_EQ(b, c.board);
  EXPECT_EQ(copy, c.board);
  EXPECT_EQ(score, 36);
}

INSTANTIATE_TEST_SUITE_P(Boards, GameOverH, ::testing::ValuesIn(hex_game_over_cases),
                         case_name<hex_game_over_case>);

}  // namespace
