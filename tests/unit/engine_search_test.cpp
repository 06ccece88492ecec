// The engine's search on positions where the right answer is plain, and the promises a caller
// relies on: "no move" when nothing changes the board, the same answer for the same board and
// depth whatever came before, a hint that answers with a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "engine/engine.h"

namespace {

namespace engine = quon::engine;
using engine::direction;
using engine::outcome;
using board = int[4][4];

class EngineSearch : public ::testing::Test {
 protected:
  engine::searcher searcher{16};
};

TEST_F(EngineSearch, PlaysTheOnlyMoveThatDoesNotLoseAtOnce) {
  // Left slides the 8 away from the gap and, nine times in ten, the spawned 2 locks the board;
  // down drops the left column and leaves two 2s side by side. Right and up change nothing.
  const board b = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {0, 8, 16, 32}};
  for (int depth = 2; depth <= 4; ++depth) {
    const engine::decision d = searcher.decide(b, depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_EQ(d.best, direction::down) << "depth " << depth;
  }
}

TEST_F(EngineSearch, MergesIntoTheCorner) {
  // Left makes a 1024 in the corner above an ordered row; right makes it one cell in from the
  // other corner, and up or down break the rows apart.
  const board b = {{512, 512, 8, 4}, {64, 32, 16, 2}, {2, 0, 0, 0}, {0, 0, 0, 0}};
  for (int depth = 1; depth <= 4; ++depth) {
    const engine::decision d = searcher.decide(b, depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_EQ(d.best, direction::left) << "depth " << depth;
  }
}

TEST_F(EngineSearch, MergesTwo32768sWhenItCan) {
  const board b = {{32768, 32768, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  const engine::decision d = searcher.decide(b, 3);
  EXPECT_EQ(d.result, outcome::move);
  EXPECT_EQ(d.best, direction::left);
}

TEST_F(EngineSearch, NoMoveOnAStuckBoard) {
  const board stuck = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  EXPECT_EQ(searcher.decide(stuck, 3).result, outcome::no_move);
  EXPECT_EQ(searcher.hint(stuck, std::chrono::milliseconds(20)).result, outcome::no_move);
}

TEST_F(EngineSearch, SameBoardAndDepthSameAnswerWhateverCameBefore) {
  const board mid_game = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  const board other = {{0, 2, 0, 0}, {0, 0, 0, 4}, {0, 0, 0, 0}, {2, 0, 0, 0}};
  const engine::decision first = searcher.decide(mid_game, 3);
  static_cast<void>(searcher.decide(other, 4));
  static_cast<void>(searcher.hint(other, std::chrono::milliseconds(5)));
  const engine::decision again = searcher.decide(mid_game, 3);
  EXPECT_EQ(first.result, outcome::move);
  EXPECT_EQ(again.best, first.best);
  EXPECT_EQ(again.positions, first.positions);
  engine::searcher fresh(16);
  EXPECT_EQ(fresh.decide(mid_game, 3).positions, first.positions);
}

// A game replayed from a seed must see the same draws whether or not the engine thought between
// them.
TEST_F(EngineSearch, LeavesTheGamesRandomDrawsAlone) {
  const board b = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  std::srand(5);
  const int undisturbed = std::rand();
  std::srand(5);
  static_cast<void>(searcher.decide(b, 3));
  static_cast<void>(searcher.hint(b, std::chrono::milliseconds(5)));
  EXPECT_EQ(std::rand(), undisturbed);
}

TEST_F(EngineSearch, HintAnswersWithAMove) {
  const board b = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  const engine::decision d = searcher.hint(b, std::chrono::milliseconds(30));
  EXPECT_EQ(d.result, outcome::move);
  EXPECT_GE(d.depth, 1);
  // A budget too small for anything still answers with the depth-1 move.
  const engine::decision rushed = searcher.hint(b, std::chrono::milliseconds(0));
  EXPECT_EQ(rushed.result, outcome::move);
  EXPECT_EQ(rushed.depth, 1);
  EXPECT_EQ(rushed.best, searcher.decide(b, 1).best);
}

// The search's value of a position, worked out here the slow way: every spawn on every empty cell
// (a 2 nine times in ten, a 4 once), the best of the player's moves after each, down to the
// evaluation.
float slow_value_before_move(engine::packed_board b, int depth);

float slow_value_after_move(engine::packed_board b, int depth) {
  if (depth == 0) {
    return engine::evaluate(b);
  }
  float sum = 0.0F;
  int empty = 0;
  for (unsigned cell = 0; cell < 16; ++cell) {
    if (((b >> (4U * cell)) & 0xFU) == 0) {
      ++empty;
      sum += 0.9F * slow_value_before_move(b | (engine::packed_board{1} << (4U * cell)), depth) +
             0.1F * slow_value_before_move(b | (engine::packed_board{2} << (4U * cell)), depth);
    }
  }
  return sum / static_cast<float>(empty);
}

float slow_value_before_move(engine::packed_board b, int depth) {
  float best = engine::lost_value();
  for (const direction d : engine::all_directions) {
    const engine::moved m = engine::move(b, d);
    if (m.board != b) {
      best = std::max(best, slow_value_after_move(m.board, depth - 1));
    }
  }
  return best;
}

TEST_F(EngineSearch, ValuesAPositionAsTheSpawnsWeighIt) {
  // Few empty cells, and spawns that differ: a 2 on the third column can merge with the 2 beside
  // it, a 4 with the 4 beside it. The other board locks whatever fills its one empty cell.
  const board after_move = {{2, 8, 16, 32}, {4, 64, 128, 256}, {8, 2, 0, 512}, {16, 4, 0, 1024}};
  const board nearly_lost = {{2, 4, 8, 16}, {4, 8, 16, 32}, {8, 16, 32, 64}, {0, 8, 2, 4}};
  for (const auto* b : {&after_move, &nearly_lost}) {
    const engine::packed_board packed = engine::pack(*b).board;
    for (int depth = 0; depth <= 2; ++depth) {
      const float expected = slow_value_after_move(packed, depth);
      EXPECT_NEAR(searcher.value_after_move(packed, depth), expected, 1e-5F * std::abs(expected))
          << "depth " << depth;
    }
  }
}

TEST_F(EngineSearch, DefaultStrengthIsTheSearchAtTheDepthItChooses) {
  const board opening = {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}};
  const board late = {{2, 4, 8, 16}, {4096, 2048, 1024, 512}, {32, 64, 128, 256}, {0, 2, 0, 4}};
  EXPECT_EQ(engine::depth_for(engine::pack(opening).board), 2);
  EXPECT_GT(engine::depth_for(engine::pack(late).board), 5);
  for (const auto* b : {&opening, &late}) {
    const engine::decision chosen = searcher.decide(*b);
    const engine::decision fixed = searcher.decide(*b, engine::depth_for(engine::pack(*b).board));
    EXPECT_EQ(chosen.result, outcome::move);
    EXPECT_EQ(chosen.best, fixed.best);
    EXPECT_EQ(chosen.depth, fixed.depth);
    EXPECT_EQ(chosen.positions, fixed.positions);
  }
}

TEST(EngineSearcher, TooSmallSizesAndDepthsAreTakenAsTheSmallest) {
  const board b = {{2, 2, 0, 0}, {}, {}, {}};
  for (const int bits : {-5, 0, 7}) {
    engine::searcher searcher(bits);
    const engine::decision d = searcher.decide(b, 0);
    EXPECT_EQ(d.result, outcome::move) << bits;
    EXPECT_EQ(d.depth, 1) << bits;
  }
}

// The evaluation treats rows and columns alike, which is what lets the search carry on from a
// transposed board after up and down.
TEST(EngineEvaluation, BoardAndTransposeEvaluateAlike) {
  const board b = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  board transposed;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      transposed[column][row] = b[row][column];
    }
  }
  EXPECT_EQ(engine::evaluate(engine::pack(b).board),
            engine::evaluate(engine::pack(transposed).board));
}

}  // namespace
