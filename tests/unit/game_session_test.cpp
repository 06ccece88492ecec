// The game core's one-player game on both boards: actions and their refusals, undo, the best
// score, the power-ups, game over after any action, and the trace of a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <ostream>
#include <string_view>
#include <vector>

#include "game/session.h"

namespace quon::game {

// Refusals by name in GoogleTest's messages.
inline void PrintTo(refusal why, std::ostream* out) { *out << name_of(why); }

}  // namespace quon::game

namespace quon::game_session_test {

using game::action;
using game::action_kind;
using game::board;
using game::position;
using game::refusal;
using game::session;
using game::spawn_source;

const board& square() { return game::first_board(); }
const board& hex() { return *game::board_named("hexagon"); }
int square_move(std::string_view name) { return square().shape.direction_named(name); }

position square_position(std::initializer_list<int> cells, int score = 0, int bombs = 5,
                         int magic = 1) {
  position p;
  p.on = &square();
  std::copy(cells.begin(), cells.end(), p.cells.begin());
  p.score = score;
  p.bombs_left = bombs;
  p.magic_left = magic;
  return p;
}

position hex_position(std::initializer_list<int> cells, int score = 0) {
  position p;
  p.on = &hex();
  std::copy(cells.begin(), cells.end(), p.cells.begin());
  p.score = score;
  return p;
}

session resumed(const position& p) {
  session s(*p.on, spawn_source::per_spawn, 7);
  EXPECT_TRUE(s.resume(p));
  return s;
}

// Bomb and magic: every cell of rows and columns 1 to 4 is on the board, 0 and 5 are not, and the
// checks come in the order the faces ask them.
TEST(GameSession, BombAndMagicReachEveryCellAndNoFurther) {
  struct cell_case {
    int row;
    int column;
    refusal expected;
  };
  const cell_case cases[] = {
      {1, 1, refusal::none},          {4, 4, refusal::none},
      {1, 4, refusal::none},          {4, 1, refusal::none},
      {0, 1, refusal::off_the_board}, {5, 2, refusal::off_the_board},
      {2, 0, refusal::off_the_board}, {3, 5, refusal::off_the_board},
  };
  for (const cell_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << ", column " << c.column);
    // A full board that still has moves for the bomb, an empty one but for a 64 for magic.
    position full = square_position({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2});
    session bombed = resumed(full);
    const game::action_result bomb = bombed.act(action::bomb(c.row, c.column));
    EXPECT_EQ(bomb.why, c.expected);
    EXPECT_EQ(bomb.gain, 0);
    EXPECT_EQ(bombed.bombs_left(), c.expected == refusal::none ? 4 : 5);
    if (c.expected == refusal::none) {
      EXPECT_EQ(bombed.cells()[static_cast<std::size_t>(4 * (c.row - 1) + c.column - 1)], 0);
    }

    session magic = resumed(square_position({0, 0, 0, 0, 0, 64}));
    if (c.row == 2 && c.column == 2) {
      continue;
    }
    EXPECT_EQ(magic.act(action::magic(64, c.row, c.column)).why, c.expected);
  }
}

