// The hexagon engine against the rules library: every move on many random boards, in all six
// directions, gives the library's board and score gain exactly; the spawns it weighs are the
// library's draws; and its search finds the plain answer on positions made for it, the same
// answer every time.
#include "engine/hex_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/hex_tables.h"
#include "rules/tile_rules.h"

// Named, so that its helpers stay apart from other test files' when a batch compiles them together.
namespace quon::hex_engine_test {
namespace {

namespace hex = quon::engine::hex;
using hex::direction;
using hex::outcome;
using cells = std::array<int, hex::cell_count>;

// The library's five rows over the 19 cells in row order.
struct library_board {
  cells c{};

  int* row(int k) { return c.data() + hex::detail::row_first[k]; }
};

using library_move = void (*)(int*, int*, int*, int*, int*, int&);

// The library's move of each direction, in the order of hex::all_directions.
constexpr library_move library_moves[6] = {tile_rules::hcol_a, tile_rules::hcol_d,
                                           tile_rules::hcol_w, tile_rules::hcol_e,
                                           tile_rules::hcol_z, tile_rules::hcol_x};

cells library_result(const cells& start, int k, int& gain) {
  library_board b{start};
  gain = 0;
  library_moves[k](b.row(0), b.row(1), b.row(2), b.row(3), b.row(4), gain);
  return b.c;
}

hex::packed_board packed(const cells& c) {
  const hex::packing p = hex::pack(c.data());
  EXPECT_TRUE(p.representable);
  return p.board;
}

// Random boards of two kinds: exponents anywhere up to 2^20, and boards whose tiles lie within a
// few exponents of each other (up to 2^20), where equal neighbours and merges in a row are common.
cells random_board(std::mt19937& random) {
  cells c{};
  const bool narrow = random() % 2 == 0;
  const int top = 1 + static_cast<int>(random() % 20);
  for (int& cell : c) {
    int exponent = static_cast<int>(random() % 21);
    if (narrow) {
      exponent = random() % 4 == 0 ? 0 : std::max(1, top - static_cast<int>(random() % 3));
    }
    cell = exponent == 0 ? 0 : 1 << exponent;
  }
  return c;
}

TEST(HexEngineMove, MatchesTheLibraryOnRandomBoards) {
  std::mt19937 random(26);
  int merges = 0;
  for (int k = 0; k < 100000; ++k) {
    const cells start = random_board(random);
    const hex::packed_board board = packed(start);
    bool some_move_changes = false;
    for (int d = 0; d < 6; ++d) {
      int gain = 0;
      const cells expected = library_result(start, d, gain);
      some_move_changes = some_move_changes || expected != start;
      merges += gain != 0 ? 1 : 0;
      const hex::moved got = hex::move(board, hex::all_directions[d]);
      ASSERT_FALSE(got.beyond_range);
      cells moved{};
      hex::unpack(got.board, moved.data());
      ASSERT_EQ(moved, expected) << "direction " << hex::key_of(hex::all_directions[d])
                                 << " on board " << k;
      ASSERT_EQ(got.score_gain, static_cast<std::uint64_t>(gain))
          << "direction " << hex::key_of(hex::all_directions[d]) << " on board " << k;
    }
    library_board b{start};
    library_board unused{};
    ASSERT_EQ(
        hex::no_move_left(board),
        tile_rules::game_overh(b.row(0), b.row(1), b.row(2), b.row(3), b.row(4), unused.row(0),
                               unused.row(1), unused.row(2), unused.row(3), unused.row(4)))
        << "board " << k;
    ASSERT_EQ(hex::no_move_left(board), !some_move_changes) << "board " << k;
  }
  EXPECT_GT(merges, 100000);  // the boards did exercise the merge rule
}

TEST(HexEngineMove, PacksEveryPowerOfTwoUpTo2To30AndRefusesTheRest) {
  cells c{};
  for (int exponent = 1; exponent <= hex::highest_exponent; ++exponent) {
    c[static_cast<std::size_t>(exponent % hex::cell_count)] = 1 << exponent;
    const hex::packing p = hex::pack(c.data());
    ASSERT_TRUE(p.representable) << exponent;
    EXPECT_EQ(p.cell, -1);
    cells back{};
    hex::unpack(p.board, back.data());
    EXPECT_EQ(back, c);
  }
  for (const int refused : {1, 3, 6, -2, -(1 << 30), 0x7FFFFFFF, static_cast<int>(0x80000000U)}) {
    cells board{};
    board[4] = 2;
    board[7] = refused;
    board[12] = 5;
    const hex::packing p = hex::pack(board.data());
    EXPECT_FALSE(p.representable) << refused;
    EXPECT_EQ(p.cell, 7) << refused;
    hex::searcher searcher(10);
    for (const hex::decision& d : {searcher.decide(board.data(), 2), searcher.hint(board.data())}) {
      EXPECT_EQ(d.result, outcome::unrepresentable);
      EXPECT_EQ(d.cell, 7);
      EXPECT_EQ(d.depth, 0);  // nothing was searched
    }
  }
}

// An empty board has nothing to move; a lone tile, wherever it stands, always has a move.
TEST(HexEngineMove, AnEmptyBoardHasNoMoveALoneTileHasOne) {
  EXPECT_TRUE(hex::no_move_left(packed(cells{})));
  for (int k = 0; k < hex::cell_count; ++k) {
    cells lone{};
    lone[static_cast<std::size_t>(k)] = 2;
    EXPECT_FALSE(hex::no_move_left(packed(lone))) << "a 2 on cell " << k;
  }
}

// Two 2^30 tiles would make 2^31, which neither the library's int nor the packed board holds:
// the engine flags the move, which changes nothing and gains nothing, where two 2^29 tiles still
// merge exactly.
TEST(HexEngineMove, FlagsAMergeBeyond2To30) {
  cells c{};
  c[7] = 1 << 30;  // row 3
  c[9] = 1 << 30;
  c[16] = 1 << 29;  // row 5
  c[18] = 1 << 29;
  const hex::moved left = hex::move(packed(c), direction::a);
  EXPECT_TRUE(left.beyond_range);
  EXPECT_EQ(left.board, packed(c));
  EXPECT_EQ(left.score_gain, 0U);
  EXPECT_FALSE(hex::no_move_left(packed(c)));

  c[9] = 1 << 28;
  int gain = 0;
  const cells expected = library_result(c, 0, gain);
  const hex::moved got = hex::move(packed(c), direction::a);
  ASSERT_FALSE(got.beyond_range);
  cells moved{};
  hex::unpack(got.board, moved.data());
  EXPECT_EQ(moved, expected);
  EXPECT_EQ(moved[16], 1 << 30);
  EXPECT_EQ(got.score_gain, std::uint64_t{1} << 30);
}

// The check that guards the two line orders at build time refuses the slips it is there for: the
// rows left unturned, lines stepping to the wrong side, a cell taken twice, and two whole lines
// swapped (each row still a line, but the layout no longer a turn of the hexagon).
TEST(HexEngineMove, TheLineOrdersCheckRefusesASlip) {
  using hex::detail::falling_order;
  hex::detail::cell_order rows{};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    rows[k] = static_cast<std::uint8_t>(k);
  }
  hex::detail::cell_order twice = falling_order;
  twice[18] = twice[0];
  hex::detail::cell_order swapped = falling_order;
  std::swap_ranges(swapped.begin(), swapped.begin() + 3, swapped.end() - 3);
  EXPECT_FALSE(hex::detail::is_line_order(rows, 1));
  EXPECT_FALSE(hex::detail::is_line_order(falling_order, -1));
  EXPECT_FALSE(hex::detail::is_line_order(twice, 1));
  EXPECT_FALSE(hex::detail::is_line_order(swapped, 1));
}

// The search's value of a position just after a move, worked out the slow way from the library's
// own draws: a first value (4 one time in ten), a second (2 one time in ten), two tiles one time in
// ten when two cells or more are empty, on cells drawn independently (the second value overwriting
// the first on the same cell). Each board the spawn can leave counts with its chance, valued by its
// best move, and that move's board valued this way one move less deep, down to the evaluation. A
// path less likely than one in a thousand stands on the evaluation; so do two tiles on two cells
// where the likeliest of their boards (a 2 and a 4) is that unlikely, valued as the first tile's
// board plus what the second changes in the evaluation.
float slow_value_after_move(hex::packed_board b, int depth, float chance = 1.0F);

float slow_value_before_move(hex::packed_board b, int depth, float chance) {
  float best = hex::lost_value();
  for (const direction d : hex::all_directions) {
    const hex::moved m = hex::move(b, d);
    if (m.board != b) {
      best = std::max(best, slow_value_after_move(m.board, depth - 1, chance));
    }
  }
  return best;
}

hex::packed_board with_tile(hex::packed_board b, int cell, int value) {
  cells c{};
  hex::unpack(b, c.data());
  c[static_cast<std::size_t>(cell)] = value;
  return packed(c);
}

float slow_value_after_move(hex::packed_board b, int depth, float chance) {
  cells c{};
  hex::unpack(b, c.data());
  std::vector<int> empty;
  for (int k = 0; k < hex::cell_count; ++k) {
    if (c[static_cast<std::size_t>(k)] == 0) {
      empty.push_back(k);
    }
  }
  if (depth == 0 || chance < 1e-3F || empty.empty()) {
    return hex::evaluate(b);
  }
  const auto n = static_cast<float>(empty.size());
  const float each_pair = empty.size() >= 2 ? 0.1F / (n * n) : 0.0F;  // two given cells in turn
  const float alone = empty.size() >= 2 ? 0.9F / n : 1.0F;            // one tile on a given cell
  // A cell with one new tile: drawn alone, or drawn twice and left with the second value.
  const float two = alone * 0.9F + each_pair * 0.1F;
  const float four = alone * 0.1F + each_pair * 0.9F;
  float sum = 0.0F;
  float first = 0.0F;
  float second = 0.0F;
  for (const int k : empty) {
    const float with_two = slow_value_before_move(with_tile(b, k, 2), depth, chance * two);
    const float with_four = slow_value_before_move(with_tile(b, k, 4), depth, chance * four);
    sum += two * with_two + four * with_four;
    first += 0.9F * with_two + 0.1F * with_four;
    second += 0.1F * (hex::evaluate(with_tile(b, k, 2)) - hex::evaluate(b)) +
              0.9F * (hex::evaluate(with_tile(b, k, 4)) - hex::evaluate(b));
  }
  if (empty.size() < 2) {
    return sum;
  }
  if (chance * each_pair * 0.82F < 1e-3F) {
    return sum + each_pair * (n - 1.0F) * (first + second);
  }
  for (std::size_t i = 0; i < empty.size(); ++i) {
    for (std::size_t j = i + 1; j < empty.size(); ++j) {
      // Two 2s or two 4s either way round; a 2 and a 4 as drawn, or the other way round.
      const struct {
        int at_i;
        int at_j;
        float chance;
      } pairs[] = {{2, 2, 2.0F * each_pair * 0.09F},
                   {4, 4, 2.0F * each_pair * 0.09F},
                   {2, 4, each_pair * 0.82F},
                   {4, 2, each_pair * 0.82F}};
      for (const auto& pair : pairs) {
        const hex::packed_board both =
            with_tile(with_tile(b, empty[i], pair.at_i), empty[j], pair.at_j);
        sum += pair.chance * slow_value_before_move(both, depth, chance * pair.chance);
      }
    }
  }
  return sum;
}

TEST(HexEngineSearch, WeighsTheSpawnsAsTheLibraryDrawsThem) {
  // One, two, three, five, seven and twelve empty cells, with merges that a 2 or a 4 landing
  // there would open; one has cell 11 empty, the last that the packed board holds in its first
  // word. Each to a depth at which the slow way is still quick; from depth 2 the cut-offs act,
  // and with twelve empty cells two tiles are valued by the first alone at once.
  const struct {
    cells b;
    int deepest;
  } boards[] = {{{2, 4, 8, 16, 32, 64, 128, 4, 8, 16, 32, 64, 0, 2, 4, 8, 256, 512, 1024}, 3},
                {{2, 4, 8, 16, 32, 64, 128, 4, 8, 16, 32, 64, 0, 2, 4, 8, 256, 0, 1024}, 3},
                {{2, 0, 8, 16, 32, 64, 128, 4, 8, 0, 32, 64, 0, 2, 4, 8, 256, 512, 1024}, 2},
                {{0, 4, 8, 16, 0, 64, 128, 4, 8, 0, 2, 64, 0, 2, 4, 8, 256, 0, 1024}, 2},
                {{2, 4, 8, 16, 32, 64, 128, 4, 8, 16, 32, 0, 2, 2, 4, 8, 256, 512, 1024}, 3},
                {{0, 2, 0, 16, 0, 4, 128, 0, 8, 0, 2, 64, 0, 2, 4, 8, 256, 0, 1024}, 2},
                {{0, 2, 0, 0, 0, 4, 0, 0, 8, 0, 0, 64, 0, 2, 0, 0, 0, 0, 16}, 2}};
  // The table's size changes how much is searched again, never a value: the smallest one has
  // boards of one search meet in its entries.
  for (const int table_bits : {8, 12}) {
    hex::searcher searcher(table_bits);
    for (const auto& [b, deepest] : boards) {
      // Deepest first: what a deeper search stored is no value of a shallower one.
      for (int depth = deepest; depth >= 0; --depth) {
        const float expected = slow_value_after_move(packed(b), depth);
        EXPECT_NEAR(searcher.value_after_move(packed(b), depth), expected,
                    1e-5F * std::abs(expected))
            << "depth " << depth << ", table of 2^" << table_bits;
      }
    }
  }
  // A board without an empty cell has no spawn to weigh: its evaluation, at any depth.
  const cells full = {2, 4, 8, 16, 32, 64, 128, 4, 8, 16, 32, 64, 2, 2, 4, 8, 256, 512, 1024};
  hex::searcher searcher(8);
  EXPECT_EQ(searcher.value_after_move(packed(full), 2), hex::evaluate(packed(full)));
}

// Rows 1 to 5 as the game shows them.
cells board_of(std::array<int, 3> r1, std::array<int, 4> r2, std::array<int, 5> r3,
               std::array<int, 4> r4, std::array<int, 3> r5) {
  cells c{};
  auto* at = c.begin();
  at = std::copy(r1.begin(), r1.end(), at);
  at = std::copy(r2.begin(), r2.end(), at);
  at = std::copy(r3.begin(), r3.end(), at);
  at = std::copy(r4.begin(), r4.end(), at);
  std::copy(r5.begin(), r5.end(), at);
  return c;
}

TEST(HexEngineSearch, KeepsTheLargestTileInItsCorner) {
  // The 4096 sits in the top left corner. Left merges the two 64s and leaves it there; right and
  // down-right slide it out of the corner; up-left, up-right and down-left change nothing.
  const cells b =
      board_of({4096, 2048, 0}, {64, 64, 0, 0}, {16, 32, 0, 0, 0}, {8, 0, 0, 0}, {0, 0, 0});
  for (const direction d : hex::all_directions) {
    const hex::moved m = hex::move(packed(b), d);
    cells after{};
    hex::unpack(m.board, after.data());
    // The premise: left changes the board, every other move that does loses the corner.
    if (d == direction::a) {
      EXPECT_NE(m.board, packed(b));
      EXPECT_EQ(after[0], 4096);
    } else if (m.board != packed(b)) {
      EXPECT_NE(after[0], 4096) << hex::key_of(d);
    }
  }
  hex::searcher searcher(16);
  for (int depth = 1; depth <= 3; ++depth) {
    const hex::decision d = searcher.decide(b.data(), depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_EQ(d.best, direction::a) << "depth " << depth;
  }
}

// Every spawn on b's empty cells (one empty cell takes one tile): whether it leaves a move.
std::vector<bool> moves_after_each_spawn(const cells& b) {
  std::vector<bool> alive;
  for (std::size_t k = 0; k < b.size(); ++k) {
    for (const int tile : {2, 4}) {
      if (b[k] == 0) {
        cells spawned = b;
        spawned[k] = tile;
        alive.push_back(!hex::no_move_left(packed(spawned)));
      }
    }
  }
  return alive;
}

TEST(HexEngineSearch, PlaysTheMergeThatSavesAFullBoard) {
  // A full board whose one merge is the two 64s of the top row. Left leaves the empty cell in the
  // top right corner among a 128, a 256 and a 512, where any spawn locks the board; right leaves
  // it in the top left corner beside the 2 and the 4, where a spawned 2 or 4 can merge.
  const cells b =
      board_of({2, 64, 64}, {4, 8, 256, 512}, {8, 16, 32, 8, 16}, {32, 8, 16, 32}, {16, 32, 8});
  for (const direction d : hex::all_directions) {
    const hex::moved m = hex::move(packed(b), d);
    EXPECT_EQ(m.board != packed(b), d == direction::a || d == direction::d) << hex::key_of(d);
  }
  cells left{};
  cells right{};
  hex::unpack(hex::move(packed(b), direction::a).board, left.data());
  hex::unpack(hex::move(packed(b), direction::d).board, right.data());
  EXPECT_EQ(moves_after_each_spawn(left), std::vector<bool>({false, false}));
  EXPECT_EQ(moves_after_each_spawn(right), std::vector<bool>({true, true}));

  hex::searcher searcher(16);
  for (int depth = 2; depth <= 4; ++depth) {
    const hex::decision d = searcher.decide(b.data(), depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_EQ(d.best, direction::d) << "depth " << depth;
  }
}

TEST(HexEngineSearch, NoMoveOnAStuckBoard) {
  const cells stuck =
      board_of({2, 4, 2}, {8, 16, 8, 16}, {2, 4, 2, 4, 2}, {8, 16, 8, 16}, {2, 4, 2});
  ASSERT_TRUE(hex::no_move_left(packed(stuck)));
  hex::searcher searcher(12);
  EXPECT_EQ(searcher.decide(stuck.data(), 3).result, outcome::no_move);
  EXPECT_EQ(searcher.decide(stuck.data()).result, outcome::no_move);
  EXPECT_EQ(searcher.hint(stuck.data(), std::chrono::milliseconds(20)).result, outcome::no_move);
}

// The default depth follows the empty cells: two moves deep with 12 or more, four with 2 or
// fewer, three between; each row's neighbour across a threshold gets the other depth.
TEST(HexEngineSearch, DefaultDepthFollowsTheEmptyCells) {
  struct depth_case {
    int empty;
    int depth;
  };
  const depth_case cases[] = {{19, 2}, {12, 2}, {11, 3}, {3, 3}, {2, 4}, {0, 4}};
  for (const depth_case& c : cases) {
    cells b{};
    for (int k = c.empty; k < hex::cell_count; ++k) {
      b[static_cast<std::size_t>(k)] = 2 << (k % 5);
    }
    EXPECT_EQ(hex::depth_for(packed(b)), c.depth) << c.empty << " empty";
  }
}

TEST(HexEngineSearch, SameBoardAndDepthSameAnswerWhateverCameBefore) {
  const cells mid_game =
      board_of({2, 0, 4}, {8, 0, 16, 2}, {4, 32, 64, 2, 0}, {128, 256, 8, 4}, {0, 2, 0});
  const cells other = board_of({0, 2, 0}, {0, 0, 0, 4}, {0, 0, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, 0});
  hex::searcher searcher(16);
  const hex::decision first = searcher.decide(mid_game.data(), 3);
  static_cast<void>(searcher.decide(other.data(), 4));
  static_cast<void>(searcher.hint(other.data(), std::chrono::milliseconds(5)));
  const hex::decision again = searcher.decide(mid_game.data(), 3);
  EXPECT_EQ(first.result, outcome::move);
  EXPECT_EQ(again.best, first.best);
  EXPECT_EQ(again.positions, first.positions);
  hex::searcher fresh(16);
  EXPECT_EQ(fresh.decide(mid_game.data(), 3).positions, first.positions);
  EXPECT_EQ(fresh.decide(mid_game.data()).best, searcher.decide(mid_game.data()).best);
  // Nor does a deeper search of the same board change a shallower one, or a hint given time
  // for every depth it may search.
  EXPECT_EQ(searcher.decide(mid_game.data(), 2).positions,
            hex::searcher(16).decide(mid_game.data(), 2).positions);
  const hex::decision hinted = searcher.hint(mid_game.data(), std::chrono::seconds(10), 2);
  EXPECT_EQ(hinted.depth, 2);
  EXPECT_EQ(hinted.positions,
            hex::searcher(16).hint(mid_game.data(), std::chrono::seconds(10), 2).positions);
  // The count of a fixed search: one that finds less in its table than it stored, or evaluates
  // more than it must, changes it (as a faster search would, which writes it anew).
  EXPECT_EQ(first.positions, 41646U);
  // So is that of a crowded board, with one empty cell where a spawn places one tile only.
  const cells one_empty =
      board_of({16, 0, 16}, {32, 64, 2, 64}, {2, 16, 2, 32, 16}, {64, 8, 16, 32}, {2, 4, 8});
  EXPECT_EQ(fresh.decide(one_empty.data(), 3).positions, 5080U);
  // The same after 2^24 searches, when the table's generations run out and it starts again,
  // cleared: what the first decision stored matches nothing then. Values at depth 0, the cheapest
  // searches there are, get there in a fraction of a second.
  hex::searcher wrapped(8);
  const hex::decision before_wrap = wrapped.decide(mid_game.data(), 3);
  const hex::packed_board packed = hex::pack(mid_game.data()).board;
  for (int k = 2; k < 1 << 24; ++k) {
    wrapped.value_after_move(packed, 0);
  }
  EXPECT_EQ(wrapped.decide(mid_game.data(), 3).positions, before_wrap.positions);
}

// At depth 1 each move's board is evaluated once (a lone tile in the middle has six moves, all
// alike by the board's symmetry), and of equal values the earlier direction is played. A depth
// out of range is taken as the nearest; a board the engine cannot hold evaluates nothing.
TEST(HexEngineSearch, ADepthOneDecisionEvaluatesEachMoveOnce) {
  cells middle{};
  middle[9] = 2;
  hex::searcher searcher(12);
  const hex::decision d = searcher.decide(middle.data(), 1);
  EXPECT_EQ(d.best, direction::a);
  EXPECT_EQ(d.positions, 6U);
  const hex::decision shallower = searcher.decide(middle.data(), 0);
  EXPECT_EQ(shallower.depth, 1);
  EXPECT_EQ(shallower.positions, 6U);
  // A hint that may look no deeper is the same search.
  EXPECT_EQ(searcher.hint(middle.data(), std::chrono::seconds(10), 1).positions, 6U);
  middle[0] = 3;
  EXPECT_EQ(searcher.decide(middle.data(), 1).positions, 0U);
}

// A game replayed from a seed must see the same draws whether or not the engine thought between
// them.
TEST(HexEngineSearch, LeavesTheGamesRandomDrawsAlone) {
  const cells b =
      board_of({2, 0, 4}, {8, 0, 16, 2}, {4, 32, 64, 2, 0}, {128, 256, 8, 4}, {0, 2, 0});
  hex::searcher searcher(12);
  std::srand(5);
  const int undisturbed = std::rand();
  std::srand(5);
  static_cast<void>(searcher.decide(b.data(), 3));
  static_cast<void>(searcher.hint(b.data(), std::chrono::milliseconds(5)));
  EXPECT_EQ(std::rand(), undisturbed);
}

TEST(HexEngineSearch, HintAnswersWithAMove) {
  const cells b =
      board_of({2, 0, 4}, {8, 0, 16, 2}, {4, 32, 64, 2, 0}, {128, 256, 8, 4}, {0, 2, 0});
  hex::searcher searcher(16);
  const hex::decision d = searcher.hint(b.data(), std::chrono::milliseconds(30));
  EXPECT_EQ(d.result, outcome::move);
  EXPECT_GE(d.depth, 1);
  // A budget too small for anything still answers with the depth-1 move.
  const hex::decision rushed = searcher.hint(b.data(), std::chrono::milliseconds(0));
  EXPECT_EQ(rushed.result, outcome::move);
  EXPECT_EQ(rushed.depth, 1);
  EXPECT_EQ(rushed.best, searcher.decide(b.data(), 1).best);
}

// The evaluation's figures on boards that reach each of its terms: room, equal neighbours, the
// order of a line (rising, falling or both) and the tiles' mass, in all three directions. They
// follow from the weights that play chose (hex_evaluation.cpp): a change of a weight or a term
// changes them, and is measured with quon_hex_strength before they are written anew.
TEST(HexEngineEvaluation, FiguresOfBoardsThatReachEveryTerm) {
  struct figure {
    const char* name;
    cells b;
    float value;
  };
  const figure figures[] = {
      {"empty", {}, 19950.0F},
      {"a 2 in the middle",
       board_of({0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}), 18786.0F},
      {"equal neighbours",
       board_of({2, 2, 0}, {0, 4, 4, 0}, {0, 0, 0, 0, 8}, {0, 0, 0, 8}, {0, 0, 0}), 9974.2031F},
      {"rising and falling rows",
       board_of({2, 4, 8}, {16, 8, 4, 2}, {0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}), -4807.7964F},
      {"up and down", board_of({4, 2, 8}, {2, 0, 4, 0}, {0, 4, 0, 4, 0}, {0, 0, 0, 0}, {0, 0, 0}),
       7093.5151F},
      {"mid-game",
       board_of({2, 0, 4}, {8, 0, 16, 2}, {4, 32, 64, 2, 0}, {128, 256, 8, 4}, {0, 2, 1024}),
       -613203.88F},
  };
  for (const figure& f : figures) {
    EXPECT_FLOAT_EQ(hex::evaluate(packed(f.b)), f.value) << f.name;
  }
}

// The evaluation is the same from every side of the hexagon, which is what lets the search carry
// on from a turned layout after w, x, e and z.
TEST(HexEngineEvaluation, SameForEveryRotationAndReflection) {
  const cells b =
      board_of({2, 0, 4}, {8, 0, 16, 2}, {4, 32, 64, 2, 0}, {128, 256, 8, 4}, {0, 2, 1024});
  const hex::packed_board board = packed(b);
  cells mirrored{};
  for (int row = 0; row < 5; ++row) {
    const int first = hex::detail::row_first[row];
    const int last = hex::detail::row_first[row + 1] - 1;
    for (int k = first; k <= last; ++k) {
      mirrored[static_cast<std::size_t>(k)] = b[static_cast<std::size_t>(first + last - k)];
    }
  }
  const float expected = hex::evaluate(board);
  const float close = 1e-6F * std::abs(expected);  // the same lines, added in another order
  for (const hex::packed_board seen : {board, packed(mirrored)}) {
    hex::packed_board turned = seen;
    for (int k = 0; k < 6; ++k) {
      EXPECT_NEAR(hex::evaluate(turned), expected, close);
      EXPECT_NEAR(hex::evaluate(hex::detail::gather<hex::detail::rising_order>(turned)), expected,
                  close);
      turned = hex::detail::gather<hex::detail::falling_order>(turned);
    }
  }
}

}  // namespace
}  // namespace quon::hex_engine_test
