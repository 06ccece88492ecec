// Every board of the game core's table, each checked the same way: a full board without a merge
// is game over and one merge from it is not, a seeded game is the same game again, and the
// computer player plays only moves that change the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/board.h"
#include "game/computer_player.h"
#include "game/replay.h"
#include "game/session.h"

namespace quon::game_boards_test {

using game::action;
using game::board;
using game::position;
using game::session;

// A full board on which no two cells next to each other along any direction hold the same tile:
// each cell takes the smallest tile its earlier neighbours do not hold.
position full_without_a_merge(const board& on) {
  const game::geometry& shape = on.shape;
  position p = game::empty_position(on);
  for (int k = 0; k < shape.cell_count(); ++k) {
    const game::cell_position here = shape.cells[static_cast<std::size_t>(k)];
    std::set<int> taken;
    for (int j = 0; j < k; ++j) {
      const game::cell_position there = shape.cells[static_cast<std::size_t>(j)];
      for (const game::direction_info& d : shape.directions) {
        if (there.x == here.x + d.dx && there.y == here.y + d.dy) {
          taken.insert(p.cells[static_cast<std::size_t>(j)]);
        }
      }
    }
    int tile = 2;
    while (taken.contains(tile)) {
      tile *= 2;
    }
    p.cells[static_cast<std::size_t>(k)] = tile;
  }
  return p;
}

TEST(GameBoards, AFullBoardWithoutAMergeIsOverAndOneMergeFromItIsNot) {
  for (const board* on : game::boards()) {
    SCOPED_TRACE(on->name);
    const position stuck = full_without_a_merge(*on);
    ASSERT_TRUE(game::acceptable(stuck));
    session s(*on, game::spawn_source::continuous, 1);
    ASSERT_TRUE(s.resume(stuck));
    EXPECT_TRUE(s.over());
    for (int d = 0; d < on->shape.direction_count(); ++d) {
      EXPECT_EQ(s.act(action::move(d)).why, game::refusal::game_over);
    }
    // The first two cells of the first row made equal: now a move merges them.
    position one_merge = stuck;
    one_merge.cells[1] = one_merge.cells[0];
    session merging(*on, game::spawn_source::continuous, 1);
    ASSERT_TRUE(merging.resume(one_merge));
    EXPECT_FALSE(merging.over());
  }
}

// The computer player's moves on every board, from a seeded start: each changes the board, and
// the game they make is one game, the same from its record.
TEST(GameBoards, TheComputerPlaysOnlyMovesThatChangeTheBoardAndASeededGameReplays) {
  game::computer_player player;
  for (const board* on : game::boards()) {
    SCOPED_TRACE(on->name);
    session s(*on, game::spawn_source::continuous, 77);
    s.start();
    for (int k = 0; k < 40 && !s.over(); ++k) {
      const game::choice made =
          k % 10 == 9 ? player.hint(*on, s.cells()) : player.decide(*on, s.cells(), 2);
      ASSERT_EQ(made.result, game::choice::outcome::move);
      ASSERT_FALSE(s.act(action::move(made.direction)).refused()) << "move " << k;
    }
    const game::record made = s.to_record();
    const std::optional<session> again = game::replay(made);
    if (!again) {
      FAIL() << "a seeded game does not replay";
    }
    EXPECT_EQ(again->current(), s.current());
    session same(*on, game::spawn_source::continuous, 77);
    same.start();
    EXPECT_EQ(same.current(), made.start);
  }
}

// Bomb and magic on every board that has them: each acts on the cell it names and no other.
TEST(GameBoards, BombAndMagicActOnTheCellTheyName) {
  for (const board* on : game::boards()) {
    if (on->bomb == nullptr) {
      continue;
    }
    SCOPED_TRACE(on->name);
    const game::geometry& shape = on->shape;
    for (int row = 1; row <= shape.row_count(); ++row) {
      for (int column = 1; column <= shape.row_lengths[static_cast<std::size_t>(row - 1)];
           ++column) {
        position twos = game::empty_position(*on);
        std::fill_n(twos.cells.begin(), shape.cell_count(), 2);
        session s(*on, game::spawn_source::continuous, 1);
        ASSERT_TRUE(s.resume(twos));
        position expected = twos;
        expected.cells[static_cast<std::size_t>(shape.cell_at(row - 1, column - 1))] = 0;
        ASSERT_FALSE(s.act(action::bomb(row, column)).refused());
        EXPECT_EQ(s.current().cells, expected.cells)
            << "bomb on row " << row << ", column " << column;
        ASSERT_FALSE(s.act(action::magic(2, row, column)).refused());
        EXPECT_EQ(s.current().cells, twos.cells) << "magic on row " << row << ", column " << column;
      }
    }
  }
}

// A tile the computer cannot read (3, no power of two) is named by its row and column on every
// cell of every board, with the largest tile it does read: a board holding that one is read.
TEST(GameBoards, TheComputerNamesATileItCannotReadAndItsLimit) {
  game::computer_player player;
  for (const board* on : game::boards()) {
    SCOPED_TRACE(on->name);
    const game::geometry& shape = on->shape;
    position p = game::empty_position(*on);
    for (int k = 0; k < shape.cell_count(); ++k) {
      p.cells = {};
      p.cells[static_cast<std::size_t>(k)] = 3;
      const game::choice made = player.decide(*on, p.tiles(), 1);
      ASSERT_EQ(made.result, game::choice::outcome::unreadable);
      EXPECT_EQ(shape.cell_at(made.row - 1, made.column - 1), k)
          << "row " << made.row << ", column " << made.column;
      EXPECT_GE(made.largest_readable, on->goal_tile);
      p.cells[static_cast<std::size_t>(k)] = made.largest_readable;
      EXPECT_NE(player.decide(*on, p.tiles(), 1).result, game::choice::outcome::unreadable);
    }
  }
}

}  // namespace quon::game_boards_test
