// The players of the square boards of sides 3 and 5 to 8 and of the quadrant board against the
// rules: every move on many random boards gives the sized rules' board and gain (the quadrant:
// the library's left_move ... down_move), merges beyond what a cell holds are flagged, boards they
// cannot hold are refused at their first such cell, and their decisions are legal moves, the same
// every time, "no move" exactly on a board the rules call over.
#include "engine/grid_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "game/sized_rules.h"
#include "rules/tile_rules.h"

// Named, so that its helpers stay apart from other test files' when a batch compiles them together.
namespace quon::grid_engine_test {
namespace {

namespace grid = quon::engine::grid;
namespace sized = quon::game::sized;
using cells = std::vector<int>;

int exponent_of(int tile) {
  int e = 0;
  while (tile > 1) {
    tile /= 2;
    ++e;
  }
  return e;
}

// Random boards of two kinds: exponents anywhere up to the largest the player holds, and boards
// whose tiles lie within a few exponents of each other, where merges in a row are common.
cells random_board(std::mt19937& random, grid::board b, int top_exponent) {
  cells c(static_cast<std::size_t>(grid::cell_count(b)));
  const bool narrow = random() % 2 == 0;
  const int top = 1 + static_cast<int>(random() % static_cast<unsigned>(top_exponent));
  for (int& cell : c) {
    int e = static_cast<int>(random() % static_cast<unsigned>(top_exponent + 1));
    if (narrow) {
      e = random() % 4 == 0 ? 0 : std::max(1, top - static_cast<int>(random() % 3));
    }
    cell = e == 0 ? 0 : 1 << e;
  }
  return c;
}

// The rules' move: the game core's sized rules, or the library's quadrant moves.
cells rules_move(grid::board b, const cells& start, int d, int& gain) {
  cells moved = start;
  gain = 0;
  if (b != grid::board::quadrant) {
    sized::move(grid::side_of(b), moved, d, gain);
    return moved;
  }
  using quadrant_move = void (*)(int(*)[4], int&);
  constexpr quadrant_move moves[4] = {tile_rules::left_move, tile_rules::right_move,
                                      tile_rules::up_move, tile_rules::down_move};
  int board[4][4];
  for (std::size_t k = 0; k < 16; ++k) {
    board[k / 4][k % 4] = start[k];
  }
  moves[d](board, gain);
  for (std::size_t k = 0; k < 16; ++k) {
    moved[k] = board[k / 4][k % 4];
  }
  return moved;
}

bool rules_over(grid::board b, const cells& c) {
  for (int d = 0; d < 4; ++d) {
    int gain = 0;
    if (rules_move(b, c, d, gain) != c) {
      return false;
    }
  }
  return true;
}

// Below the largest tile, so that no merge goes past what a cell holds; the squares' random boards
// reach the 2^20 cap, where the rules keep two tiles apart.
int top_exponent(grid::board b) { return std::min(exponent_of(grid::largest_tile(b)) - 1, 20); }

TEST(GridEngineMove, MatchesTheRulesOnRandomBoards) {
  std::mt19937 random(33);
  for (const grid::board b : grid::all_boards) {
    SCOPED_TRACE(grid::side_of(b));
    int merges = 0;
    for (int k = 0; k < 5000; ++k) {
      const cells start = random_board(random, b, top_exponent(b));
      for (int d = 0; d < 4; ++d) {
        int gain = 0;
        const cells expected = rules_move(b, start, d, gain);
        // One cell past the board's, which the move must leave alone.
        cells after(start.size() + 1, -1);
        const grid::moved m = grid::move(b, start, grid::all_directions[d],
                                         std::span<int>(after).first(start.size()));
        ASSERT_EQ(after.back(), -1);
        after.pop_back();
        ASSERT_FALSE(m.beyond_range);
        ASSERT_EQ(after, expected) << "direction " << d << " on board " << k;
        ASSERT_EQ(m.score_gain, static_cast<std::uint64_t>(gain))
            << "direction " << d << " on board " << k;
        ASSERT_EQ(m.result, expected == start ? grid::outcome::no_move : grid::outcome::move);
        merges += gain != 0 ? 1 : 0;
      }
    }
    EXPECT_GT(merges, 5000);  // the boards did exercise the merge rule
  }
}

// Two tiles of the largest a cell holds would make one it cannot hold: the move is flagged and
// leaves the cells as they were, and a decision takes it (nothing better can happen in a game).
TEST(GridEngineMove, FlagsAMergeBeyondTheLargestTile) {
  for (const grid::board b : {grid::board::square_3, grid::board::quadrant}) {
    SCOPED_TRACE(grid::side_of(b));
    cells c(static_cast<std::size_t>(grid::cell_count(b)));
    c[0] = grid::largest_tile(b);
    c[1] = grid::largest_tile(b);
    c[2] = 2;
    cells after(c.size());
    const grid::moved m = grid::move(b, c, grid::direction::left, after);
    EXPECT_TRUE(m.beyond_range);
    EXPECT_EQ(after, c);
    EXPECT_EQ(m.score_gain, 0U);
    grid::searcher searcher(b, 10);
    const grid::decision d = searcher.decide(c, 2);
    ASSERT_EQ(d.result, grid::outcome::move);
    EXPECT_TRUE(d.best == grid::direction::left || d.best == grid::direction::right);
  }
  // Deeper in the search, no move after such a merge is searched: here a move leaves the two in a
  // row on some paths, and a search that went on past the merge left counted 222.
  const int largest = grid::largest_tile(grid::board::square_3);
  const cells apart = {0, 0, 0, 8, largest, 0, largest, 0, 0};
  EXPECT_EQ(grid::searcher(grid::board::square_3, 10).decide(apart, 3).positions, 192U);
}

TEST(GridEngineMove, RefusesBoardsItCannotHoldAtTheirFirstSuchCell) {
  for (const grid::board b : grid::all_boards) {
    SCOPED_TRACE(grid::side_of(b));
    const auto count = static_cast<std::size_t>(grid::cell_count(b));
    std::vector<int> refused_tiles = {1, 3, 6, -2, INT_MIN, INT_MAX};
    if (grid::largest_tile(b) < (1 << 30)) {
      refused_tiles.push_back(2 * grid::largest_tile(b));
    }
    for (const int refused : refused_tiles) {
      cells c(count);
      c[2] = 2;
      c[5] = refused;
      c[7] = 5;
      cells after(count);
      const grid::moved m = grid::move(b, c, grid::direction::up, after);
      EXPECT_EQ(m.result, grid::outcome::unrepresentable) << refused;
      EXPECT_EQ(m.cell, 5) << refused;
      EXPECT_EQ(m.score_gain, 0U) << refused;
      grid::searcher searcher(b, 8);
      for (const grid::decision& d :
           {searcher.decide(c, 2), searcher.decide(c), searcher.hint(c)}) {
        EXPECT_EQ(d.result, grid::outcome::unrepresentable) << refused;
        EXPECT_EQ(d.cell, 5) << refused;
        EXPECT_EQ(d.positions, 0U) << refused;
        EXPECT_EQ(d.depth, 0) << refused;
      }
    }
    grid::searcher searcher(b, 8);
    const cells too_few(count - 1);
    EXPECT_EQ(searcher.decide(too_few).result, grid::outcome::unrepresentable);
    EXPECT_EQ(searcher.decide(too_few).cell, -1);
    // So is a move of a sound board into cells of another count.
    cells sound(count);
    sound[0] = 2;
    cells short_after(count - 1);
    const grid::moved m = grid::move(b, sound, grid::direction::right, short_after);
    EXPECT_EQ(m.result, grid::outcome::unrepresentable);
    EXPECT_EQ(m.cell, -1);
    EXPECT_EQ(m.score_gain, 0U);
  }
}

// Positions from play: random boards moved and spawned on by the rules, so that they look like
// games (runs of tiles, empty cells) rather than noise.
std::vector<cells> played_positions(grid::board b, int count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<cells> found;
  cells c(static_cast<std::size_t>(grid::cell_count(b)));
  while (static_cast<int>(found.size()) < count) {
    int gain = 0;
    const cells moved = rules_move(b, c, static_cast<int>(random() % 4), gain);
    if (moved == c && !rules_over(b, c)) {
      continue;
    }
    c = rules_over(b, c) ? cells(c.size()) : moved;
    std::vector<std::size_t> empty;
    for (std::size_t k = 0; k < c.size(); ++k) {
      if (c[k] == 0) {
        empty.push_back(k);
      }
    }
    c[empty[random() % empty.size()]] = random() % 10 == 0 ? 4 : 2;
    found.push_back(c);
  }
  return found;
}

// Decisions are moves that change the board, "no move" exactly when the rules have none, and the
// same for the same board and depth whatever was searched before.
TEST(GridEngineSearch, DecidesLegalMovesTheSameEveryTime) {
  for (const grid::board b : grid::all_boards) {
    SCOPED_TRACE(grid::side_of(b));
    grid::searcher searcher(b, 14);
    grid::searcher other(b, 14);
    const std::vector<cells> positions = played_positions(b, 5, 7);
    std::vector<grid::decision> first;
    for (const cells& c : positions) {
      const grid::decision shallow = searcher.decide(c, 2);
      const grid::decision chosen = searcher.decide(c);
      first.push_back(shallow);
      first.push_back(chosen);
      for (const grid::decision& d :
           {shallow, chosen, searcher.hint(c, std::chrono::milliseconds(2))}) {
        if (rules_over(b, c)) {
          EXPECT_EQ(d.result, grid::outcome::no_move);
          continue;
        }
        ASSERT_EQ(d.result, grid::outcome::move);
        int gain = 0;
        EXPECT_NE(rules_move(b, c, static_cast<int>(d.best), gain), c);
      }
    }
    // The same boards in the other order, on another searcher: the same answers.
    for (std::size_t k = positions.size(); k-- > 0;) {
      const grid::decision shallow = other.decide(positions[k], 2);
      const grid::decision chosen = other.decide(positions[k]);
      EXPECT_EQ(shallow.best, first[2 * k].best);
      EXPECT_EQ(shallow.positions, first[2 * k].positions);
      EXPECT_EQ(chosen.best, first[2 * k + 1].best);
      EXPECT_EQ(chosen.depth, first[2 * k + 1].depth);
      EXPECT_EQ(chosen.positions, first[2 * k + 1].positions);
    }
  }
  // The same after 2^24 searches, when the table's generations run out and it starts again,
  // cleared: what the first decision stored matches nothing then. Values at depth 0, the cheapest
  // searches there are, get there in a fraction of a second.
  const cells c = played_positions(grid::board::square_3, 3, 7).back();
  grid::searcher searcher(grid::board::square_3, 8);
  const grid::decision first = searcher.decide(c, 3);
  for (int k = 2; k < 1 << 24; ++k) {
    searcher.value_after_move(c, 0);
  }
  EXPECT_EQ(searcher.decide(c, 3).positions, first.positions);
}

// The search's value of a position just after a move, worked out the slow way: a 2 nine times in
// ten, else a 4, on each empty cell alike, then the best of the moves that change the board, its
// result valued this way one move less deep, down to the evaluation (the search's own at depth
// 0). A path less likely than one in a thousand stands on the evaluation. The positions are
// chosen so that no spawn within their depth locks the board. From depth 3 the table takes the
// value a board had on a likelier path for one where the cut-off would have stopped, so that the
// search's values there depend on what its table kept: it is compared to depth 2.
float slow_value_after_move(grid::searcher& s, const cells& c, int depth, float chance = 1.0F);

float slow_value_before_move(grid::searcher& s, const cells& c, int depth, float chance) {
  float best = 0.0F;
  bool any = false;
  for (const grid::direction d : grid::all_directions) {
    cells after(c.size());
    const grid::moved m = grid::move(s.played(), c, d, after);
    EXPECT_FALSE(m.beyond_range);
    if (m.result == grid::outcome::move) {
      const float value = slow_value_after_move(s, after, depth - 1, chance);
      best = any ? std::max(best, value) : value;
      any = true;
    }
  }
  EXPECT_TRUE(any) << "a spawn locked the board: choose another position";
  return best;
}

float slow_value_after_move(grid::searcher& s, const cells& c, int depth, float chance) {
  const auto n = static_cast<float>(std::count(c.begin(), c.end(), 0));
  if (depth == 0 || chance < 1e-3F || n == 0.0F) {
    return s.value_after_move(c, 0);
  }
  const float two = 0.9F / n;
  const float four = 0.1F / n;
  float sum = 0.0F;
  for (std::size_t k = 0; k < c.size(); ++k) {
    if (c[k] == 0) {
      cells spawned = c;
      spawned[k] = 2;
      sum += two * slow_value_before_move(s, spawned, depth, chance * two);
      spawned[k] = 4;
      sum += four * slow_value_before_move(s, spawned, depth, chance * four);
    }
  }
  return sum;
}

TEST(GridEngineSearch, ValuesAPositionAsTheSpawnsWeighIt) {
  for (const grid::board b : grid::all_boards) {
    SCOPED_TRACE(grid::side_of(b));
    const cells c = played_positions(b, 3, 11).back();
    // The table's size changes how much is searched again, never a value; deepest first, as
    // what a deeper search stored is no value of a shallower one.
    for (const int table_bits : {8, 14}) {
      grid::searcher fast(b, table_bits);
      grid::searcher slow(b, 8);
      for (int depth = 2; depth >= 0; --depth) {
        const float expected = slow_value_after_move(slow, c, depth);
        EXPECT_NEAR(fast.value_after_move(c, depth), expected, 1e-5F * std::abs(expected))
            << "depth " << depth << ", table of 2^" << table_bits;
      }
    }
    // A board without an empty cell has no spawn to weigh: its evaluation, at any depth.
    cells full(c.size());
    for (std::size_t k = 0; k < full.size(); ++k) {
      full[k] = 2 << (k % 5);
    }
    grid::searcher searcher(b, 8);
    EXPECT_EQ(searcher.value_after_move(full, 2), searcher.value_after_move(full, 0));
  }
  // A path exactly as likely as the cut-off is searched on. On the quadrant board with 10 empty
  // cells a 4 (0.1 / 10), then after a move that merges nothing a 2 on one of the 9 left (0.9 / 9),
  // is one in a thousand in floats too; a search that stopped there counted 33544.
  const cells ten_empty = {0, 2, 0, 0, 16, 8, 4, 0, 4, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(grid::searcher(grid::board::quadrant, 16).decide(ten_empty, 4).positions, 61822U);
}

// A decision plays a move whose board is worth the most, worked out the slow way (equal ones,
// by symmetry, may differ in their last bits), and of boards of equal worth the earlier (a lone
// tile in the middle of 3 x 3 moves alike every way); at depth 1 each move's board is evaluated
// once; depth 0 is taken as 1.
TEST(GridEngineSearch, DecidesByTheSpawnsValues) {
  for (const grid::board b : grid::all_boards) {
    SCOPED_TRACE(grid::side_of(b));
    const cells c = played_positions(b, 3, 11).back();
    grid::searcher searcher(b, 14);
    grid::searcher slow(b, 8);
    for (int depth = 1; depth <= 2; ++depth) {
      float values[4];
      float best = 0.0F;
      int moves = 0;
      for (const grid::direction d : grid::all_directions) {
        cells after(c.size());
        if (grid::move(b, c, d, after).result == grid::outcome::move) {
          values[static_cast<int>(d)] = slow_value_after_move(slow, after, depth - 1);
          best = moves++ == 0 ? values[static_cast<int>(d)]
                              : std::max(best, values[static_cast<int>(d)]);
        }
      }
      const grid::decision d = searcher.decide(c, depth);
      ASSERT_EQ(d.result, grid::outcome::move);
      EXPECT_NEAR(values[static_cast<int>(d.best)], best, 1e-5F * std::abs(best))
          << "depth " << depth;
      if (depth == 1) {
        EXPECT_EQ(d.positions, static_cast<std::uint64_t>(moves));
        EXPECT_EQ(searcher.decide(c, 0).positions, d.positions);
      }
    }
  }
  cells middle(9);
  middle[4] = 2;
  EXPECT_EQ(grid::searcher(grid::board::square_3, 8).decide(middle, 1).best, grid::direction::left);
}

// The evaluation's figures (the search's value at depth 0) on a position early in a game of each
// board and on one later, whose lines reach every term: room, equal tiles, order and mass. They
// follow from the weights that play chose (grid_engine.cpp): a change of a weight or a term
// changes them, and is measured with quon_strength before they are written anew.
TEST(GridEngineSearch, TheEvaluationsFiguresOnPositionsOfPlay) {
  struct figure {
    float early;
    float late;
    grid::board b;
  };
  const figure figures[] = {{3827.0F, 844.19678F, grid::board::square_3},
                            {11673.0F, -68566.812F, grid::board::square_5},
                            {17433.098F, -60122.668F, grid::board::square_6},
                            {23743.098F, -29233.32F, grid::board::square_7},
                            {31096.098F, -2023.0869F, grid::board::square_8},
                            {7020.0F, 3840.0F, grid::board::quadrant}};
  for (const figure& f : figures) {
    SCOPED_TRACE(grid::side_of(f.b));
    grid::searcher searcher(f.b, 8);
    const std::vector<cells> played = played_positions(f.b, 40, 11);
    EXPECT_FLOAT_EQ(searcher.value_after_move(played[2], 0), f.early);
    EXPECT_FLOAT_EQ(searcher.value_after_move(played.back(), 0), f.late);
  }
  // Below them all, what a board without a move is worth: on 3 x 3 every spawn on the one empty
  // cell here leaves none.
  const cells locked_by_any_spawn = {2, 4, 2, 4, 2, 8, 2, 8, 0};
  EXPECT_FLOAT_EQ(grid::searcher(grid::board::square_3, 8).value_after_move(locked_by_any_spawn, 1),
                  -31140620.0F);
  // Two 2^20 tiles side by side on 5 x 5 do not merge (the cap): their pair is worth no merge.
  cells capped_pair(25);
  capped_pair[6] = grid::square_merge_cap;
  capped_pair[7] = grid::square_merge_cap;
  capped_pair[12] = 2;
  EXPECT_FLOAT_EQ(grid::searcher(grid::board::square_5, 8).value_after_move(capped_pair, 0),
                  -24122380.0F);
}

// The count of a fixed search on each board, and the default strength's depth and count there
// (after it, from a fresh start): a search that finds less in its table than it stored, or
// evaluates more than it must, changes them, as a faster or a stronger one would, which writes
// them anew. A hint that may go no deeper than the default strength is that decision; given ten
// seconds, it searches deeper. A hint whose budget is already spent reads the clock every 256
// positions, so it stops at the 256th and answers with the deepest search finished by then.
TEST(GridEngineSearch, AFixedSearchCountsItsPositions) {
  struct figure {
    std::uint64_t at_depth_3;
    std::uint64_t positions;  // of the default strength
    int depth;
    std::uint64_t no_time_positions;  // of a hint whose budget is spent
    int no_time_depth;
    grid::board b;
  };
  const figure figures[] = {{2414, 53110, 10, 322, 2, grid::board::square_3},
                            {58277, 58985, 3, 358, 1, grid::board::square_5},
                            {72380, 782, 2, 260, 1, grid::board::square_6},
                            {107064, 1446, 2, 364, 1, grid::board::square_7},
                            {161520, 1918, 2, 482, 1, grid::board::square_8},
                            {11254, 46734, 4, 424, 2, grid::board::quadrant}};
  for (const figure& f : figures) {
    SCOPED_TRACE(grid::side_of(f.b));
    grid::searcher searcher(f.b);  // the board's own table
    const cells c = played_positions(f.b, 3, 11).back();
    EXPECT_EQ(searcher.decide(c, 3).positions, f.at_depth_3);
    const grid::decision chosen = searcher.decide(c);
    EXPECT_EQ(chosen.depth, f.depth);
    EXPECT_EQ(chosen.positions, f.positions);
    EXPECT_EQ(searcher.hint(c, std::chrono::seconds(10), chosen.depth).positions, chosen.positions);
    EXPECT_GT(searcher.hint(c, std::chrono::seconds(10), 12).depth, chosen.depth);
    const grid::decision no_time = searcher.hint(c, std::chrono::milliseconds(0));
    EXPECT_EQ(no_time.positions, f.no_time_positions);
    EXPECT_EQ(no_time.depth, f.no_time_depth);
  }
  // A depth whose estimate is the budget to the position is searched: on this quadrant board the
  // estimate of depth 7 is 200,000 positions.
  const cells at_budget = {64, 0, 128, 32, 256, 0, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0};
  const grid::decision chosen = grid::searcher(grid::board::quadrant).decide(at_budget);
  EXPECT_EQ(chosen.depth, 7);
  EXPECT_EQ(chosen.positions, 84385U);
}

// Where only the moves along one line change the board, every search plays one of them; on a
// board without a move, none.
TEST(GridEngineSearch, PlaysTheOnlyMoveAndKnowsAStuckBoard) {
  for (const grid::board b : grid::all_boards) {
    SCOPED_TRACE(grid::side_of(b));
    const int side = grid::side_of(b);
    cells stuck(static_cast<std::size_t>(side * side));
    for (int k = 0; k < side * side; ++k) {
      stuck[static_cast<std::size_t>(k)] = (k / side + k % side) % 2 == 0 ? 2 : 4;
    }
    grid::searcher searcher(b, 12);
    EXPECT_EQ(searcher.decide(stuck, 3).result, grid::outcome::no_move);
    EXPECT_EQ(searcher.decide(stuck).result, grid::outcome::no_move);
    EXPECT_EQ(searcher.hint(stuck).result, grid::outcome::no_move);

    // Two 8s side by side in the first row: only left and right change the board.
    cells one_way = stuck;
    one_way[0] = 8;
    one_way[1] = 8;
    for (const grid::decision& d : {searcher.decide(one_way, 3), searcher.decide(one_way)}) {
      ASSERT_EQ(d.result, grid::outcome::move);
      EXPECT_TRUE(d.best == grid::direction::left || d.best == grid::direction::right);
    }
  }
}

}  // namespace
}  // namespace quon::grid_engine_test
