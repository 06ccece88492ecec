// The terminal's saved game of a board that has no library file: the whole game alone, read back
// as the game it was, said to be damaged when it is not one record, and gone once blanked.
#include <gtest/gtest.h>

#include <string>

#include "game/board.h"
#include "game/saved_files.h"
#include "game/session.h"
#include "tests/support/temp_dir.h"

namespace quon::game_saved_files_test {

using game::saved_game;
using quon::testing::read_file;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

TEST(GameSavedFiles, AWholeGameAloneIsReadBackDamagedOrGone) {
  const scoped_temp_dir dir;
  const game::board& five = *game::board_named("5x5");
  ASSERT_EQ(five.saved_file, nullptr);
  EXPECT_EQ(game::read_saved_game(five, 1).what, saved_game::found::nothing);

  game::session played(five, game::spawn_source::continuous, 9);
  played.start();
  for (int d = 0; d < 4; ++d) {
    played.act(game::action::move(d));
  }
  ASSERT_TRUE(game::write_saved_game(played));
  const saved_game read = game::read_saved_game(five, 1);
  EXPECT_EQ(read.what, saved_game::found::game);
  if (!read.game) {
    FAIL() << "a saved game that is not read back";
  }
  EXPECT_EQ(read.game->to_record().actions, played.to_record().actions);
  EXPECT_EQ(read.game->current(), played.current());
  EXPECT_TRUE(read.lost.empty());

  const std::string file = game::whole_game_file(five);
  const std::string line = read_file(file);
  for (const std::string& damaged : {line + line, std::string("quon-record 3 0 A\n")}) {
    write_file(file, damaged);
    EXPECT_EQ(game::read_saved_game(five, 1).what, saved_game::found::damaged) << damaged;
  }
  write_file(file, line);
  game::blank_saved_game(five);
  EXPECT_EQ(game::read_saved_game(five, 1).what, saved_game::found::nothing);
}

}  // namespace quon::game_saved_files_test
