// The engine's search on positions where the right answer is plain, and the promises a caller
// relies on: "no move" when nothing changes the board, the same answer for the same board and
// depth whatever came before, a hint that answers with a move; with the engine's own evaluation
// and through a network. Then the search's values, worked out the slow way, for both kinds of
// evaluation.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "engine/network.h"

namespace {

namespace engine = quon::engine;
using engine::direction;
using engine::outcome;
using board = int[4][4];

// The plain answers hold for either evaluation: the engine's own, and a network's. The network
// here has learnt nothing: it takes the whole of the engine's own evaluation, and its weights,
// all alike, add the constant that lifts a lost game's value to 0, where a network values a game
// with nothing more to score. So its answers are as plain, while the search takes the network's
// way (values with each move's gain, its default strength and hint).
enum class evaluation { handmade, network };

const engine::network* untrained_network() {
  static const std::unique_ptr<engine::network> read = [] {
    const engine::network_shape shape{{0xFFFFULL}, {}, 1.0F};
    const float unit = -engine::lost_value() / 8.0F;  // one weight in each of the eight images
    return engine::network::read(
        engine::network_file(shape, unit, std::vector<std::int16_t>(shape.weights_per_stage(), 1)));
  }();
  return read.get();
}

class EngineSearch : public ::testing::TestWithParam<evaluation> {
 protected:
  static const engine::network* chosen() {
    return GetParam() == evaluation::network ? untrained_network() : nullptr;
  }
  engine::searcher searcher{16, chosen()};
};

TEST(EngineSearchNetwork, TheUntrainedNetworkValuesAsTheEngineDoes) {
  ASSERT_NE(untrained_network(), nullptr);
  const board mid_game = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  const engine::packed_board b = engine::pack(mid_game).board;
  EXPECT_FLOAT_EQ(untrained_network()->value(b), engine::evaluate(b) - engine::lost_value());
}

INSTANTIATE_TEST_SUITE_P(Evaluations, EngineSearch,
                         ::testing::Values(evaluation::handmade, evaluation::network),
                         [](const ::testing::TestParamInfo<evaluation>& param) {
                           return param.param == evaluation::handmade ? "Handmade" : "Network";
                         });

// The searches whose values are worked out the slow way below.
class HandmadeSearch : public ::testing::Test {
 protected:
  engine::searcher searcher{16, nullptr};
};

TEST_P(EngineSearch, PlaysTheOnlyMoveThatDoesNotLoseAtOnce) {
  // Left slides the 8 away from the gap and, nine times in ten, the spawned 2 locks the board;
  // down drops the left column and leaves two 2s side by side. Right and up change nothing.
  const board b = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {0, 8, 16, 32}};
  for (int depth = 2; depth <= 4; ++depth) {
    const engine::decision d = searcher.decide(b, depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_EQ(d.best, direction::down) << "depth " << depth;
  }
}

TEST_P(EngineSearch, MergesIntoTheCorner) {
  // Left makes a 1024 in the corner above an ordered row; right makes it one cell in from the
  // other corner, and up or down break the rows apart.
  const board b = {{512, 512, 8, 4}, {64, 32, 16, 2}, {2, 0, 0, 0}, {0, 0, 0, 0}};
  for (int depth = 1; depth <= 4; ++depth) {
    const engine::decision d = searcher.decide(b, depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_EQ(d.best, direction::left) << "depth " << depth;
  }
}

TEST_P(EngineSearch, MergesTwo32768sWhenItCan) {
  const board b = {{32768, 32768, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  const engine::decision d = searcher.decide(b, 3);
  EXPECT_EQ(d.result, outcome::move);
  EXPECT_EQ(d.best, direction::left);
}

TEST_P(EngineSearch, NoMoveOnAStuckBoard) {
  const board stuck = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  EXPECT_EQ(searcher.decide(stuck, 3).result, outcome::no_move);
  EXPECT_EQ(searcher.hint(stuck, std::chrono::milliseconds(20)).result, outcome::no_move);
}

TEST_P(EngineSearch, SameBoardAndDepthSameAnswerWhateverCameBefore) {
  const board mid_game = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  const board other = {{0, 2, 0, 0}, {0, 0, 0, 4}, {0, 0, 0, 0}, {2, 0, 0, 0}};
  const engine::decision first = searcher.decide(mid_game, 3);
  static_cast<void>(searcher.decide(other, 4));
  static_cast<void>(searcher.hint(other, std::chrono::milliseconds(5)));
  const engine::decision again = searcher.decide(mid_game, 3);
  EXPECT_EQ(first.result, outcome::move);
  EXPECT_EQ(again.best, first.best);
  EXPECT_EQ(again.positions, first.positions);
  engine::searcher fresh(16, chosen());
  EXPECT_EQ(fresh.decide(mid_game, 3).positions, first.positions);
  // The table's generations run out at the 512th decision: it is cleared and starts again, as good
  // as new, though what the first decision stored would match its generation again.
  for (int k = 0; k < 510; ++k) {
    static_cast<void>(fresh.decide(other, 1));
  }
  EXPECT_EQ(fresh.decide(mid_game, 3).positions, first.positions) << "generations run out";
}

// A game replayed from a seed must see the same draws whether or not the engine thought between
// them.
TEST_P(EngineSearch, LeavesTheGamesRandomDrawsAlone) {
  const board b = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  std::srand(5);
  const int undisturbed = std::rand();
  std::srand(5);
  static_cast<void>(searcher.decide(b, 3));
  static_cast<void>(searcher.hint(b, std::chrono::milliseconds(5)));
  EXPECT_EQ(std::rand(), undisturbed);
}

TEST_P(EngineSearch, HintAnswersWithAMove) {
  const board b = {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 4}};
  const engine::decision d = searcher.hint(b, std::chrono::milliseconds(30));
  EXPECT_EQ(d.result, outcome::move);
  EXPECT_GE(d.depth, 1);
  // A budget too small for anything still answers: with the engine's own evaluation with the
  // depth-1 move, with a network with the default strength's.
  const engine::decision rushed = searcher.hint(b, std::chrono::milliseconds(0));
  EXPECT_EQ(rushed.result, outcome::move);
  const engine::decision fallback =
      GetParam() == evaluation::handmade ? searcher.decide(b, 1) : searcher.decide(b);
  EXPECT_EQ(rushed.depth, fallback.depth);
  EXPECT_EQ(rushed.best, fallback.best);
  EXPECT_EQ(rushed.positions, fallback.positions) << "not the same search";
}

// The search's value of a position, worked out here the slow way and without a table: every
// spawn on every empty cell (a 2 nine times in ten, a 4 once), the best of the player's moves
// after each, down to the evaluation or to a path too unlikely to search on. A spawn of
// probability q costs round(16 * log2(1 / q)); a path costing more than 159 in all stands on the
// evaluation. With a network, a move is worth its score gain and the value of its result, and a
// lost game 0; with the engine's own evaluation, the value of its result, and a lost game
// lost_value().
int spawn_cost(double probability) {
  return static_cast<int>(std::lround(16.0 * std::log2(1.0 / probability)));
}

struct valuation {
  const engine::network* net = nullptr;

  float of(engine::packed_board b) const {
    return net != nullptr ? net->value(b) : engine::evaluate(b);
  }
  float gain(const engine::moved& m) const {
    return net != nullptr ? static_cast<float>(m.score_gain) : 0.0F;
  }
  float lost() const { return net != nullptr ? 0.0F : engine::lost_value(); }
};

float slow_value_before_move(const valuation& v, engine::packed_board b, int depth, int cost,
                             int cut);

float slow_value_after_move(const valuation& v, engine::packed_board b, int depth, int cost = 0,
                            int cut = 159) {
  if (depth == 0 || cost > cut) {
    return v.of(b);
  }
  int empty = 0;
  for (unsigned cell = 0; cell < 16; ++cell) {
    empty += ((b >> (4U * cell)) & 0xFU) == 0 ? 1 : 0;
  }
  const int two = spawn_cost(0.9 / empty);
  const int four = spawn_cost(0.1 / empty);
  float sum = 0.0F;
  for (unsigned cell = 0; cell < 16; ++cell) {
    if (((b >> (4U * cell)) & 0xFU) == 0) {
      sum += 0.9F * slow_value_before_move(v, b | (engine::packed_board{1} << (4U * cell)), depth,
                                           cost + two, cut) +
             0.1F * slow_value_before_move(v, b | (engine::packed_board{2} << (4U * cell)), depth,
                                           cost + four, cut);
    }
  }
  return sum / static_cast<float>(empty);
}

float slow_value_before_move(const valuation& v, engine::packed_board b, int depth, int cost,
                             int cut) {
  float best = v.lost();
  bool any = false;
  for (const direction d : engine::all_directions) {
    const engine::moved m = engine::move(b, d);
    if (m.board != b) {
      const float value = v.gain(m) + slow_value_after_move(v, m.board, depth - 1, cost, cut);
      best = !any || value > best ? value : best;
      any = true;
    }
  }
  return best;
}

// Positions just after a move, with depths at which the slow way is still quick. From depth 3 the
// cut-off acts (a 4 and a 2 spawned among a few empty cells already come near it) and the table
// meets the same board again along other paths, at other depths (a 2 spawned and merged is the
// 4 another path spawned) and at other path costs.
struct valued_case {
  const char* name;
  board b;
  int deepest;
};

const valued_case valued_cases[] = {
    // A 2 on the third column can merge with the 2 beside it, a 4 with the 4 beside it.
    {"two empty", {{2, 8, 16, 32}, {4, 64, 128, 256}, {8, 2, 0, 512}, {16, 4, 0, 1024}}, 4},
    // Whatever fills its one empty cell locks the board.
    {"nearly lost", {{2, 4, 8, 16}, {4, 8, 16, 32}, {8, 16, 32, 64}, {0, 8, 2, 4}}, 4},
    {"three empty", {{2, 0, 4, 8}, {0, 16, 2, 8}, {4, 32, 64, 2}, {128, 256, 8, 0}}, 4},
    {"crowded late", {{2, 4, 0, 8}, {4096, 2048, 1024, 512}, {32, 64, 128, 256}, {0, 2, 0, 4}}, 4},
    {"small tiles", {{2, 2, 4, 0}, {4, 8, 2, 0}, {2, 4, 0, 0}, {8, 0, 2, 0}}, 3},
    {"opening", {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 4}}, 2},
    // A move's gain changes which move is best for a network, which values the score to come,
    // and must not for the engine's own evaluation, which values the position.
    {"a gain that sways", {{4, 0, 4, 0}, {32, 0, 16, 32}, {64, 32, 0, 4}, {64, 32, 8, 64}}, 1},
};

TEST_F(HandmadeSearch, ValuesAPositionAsTheSpawnsWeighIt) {
  for (const valued_case& c : valued_cases) {
    const engine::packed_board packed = engine::pack(c.b).board;
    for (int depth = 0; depth <= c.deepest; ++depth) {
      const float expected = slow_value_after_move({}, packed, depth);
      EXPECT_NEAR(searcher.value_after_move(packed, depth), expected, 1e-5F * std::abs(expected))
          << c.name << ", depth " << depth;
    }
  }
  // No spawn can follow on a full board: it is worth its evaluation, at any depth.
  const board full = {{2, 4, 8, 16}, {4, 8, 16, 32}, {8, 16, 32, 64}, {16, 32, 64, 128}};
  EXPECT_EQ(searcher.value_after_move(engine::pack(full).board, 3),
            engine::evaluate(engine::pack(full).board));
}

// The same values decide the move: a decision plays the move of the best value worked out the
// slow way, and so does a hint that reaches the same depth after its shallower searches have
// filled the table.
// The move of the best value worked out the slow way, with that cut-off.
direction slow_chosen_move(const valuation& v, engine::packed_board b, int depth, int cut) {
  float best = 0.0F;
  direction chosen = direction::left;
  bool any = false;
  for (const direction d : engine::all_directions) {
    const engine::moved m = engine::move(b, d);
    if (m.board != b) {
      const float value = v.gain(m) + slow_value_after_move(v, m.board, depth - 1, 0, cut);
      if (!any || value > best + 1e-5F * std::abs(best)) {
        best = value;
        chosen = d;
        any = true;
      }
    }
  }
  return chosen;
}

TEST_F(HandmadeSearch, DecidesByTheSpawnsValuesAtEveryDepth) {
  for (const valued_case& c : valued_cases) {
    const engine::packed_board packed = engine::pack(c.b).board;
    const int cut = engine::cut_off_for(packed);
    for (int depth = 1; depth <= std::min(c.deepest, 3); ++depth) {
      EXPECT_EQ(searcher.decide(c.b, depth).best, slow_chosen_move({}, packed, depth, 159))
          << c.name << ", depth " << depth;
      const direction expected = slow_chosen_move({}, packed, depth, cut);
      EXPECT_EQ(searcher.decide(packed, depth, cut).best, expected)
          << c.name << ", depth " << depth;
      const engine::decision hint = searcher.hint(c.b, std::chrono::seconds(10), depth);
      EXPECT_EQ(hint.depth, depth) << c.name;
      EXPECT_EQ(hint.best, expected) << c.name << ", hint at depth " << depth;
    }
  }
}

TEST_F(HandmadeSearch, TheCutOffLiesAtOneInAThousand) {
  // The costs the cut-off adds are those of the contract: a 2 among one empty cell costs 2, a 4
  // 53; among sixteen, 66 and 117.
  EXPECT_EQ(spawn_cost(0.9), 2);
  EXPECT_EQ(spawn_cost(0.1), 53);
  EXPECT_EQ(spawn_cost(0.9 / 16), 66);
  EXPECT_EQ(spawn_cost(0.1 / 16), 117);
  // Four empty cells: a 4 costs 85 and a 2 34, so two 4s (170) are cut and a 4 then two 2s
  // (153) are not; at one in a hundred (106) a 4 and a 2 would already be. Depth 3 sees both.
  const board four_empty = {{2, 4, 8, 16}, {0, 32, 64, 128}, {0, 512, 256, 0}, {4, 2, 0, 8}};
  const engine::packed_board packed = engine::pack(four_empty).board;
  for (int depth = 3; depth <= 4; ++depth) {
    const float expected = slow_value_after_move({}, packed, depth);
    EXPECT_NEAR(searcher.value_after_move(packed, depth), expected, 1e-5F * std::abs(expected))
        << "depth " << depth;
    // Another cut-off moves the line: at 169 the two 4s are still cut, at 170 they are not.
    for (const int cut : {106, 169, 170}) {
      const float with_cut = slow_value_after_move({}, packed, depth, 0, cut);
      EXPECT_NEAR(searcher.value_after_move(packed, depth, cut), with_cut,
                  1e-5F * std::abs(with_cut))
          << "depth " << depth << ", cut-off " << cut;
    }
  }
}

TEST_F(HandmadeSearch, DefaultStrengthIsTheSearchAtTheDepthItChooses) {
  const board opening = {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}};
  const board late = {{2, 4, 8, 16}, {4096, 2048, 1024, 512}, {32, 64, 128, 256}, {0, 2, 0, 4}};
  for (const auto* b : {&opening, &late}) {
    const engine::decision chosen = searcher.decide(*b);
    const engine::packed_board packed = engine::pack(*b).board;
    const engine::decision fixed =
        searcher.decide(packed, engine::depth_for(packed), engine::cut_off_for(packed));
    EXPECT_EQ(chosen.result, outcome::move);
    EXPECT_EQ(chosen.best, fixed.best);
    EXPECT_EQ(chosen.depth, fixed.depth);
    EXPECT_EQ(chosen.positions, fixed.positions);
  }
}

// The depth follows the kinds of tile on the board (an empty cell is none): k kinds are searched
// k - 2 deep, from 2 to 8. Each board is built so that a neighbouring rule gives another depth.
TEST(EngineDepth, FollowsTheKindsOfTile) {
  struct depth_case {
    const char* name;
    board b;
    int depth;
  };
  const depth_case cases[] = {
      {"empty board", {}, 2},
      {"one kind", {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}}, 2},
      {"four kinds, room", {{2, 4, 0, 0}, {8, 16, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 2},
      {"five kinds, room", {{2, 4, 8, 0}, {16, 32, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 3},
      {"six kinds, full", {{2, 4, 8, 16}, {32, 64, 2, 4}, {8, 16, 32, 64}, {2, 4, 8, 16}}, 4},
      {"seven kinds, room", {{2, 4, 8, 16}, {32, 64, 128, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 5},
      {"nine kinds, one empty",
       {{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 2, 4, 8}, {0, 2, 4, 8}},
       7},
      {"ten kinds, two empty",
       {{2, 4, 8, 16}, {1024, 512, 256, 128}, {32, 64, 2, 4}, {0, 0, 8, 16}},
       8},
      {"thirteen kinds",
       {{2, 4, 8, 16}, {8192, 4096, 2048, 1024}, {32, 64, 128, 256}, {512, 0, 2, 4}},
       8},
  };
  for (const depth_case& c : cases) {
    EXPECT_EQ(engine::depth_for(engine::pack(c.b).board), c.depth) << c.name;
  }
}

// The default cut-off is one in a thousand on open and full boards alike.
TEST(EngineDepth, CutOffIsOneInAThousandOnEveryBoard) {
  struct cut_case {
    board b;
    int cut_off;
  };
  const cut_case cases[] = {
      {{}, 159},
      {{{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2, 4}, {8, 0, 0, 0}}, 159},
      {{{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2, 4}, {8, 16, 0, 0}}, 159},
      {{{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2, 4}, {8, 16, 32, 0}}, 159},
      {{{2, 4, 8, 16}, {32, 64, 128, 256}, {512, 1024, 2, 4}, {8, 16, 32, 64}}, 159},
  };
  for (const cut_case& c : cases) {
    EXPECT_EQ(engine::cut_off_for(engine::pack(c.b).board), c.cut_off);
  }
}

// Two 32768s merged make a tile beyond the board's range: the best thing that can happen, valued
// above every other move even when the others keep the board tidier.
TEST_P(EngineSearch, MergesTwo32768sBeforeAnythingElse) {
  const board b = {{32768, 32768, 0, 0}, {2, 4, 8, 16}, {4, 8, 16, 32}, {0, 0, 0, 2}};
  for (int depth = 1; depth <= 3; ++depth) {
    const engine::decision d = searcher.decide(b, depth);
    EXPECT_EQ(d.result, outcome::move);
    EXPECT_TRUE(d.best == direction::left || d.best == direction::right) << "depth " << depth;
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

// The evaluation's figures on boards that reach each of its terms: room, runs of equal tiles with
// nothing but gaps between, the order of a line (rising, falling or both) and the tiles' mass, a
// run at a line's end as well as inside it. They follow from the weights that play chose
// (evaluation.cpp): a change of a weight or a term changes them, and is measured with
// quon_strength before they are written anew.
TEST(EngineEvaluation, FiguresOfBoardsThatReachEveryTerm) {
  struct figure {
    const char* name;
    board b;
    float value;
  };
  const figure figures[] = {
      {"empty", {}, 8640.0F},
      {"a 2 in a corner", {{2, 0, 0, 0}, {}, {}, {}}, 8078.0F},
      {"2 . 2 2 with a gap", {{2, 0, 2, 2}, {}, {}, {}}, 9007.0F},
      {"a rising row and a falling one", {{2, 4, 8, 16}, {16, 8, 4, 2}, {}, {}}, -18951.479F},
      {"a row up and down", {{4, 2, 8, 2}, {0, 4, 0, 4}, {}, {}}, -941.54327F},
      {"a run at the end", {{0, 8, 4, 4}, {2, 0, 0, 2}, {}, {}}, 4020.3584F},
      {"late and full",
       {{2, 4, 8, 16}, {4096, 2048, 1024, 512}, {32, 64, 128, 256}, {2, 2, 4, 32768}},
       -2950652.0F},
  };
  for (const figure& f : figures) {
    EXPECT_FLOAT_EQ(engine::evaluate(engine::pack(f.b).board), f.value) << f.name;
  }
}

// A small network of random weights in two stages, the second from the first 8 on: values no
// player would choose, so that nothing but the search's own arithmetic can make it agree with the
// slow way, gains and stages and all.
std::unique_ptr<engine::network> random_network() {
  const engine::network_shape shape{{0xFFFFULL, 0xFF00FFULL}, {3}, 0.05F};
  std::mt19937 draw(29);
  std::uniform_int_distribution<int> weight(-2000, 2000);
  std::vector<std::int16_t> w(2 * shape.weights_per_stage());
  for (auto& v : w) {
    v = static_cast<std::int16_t>(weight(draw));
  }
  return engine::network::read(engine::network_file(shape, 1.0F, w));
}

class LearnedSearch : public ::testing::Test {
 protected:
  std::unique_ptr<engine::network> net = random_network();
  engine::searcher searcher{16, net.get()};
};

TEST_F(LearnedSearch, ValuesAPositionAsTheSpawnsAndTheGainsWeighIt) {
  ASSERT_NE(net, nullptr);
  for (const valued_case& c : valued_cases) {
    const engine::packed_board packed = engine::pack(c.b).board;
    for (int depth = 0; depth <= std::min(c.deepest, 3); ++depth) {
      const float expected = slow_value_after_move({net.get()}, packed, depth);
      EXPECT_NEAR(searcher.value_after_move(packed, depth), expected,
                  1e-5F * std::max(1.0F, std::abs(expected)))
          << c.name << ", depth " << depth;
    }
  }
}

TEST_F(LearnedSearch, DecidesByThoseValues) {
  for (const valued_case& c : valued_cases) {
    const engine::packed_board packed = engine::pack(c.b).board;
    for (int depth = 1; depth <= std::min(c.deepest, 3); ++depth) {
      EXPECT_EQ(searcher.decide(c.b, depth).best, slow_chosen_move({net.get()}, packed, depth, 159))
          << c.name << ", depth " << depth;
      // A hint searches with the network's own cut-off.
      const engine::decision hint = searcher.hint(c.b, std::chrono::seconds(10), depth);
      EXPECT_EQ(hint.depth, depth) << c.name;
      EXPECT_EQ(hint.best, slow_chosen_move({net.get()}, packed, depth, engine::learned_path_cost))
          << c.name << ", hint at depth " << depth;
    }
  }
}

// With a network the default strength searches one move deeper at a time while the next search,
// taken as eight times the last, fits its count of positions, and the move is the one a search
// of the depth it reached plays. The depth follows the positions alone, whatever the weights: on
// an open board the cut-off leaves little to search beyond a spawn or two and it goes to the
// deepest; on a crowded one every spawn is searched, and the budget stops it sooner.
TEST_F(LearnedSearch, DefaultStrengthGoesAsDeepAsItsPositionsAllow) {
  struct depth_case {
    const char* name;
    board b;
    int depth;
  };
  const depth_case cases[] = {
      {"the opening", {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}}, 8},
      {"half full", {{2, 4, 8, 16}, {32, 64, 2, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}}, 8},
      {"two empty", {{2, 4, 8, 16}, {4, 8, 16, 32}, {8, 16, 32, 64}, {0, 0, 2, 4}}, 7},
      {"one empty", {{4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 0}}, 7},
  };
  for (const depth_case& c : cases) {
    const engine::decision chosen = searcher.decide(c.b);
    EXPECT_EQ(chosen.result, outcome::move) << c.name;
    EXPECT_EQ(chosen.depth, c.depth) << c.name;
    EXPECT_EQ(
        chosen.best,
        searcher.decide(engine::pack(c.b).board, chosen.depth, engine::learned_path_cost).best)
        << c.name;
    // A hint is never shallower than the default strength.
    EXPECT_GE(searcher.hint(c.b, std::chrono::seconds(10), chosen.depth).depth, chosen.depth);
  }
}

}  // namespace