TEST(GameSession, PowerUpRefusalsAreOneSetForBothBoards) {
  session square = resumed(square_position({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}));
  EXPECT_EQ(square.act(action::bomb(1, 2)).why, refusal::cell_empty);
  EXPECT_EQ(square.act(action::magic(4, 1, 1)).why, refusal::cell_taken);
  EXPECT_EQ(square.act(action::magic(16, 1, 2)).why, refusal::value_not_allowed);
  EXPECT_EQ(square.act(action::magic(3, 1, 2)).why, refusal::value_not_allowed);
  EXPECT_EQ(square.act(action::magic(1, 1, 2)).why, refusal::value_not_allowed);
  // The largest tile's own value is allowed.
  EXPECT_EQ(square.magic_values(), (std::vector<int>{2, 4, 8}));
  EXPECT_EQ(square.act(action::magic(8, 1, 2)).why, refusal::none);
  EXPECT_EQ(square.act(action::magic(2, 1, 3)).why, refusal::no_magic_left);
  // Up to the largest tile a stored game may hold.
  const session largest = resumed(square_position({game::largest_stored_tile}));
  EXPECT_EQ(largest.magic_values().size(), 20U);
  EXPECT_EQ(largest.magic_values().back(), game::largest_stored_tile);
  session bombed = resumed(square_position({2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}));
  for (int column = 1; column <= 4; ++column) {
    EXPECT_FALSE(bombed.act(action::bomb(1, column)).refused());
  }
  EXPECT_FALSE(bombed.act(action::bomb(2, 1)).refused());
  EXPECT_EQ(bombed.bombs_left(), 0);
  EXPECT_EQ(bombed.act(action::bomb(4, 4)).why, refusal::no_bombs_left);
  EXPECT_EQ(bombed.available(action_kind::bomb), refusal::no_bombs_left);

  session hex = resumed(hex_position({2}));
  EXPECT_EQ(hex.act(action::bomb(1, 1)).why, refusal::not_on_this_board);
  EXPECT_EQ(hex.act(action::magic(2, 1, 2)).why, refusal::not_on_this_board);
  EXPECT_EQ(hex.act(action::move(6)).why, refusal::not_on_this_board);
  EXPECT_EQ(hex.act(action::undo()).why, refusal::nothing_to_undo);

  for (const refusal why : game::all_refusals) {
    EXPECT_FALSE(game::name_of(why).empty());
  }
  EXPECT_EQ(game::name_of(refusal::off_the_board), "off_the_board");
}

// Each direction's name is the way the library's move slides a lone tile: a table that named the
// down move "up" fails here.
TEST(GameSession, EachDirectionMovesTheWayItsNameSays) {
  for (const board* on : game::boards()) {
    SCOPED_TRACE(on->name);
    const game::geometry& shape = on->shape;
    for (int d = 0; d < shape.direction_count(); ++d) {
      const game::direction_info& step = shape.directions[static_cast<std::size_t>(d)];
      SCOPED_TRACE(step.name);
      // A lone tile (no spawn makes a 64) on the first cell it can leave that way.
      bool moved = false;
      for (int from = 0; from < shape.cell_count() && !moved; ++from) {
        position p = game::empty_position(*on);
        p.cells[static_cast<std::size_t>(from)] = 64;
        session s = resumed(p);
        if (s.act(action::move(d)).refused()) {
          continue;
        }
        moved = true;
        const auto at =
            static_cast<std::size_t>(std::ranges::find(s.cells(), 64) - s.cells().begin());
        ASSERT_LT(at, s.cells().size());
        // The tile went along the step, never across it.
        const int dx = shape.cells[at].x - shape.cells[static_cast<std::size_t>(from)].x;
        const int dy = shape.cells[at].y - shape.cells[static_cast<std::size_t>(from)].y;
        EXPECT_GT(dx * step.dx + dy * step.dy, 0);
        EXPECT_EQ(dx * step.dy, dy * step.dx);
      }
      EXPECT_TRUE(moved);
      const std::string_view name = step.name;
      if (name.find("up") != std::string_view::npos) {
        EXPECT_LT(step.dy, 0);
      }
      if (name.find("down") != std::string_view::npos) {
        EXPECT_GT(step.dy, 0);
      }
      if (name.find("left") != std::string_view::npos) {
        EXPECT_LT(step.dx, 0);
      }
      if (name.find("right") != std::string_view::npos) {
        EXPECT_GT(step.dx, 0);
      }
      EXPECT_EQ(shape.direction_of_key(step.key), d);
      EXPECT_EQ(shape.direction_named(step.name), d);
    }
    // Any key and any name is a fair question.
    for (const int key : {-1, 0, 1000}) {
      EXPECT_EQ(shape.direction_of_key(key), -1) << key;
    }
    EXPECT_EQ(shape.direction_named("sideways"), -1);
  }
}

