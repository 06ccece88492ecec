// The engine's packed board against the rules library: every move on many random boards, in all
// four directions, gives the library's board and score gain exactly; boards and moves it cannot
// hold exactly are refused or flagged, never guessed at.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

#include "engine/engine.h"
#include "engine/tables.h"
#include "rules/tile_rules.h"

namespace {

namespace engine = quon::engine;
using board = int[4][4];

// Pairs a direction with the library's two steps for it. A whole library move is slide followed by
// merge on the same board, with the points going into the int reference.
struct library_move {
  const char* name;
  engine::direction d;
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

const library_move library_moves[] = {
    {"left", engine::direction::left, tile_rules::collapse_l, tile_rules::merge_l},
    {"right", engine::direction::right, tile_rules::collapse_r, tile_rules::merge_r},
    {"up", engine::direction::up, tile_rules::collapse_u, tile_rules::merge_u},
    {"down", engine::direction::down, tile_rules::collapse_d, tile_rules::merge_d}};

// Testing for this one value is enough: the random boards stop at 32768 and one move can at most
// double a tile, so 65536 appears exactly when two 32768s merged.
bool holds_65536(const board& b) {
  for (const auto& row : b) {
    for (const int cell : row) {
      if (cell == 65536) {
        return true;
      }
    }
  }
  return false;
}

// Random boards of every kind: exponents over the whole range, and boards whose tiles lie within
// a few exponents of each other (up to 32768), where equal neighbours and chains of merges are
// common.
void random_board(std::mt19937& random, board& b) {
  const bool narrow = random() % 2 == 0;
  const int top = 1 + static_cast<int>(random() % 15);
  for (auto& row : b) {
    for (int& cell : row) {
      int exponent = static_cast<int>(random() % 16);
      if (narrow) {
        // One cell in four stays empty; the rest take top, top - 1 or top - 2. With top 15 that
        // gives 32768, 16384 or 8192. The floor of 1 keeps a low top from adding gaps: with top 1
        // every tile is a 2. The cast keeps the subtraction signed.
        exponent = random() % 4 == 0 ? 0 : std::max(1, top - static_cast<int>(random() % 3));
      }
      // Exponent 0 means an empty cell, so it must not reach the shift: 1 << 0 would be a tile of
      // 1, which pack refuses.
      cell = exponent == 0 ? 0 : 1 << exponent;
    }
  }
}

TEST(EngineMove, MatchesTheLibraryOnRandomBoards) {
  // The fixed seed gives the same boards on every run, so the board number in a failure message is
  // enough to find the board again.
  std::mt19937 random(11);
  int beyond = 0;
  for (int k = 0; k < 100000; ++k) {
    board start;
    random_board(random, start);
    const engine::packing packed = engine::pack(start);
    ASSERT_TRUE(packed.representable);
    bool library_moves_something = false;
    for (const library_move& m : library_moves) {
      board expected;
      tile_rules::copy_board(start, expected);
      // Starts at zero for each direction, so that after the merge it holds this move's gain
      // alone.
      int score = 0;
      m.slide(expected);
      m.merge(expected, score);
      // check_array is true when the boards differ. This has to come before the beyond-range case
      // leaves the loop body: merging two 32768s is still a move, and no_move_left is held to that
      // below.
      library_moves_something = library_moves_something || tile_rules::check_array(start, expected);

      const engine::moved got = engine::move(packed.board, m.d);
      // A packed cell has four bits for the exponent, so 15 (32768) is the largest and 65536 would
      // need 16. There is no exact board to compare, and the flag is all that is checked.
      if (holds_65536(expected)) {
        ASSERT_TRUE(got.beyond_range()) << m.name << " on board " << k;
        ++beyond;
        continue;
      }
      ASSERT_FALSE(got.beyond_range()) << m.name << " on board " << k;
      board moved;
      engine::unpack(got.board, moved);
      ASSERT_FALSE(tile_rules::check_array(moved, expected)) << m.name << " on board " << k;
      ASSERT_EQ(got.score_gain, static_cast<std::uint32_t>(score)) << m.name;
      // The search moves columns as rows of the transposed board.
      if (m.d == engine::direction::up || m.d == engine::direction::down) {
        // Transposing turns each column into a row with its top cell leftmost, so up becomes left
        // and down becomes right. The result has to be transposed back before it is compared.
        const engine::moved as_rows = engine::move(
            engine::detail::transpose(packed.board),
            m.d == engine::direction::up ? engine::direction::left : engine::direction::right);
        ASSERT_EQ(engine::detail::transpose(as_rows.board), got.board);
        ASSERT_EQ(as_rows.score_gain, got.score_gain);
      }
    }
    ASSERT_EQ(engine::no_move_left(packed.board), !library_moves_something) << "board " << k;
  }
  // Counts moves, not boards: a mergeable pair in a row adds two, one for left and one for right.
  // Without this check the beyond-range branch could go unused and the test would still pass.
  EXPECT_GT(beyond, 100) << "the boards should reach two 32768 tiles side by side now and then";
}

// Full boards are where no_move_left answers true, and the empty board; random boards rarely are
// either.
TEST(EngineMove, NoMoveLeftOnFullAndEmptyBoards) {
  EXPECT_TRUE(engine::no_move_left(0));
  const board stuck = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  const board one_pair_across = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 8, 8}};
  const board one_pair_along = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 8}, {4, 2, 4, 8}};
  // The merged tile would not fit in a packed board, but the pair still counts as a move.
  const board only_32768s = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 32768, 32768}};
  EXPECT_TRUE(engine::no_move_left(engine::pack(stuck).board));
  EXPECT_FALSE(engine::no_move_left(engine::pack(one_pair_across).board));
  EXPECT_FALSE(engine::no_move_left(engine::pack(one_pair_along).board));
  EXPECT_FALSE(engine::no_move_left(engine::pack(only_32768s).board));
}