TEST(GameSession, UndoGoesBackToTheStartAndToTheResumePoint) {
  session fresh(square(), spawn_source::per_spawn, 11);
  fresh.start();
  const position start = fresh.current();
  // Down first, then left, right and up: a long game without a search.
  const int order[] = {square_move("down"), square_move("left"), square_move("right"),
                       square_move("up")};
  int changes = 0;
  while (changes < 150 && !fresh.over()) {
    for (const int d : order) {
      if (fresh.act(action::move(d)).changed) {
        ++changes;
        break;
      }
    }
  }
  ASSERT_GT(changes, 100);  // more than the page's old 100 steps
  EXPECT_EQ(fresh.undo_steps(), static_cast<std::size_t>(changes));
  while (!fresh.act(action::undo()).refused()) {
  }
  EXPECT_EQ(fresh.current(), start);
  EXPECT_EQ(fresh.act(action::undo()).why, refusal::nothing_to_undo);

  // A resume in a session already played keeps none of the steps played before it.
  const position stored = hex_position({2, 0, 2, 0, 0, 0, 4}, 36);
  session on_hex(hex(), spawn_source::per_spawn, 7);
  on_hex.start();
  ASSERT_TRUE(on_hex.act(action::move(0)).changed || on_hex.act(action::move(1)).changed);
  ASSERT_TRUE(on_hex.resume(stored));
  ASSERT_TRUE(on_hex.act(action::move(0)).changed);
  ASSERT_TRUE(on_hex.act(action::move(1)).changed);
  EXPECT_FALSE(on_hex.act(action::undo()).refused());
  EXPECT_FALSE(on_hex.act(action::undo()).refused());
  EXPECT_EQ(on_hex.current(), stored);
  EXPECT_EQ(on_hex.act(action::undo()).why, refusal::nothing_to_undo);

  // Nor does a new game, or its record, or a resumed one's.
  const auto play_a_move = [](session& s) {
    return s.act(action::move(square_move("down"))).changed ||
           s.act(action::move(square_move("up"))).changed;
  };
  ASSERT_TRUE(play_a_move(fresh));
  fresh.start();
  EXPECT_EQ(fresh.act(action::undo()).why, refusal::nothing_to_undo);
  EXPECT_TRUE(fresh.to_record().actions.empty());
  ASSERT_TRUE(play_a_move(fresh));
  const position bare_score = square_position({2, 0, 4});
  ASSERT_TRUE(fresh.resume(bare_score));
  EXPECT_TRUE(fresh.to_record().actions.empty());
  EXPECT_EQ(fresh.own_best(), 0);
}

// The best score rises with the game's own score and is never lowered by undo or by reading it.
TEST(GameSession, BestRisesWithTheScoreAndKeepsItsFloor) {
  session s = resumed(square_position({2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100));
  s.set_best_floor(50);
  EXPECT_EQ(s.best(), 100);
  const game::action_result merged = s.act(action::move(square_move("left")));
  EXPECT_EQ(merged.gain, 4);
  EXPECT_EQ(s.best(), 104);
  s.act(action::undo());
  EXPECT_EQ(s.score(), 100);
  EXPECT_EQ(s.best(), 104);
  s.set_best_floor(1000);
  EXPECT_EQ(s.best(), 1000);
}

TEST(GameSession, MagicThatFillsTheLastCellCanEndTheGame) {
  // One empty cell, no equal neighbours once a 2 stands on it; a 4 there would leave a merge.
  const position nearly = square_position({0, 4, 2, 4, 4, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2});
  session ended = resumed(nearly);
  ASSERT_FALSE(ended.over());
  const game::action_result result = ended.act(action::magic(2, 1, 1));
  EXPECT_TRUE(result.changed);
  EXPECT_TRUE(result.over);
  EXPECT_TRUE(ended.over());
  EXPECT_EQ(ended.act(action::move(0)).why, refusal::game_over);
  EXPECT_EQ(ended.act(action::bomb(1, 1)).why, refusal::game_over);
  EXPECT_EQ(ended.act(action::magic(2, 1, 1)).why, refusal::game_over);

  session open = resumed(nearly);
  EXPECT_FALSE(open.act(action::magic(4, 1, 1)).over);
}

TEST(GameSession, AMoveThatChangesNothingIsRefusedAndSpawnsNothing) {
  session s = resumed(square_position({2, 4, 0, 0}));
  const std::uint32_t spawns = s.spawns();
  const game::action_result result = s.act(action::move(square_move("left")));
  EXPECT_EQ(result.why, refusal::unchanged);
  EXPECT_FALSE(result.changed);
  EXPECT_EQ(s.spawns(), spawns);
  EXPECT_EQ(s.undo_steps(), 0U);
}

// The trace names the farther of two merged tiles, the one that travelled, and marks the spawn.
TEST(GameSession, TraceNamesTheFartherTileOfAMergeAndTheSpawn) {
  // Row 0: 2 . 2 4 moved left gives 4 4 . . : cell 0 from cell 2 (a merge), cell 1 from 3.
  session s = resumed(square_position({2, 0, 2, 4}));
  const game::action_result result = s.act(action::move(square_move("left")));
  ASSERT_TRUE(result.changed);
  EXPECT_EQ(result.trace.source[0], 2);
  EXPECT_TRUE(result.trace.merged[0]);
  EXPECT_EQ(result.trace.source[1], 3);
  EXPECT_FALSE(result.trace.merged[1]);
  EXPECT_EQ(std::ranges::count(result.trace.spawned, true), 1);
  for (std::size_t k = 2; k < 16; ++k) {
    EXPECT_EQ(result.trace.spawned[k], s.cells()[k] != 0) << k;
    EXPECT_EQ(result.trace.source[k], -1) << k;
  }
  // Any other action, and a refused one, trace no tile and score nothing.
  const auto no_source = [](const game::action_result& r) {
    return std::ranges::all_of(r.trace.source, [](int from) { return from == -1; });
  };
  const game::action_result undone = s.act(action::undo());
  ASSERT_FALSE(undone.refused());
  EXPECT_TRUE(no_source(undone));
  EXPECT_EQ(undone.gain, 0);
  const game::action_result nothing = s.act(action::undo());
  ASSERT_EQ(nothing.why, refusal::nothing_to_undo);
  EXPECT_TRUE(no_source(nothing));

  // The hexagon's middle row, 2 2 . . 8 moved right: . . . 4 8, the 4 from the first cell.
  session h = resumed(hex_position({0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 0, 8}));
  const game::action_result right = h.act(action::move(1));
  ASSERT_TRUE(right.changed);
  EXPECT_EQ(right.trace.source[10], 7);
  EXPECT_TRUE(right.trace.merged[10]);
  EXPECT_EQ(right.trace.source[11], 11);

  // The quadrant board's top row, . 2 | . 4 moved left: 2 . | 4 ., each from its own quadrant.
  const board& quadrant = *game::board_named("quadrant");
  position across = game::empty_position(quadrant);
  across.cells[1] = 2;
  across.cells[3] = 4;
  session q = resumed(across);
  const game::action_result apart = q.act(action::move(quadrant.shape.direction_named("left")));
  ASSERT_TRUE(apart.changed);
  EXPECT_EQ(apart.trace.source[0], 1);
  EXPECT_EQ(apart.trace.source[2], 3);
}

// The continuous source is seeded again at a resume: another user of std::rand before it changes
// nothing.
TEST(GameSession, AContinuousGameResumedIsTheSameGameWhateverRanBefore) {
  const position stored = square_position({2, 0, 0, 0, 0, 4});
  session one(square(), spawn_source::continuous, 31);
  ASSERT_TRUE(one.resume(stored));
  ASSERT_TRUE(one.act(action::move(square_move("right"))).changed);
  std::srand(12345);
  session other(square(), spawn_source::continuous, 31);
  ASSERT_TRUE(other.resume(stored));
  ASSERT_TRUE(other.act(action::move(square_move("right"))).changed);
  EXPECT_EQ(one.current(), other.current());
}

TEST(GameSession, PerSpawnGamesFromOneSeedAreOneGame) {
  for (const board* on : {&square(), &hex()}) {
    session one(*on, spawn_source::per_spawn, 99);
    session other(*on, spawn_source::per_spawn, 99);
    one.start();
    other.start();
    for (int k = 0; k < 200; ++k) {
      const int d = (k * 7) % one.shape().direction_count();
      one.act(action::move(d));
      std::srand(12345);  // another user of std::rand between the spawns changes nothing
      other.act(action::move(d));
    }
    EXPECT_EQ(one.current(), other.current());
  }
  // A game resumed without a count of spawns goes on as one resumed after none.
  const position stored = square_position({2, 0, 0, 0, 0, 4});
  session uncounted(square(), spawn_source::per_spawn, 99);
  session counted(square(), spawn_source::per_spawn, 99);
  ASSERT_TRUE(uncounted.resume(stored));
  ASSERT_TRUE(counted.resume(stored, 0));
  ASSERT_TRUE(uncounted.act(action::move(square_move("right"))).changed);
  ASSERT_TRUE(counted.act(action::move(square_move("right"))).changed);
  EXPECT_EQ(uncounted.current(), counted.current());
}

// The page's stored games resume from a seed and a count of spawns, so how a new game counts its
// first spawns is part of the stored format: the square's two tiles are one spawn, the hexagon's
// two spawns are two.
TEST(GameSession, ANewGameCountsItsFirstSpawnsAsThePageStoredThem) {
  session on_square(square(), spawn_source::per_spawn, 5);
  on_square.start();
  EXPECT_EQ(on_square.spawns(), 1U);
  session on_hex(hex(), spawn_source::per_spawn, 5);
  on_hex.start();
  EXPECT_EQ(on_hex.spawns(), 2U);
}

// The goal tile is news once a game: made by a move, never again for the next goal tile, nor after
// an undo past it and the same move again, nor in a game resumed with one on the board.
TEST(GameSession, TheGoalIsReachedOnceAGame) {
  const int goal = square().goal_tile;
  session s = resumed(square_position({goal / 2, goal / 2, 0, 0, goal / 2, goal / 2}));
  EXPECT_FALSE(s.goal_reached());
  const game::action_result made = s.act(action::move(square_move("left")));
  EXPECT_TRUE(made.goal);
  EXPECT_TRUE(s.goal_reached());
  ASSERT_FALSE(s.act(action::undo()).refused());
  EXPECT_TRUE(s.goal_reached());
  EXPECT_FALSE(s.act(action::move(square_move("left"))).goal);
  EXPECT_FALSE(s.act(action::move(square_move("up"))).goal);  // two goal tiles make a larger one

  session holding = resumed(square_position({goal, 2}));
  EXPECT_TRUE(holding.goal_reached());
  EXPECT_FALSE(holding.act(action::move(square_move("right"))).goal);
  EXPECT_EQ(holding.best_tile(), goal);
}

// The help a game took goes into its record: hints as they are noted, undos as they are carried
// out (a refused one is no help).
TEST(GameSession, TheHelpTakenIsCounted) {
  session s = resumed(square_position({2, 2, 0, 0, 4}));
  s.note_hint();
  s.note_hint();
  ASSERT_FALSE(s.act(action::move(square_move("left"))).refused());
  ASSERT_FALSE(s.act(action::undo()).refused());
  EXPECT_EQ(s.act(action::undo()).why, refusal::nothing_to_undo);
  ASSERT_FALSE(s.act(action::move(square_move("left"))).refused());
  EXPECT_EQ(s.hints(), 2);
  EXPECT_EQ(s.undos(), 1);
  const game::record made = s.to_record();
  EXPECT_EQ(made.facts.hints, 2);
  EXPECT_EQ(made.undos(), 1);
  // Hints, best score and tile; no day, and no time yet: the record is not kept.
  EXPECT_EQ(made.facts, (game::record_facts{2, 4, 4, 0, 0}));
}

}  // namespace quon::game_session_test