TEST(EngineMove, TwoTiles32768MergeBeyondRangeInEveryDirection) {
  const board across = {{32768, 32768, 0, 0}, {}, {}, {}};
  const board along = {{0, 0, 0, 32768}, {0, 0, 0, 32768}, {}, {}};
  const engine::packed_board a = engine::pack(across).board;
  const engine::packed_board b = engine::pack(along).board;
  EXPECT_TRUE(engine::move_left(a).beyond_range());
  EXPECT_TRUE(engine::move_right(a).beyond_range());
  // The two tiles stand in different columns here, so moving up merges nothing: the flag belongs
  // to the move, not to the board's having two 32768s.
  EXPECT_FALSE(engine::move_up(a).beyond_range());
  EXPECT_TRUE(engine::move_up(b).beyond_range());
  EXPECT_TRUE(engine::move_down(b).beyond_range());
  EXPECT_FALSE(engine::move_left(b).beyond_range());
  // Next to it, the largest merge the board can hold is exact.
  const board two_16384 = {{16384, 16384, 16384, 16384}, {}, {}, {}};
  const engine::moved m = engine::move_left(engine::pack(two_16384).board);
  ASSERT_FALSE(m.beyond_range());
  // Two merges of 32768 points each. The gain alone is already past what 16 bits can hold.
  EXPECT_EQ(m.score_gain, 65536U);
  board after;
  engine::unpack(m.board, after);
  EXPECT_EQ(after[0][0], 32768);
  // The two new 32768s end up side by side but do not merge again within the same move, which is
  // why the move stays in range.
  EXPECT_EQ(after[0][1], 32768);
  EXPECT_EQ(after[0][2], 0);
}

TEST(EnginePack, RoundTripsEveryTileItCanHold) {
  board b = {};
  for (int k = 0; k < 16; ++k) {
    // Cell k gets exponent k, so each of the sixteen cell values appears once and in a place of
    // its own; a swapped or misplaced cell would show.
    b[k / 4][k % 4] = k == 0 ? 0 : 1 << k;
  }
  const engine::packing p = engine::pack(b);
  ASSERT_TRUE(p.representable);
  // A row past the board's four, which unpack must leave alone.
  int back[5][4] = {{}, {}, {}, {}, {-1, -1, -1, -1}};
  engine::unpack(p.board, back);
  EXPECT_FALSE(tile_rules::check_array(back, b));
  for (const int past : back[4]) {
    EXPECT_EQ(past, -1);
  }
}

TEST(EnginePack, RefusesTilesItCannotHoldAndSaysWhere) {
  const struct {
    int value;
    int row;
    int column;
  } refused[] = {{3, 0, 0}, {1, 1, 2},       {-2, 3, 3},      {-4, 2, 1},     {65536, 0, 3},
                 {6, 3, 0}, {INT_MIN, 1, 1}, {INT_MAX, 2, 2}, {1 << 30, 0, 1}};
  engine::searcher searcher(10);
  for (const auto& c : refused) {
    // Every tile here can be packed, so the value put in next is the sole reason for refusal and
    // its cell the only right answer.
    board b = {{2, 4, 0, 0}, {0, 8, 0, 0}, {0, 0, 16, 0}, {0, 0, 0, 32768}};
    b[c.row][c.column] = c.value;
    const engine::packing p = engine::pack(b);
    EXPECT_FALSE(p.representable) << c.value;
    EXPECT_EQ(p.row, c.row) << c.value;
    EXPECT_EQ(p.column, c.column) << c.value;
    // Depth 2 is asked for, yet the decision must report depth 0: the refusal comes before any
    // search.
    const engine::decision d = searcher.decide(b, 2);
    EXPECT_EQ(d.result, engine::outcome::unrepresentable) << c.value;
    EXPECT_EQ(d.row, c.row);
    EXPECT_EQ(d.column, c.column);
    EXPECT_EQ(d.depth, 0) << "nothing was searched";
    EXPECT_EQ(d.positions, 0U) << "nothing was searched";
    EXPECT_EQ(searcher.hint(b, std::chrono::milliseconds(10)).result,
              engine::outcome::unrepresentable);
  }
}

}  // namespace
