// quon --board on every board of the family: each plays through a pipe in its own plain layout,
// the same game again under the same seed, with a hint and autoplay on every board.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_checks.h"

namespace quon::boards_test {
namespace {

using quon::testing::expect_exit_0;
using quon::testing::play_in;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;

struct played_board {
  std::string name;
  std::string keys;  // a few moves, a hint, an undo, then quit
};

const played_board boards[] = {
    {"3x3", "wasd?ux"}, {"4x4", "wasd?ux"}, {"5x5", "wasd?ux"},      {"6x6", "wasd?ux"},
    {"7x7", "wasd?ux"}, {"8x8", "wasd?ux"}, {"quadrant", "wasd?ux"}, {"hexagon", "awedzx?uq"},
};

run_result play(const std::string& input, const scoped_temp_dir& dir,
                std::vector<std::string> arguments) {
  return play_in(QUON_PATH, input, dir, std::move(arguments));
}

TEST(Boards, EveryBoardPlaysTheSameGameAgainUnderTheSameSeedWithAHint) {
  for (const played_board& b : boards) {
    SCOPED_TRACE(b.name);
    scoped_temp_dir dir;
    const run_result first = play(b.keys, dir, {"--board", b.name, "--seed", "3"});
    expect_exit_0(first);
    EXPECT_NE(first.output.find("Hint: "), std::string::npos);
    EXPECT_EQ(first.output.find("Invalid input!"), std::string::npos);
    // Only the 4x4 board keeps a high-score log.
    EXPECT_EQ(first.output.find("h record score") != std::string::npos, b.name == "4x4");
    scoped_temp_dir again;
    EXPECT_EQ(play(b.keys, again, {"--board", b.name, "--seed", "3"}).output, first.output);
  }
}

// An N x N board prints as N lines of N numbers in the 4x4 board's layout, the score beside its
// last row, the power-ups under it.
TEST(Boards, ThroughAPipeASquareBoardPrintsInTheLayoutOfTheLibrarysDisplay) {
  scoped_temp_dir dir;
  const std::string head = play("x", dir, {"--board", "6x6", "--seed", "3"}).output;
  EXPECT_TRUE(head.starts_with("\n\n     *****Welcome to Quon*****\n\n\n")) << head;
  std::size_t rows = 0;
  for (std::size_t at = head.find("      "); at != std::string::npos;) {
    const std::size_t end = head.find('\n', at);
    const std::string line = head.substr(at, end - at);
    std::vector<std::string> words;
    for (std::istringstream in(line); !in.eof();) {
      in >> words.emplace_back();
    }
    EXPECT_TRUE(line.starts_with("      ")) << line;
    if (line.find("Score: ") == std::string::npos) {
      EXPECT_EQ(words.size(), 6U) << line;
      ++rows;
    } else {
      EXPECT_EQ(words.size(), 8U) << line;  // six cells, "Score:" and the score
      EXPECT_NE(line.find("                 Score: "), std::string::npos) << line;
      ++rows;
      break;
    }
    at = head.find_first_not_of('\n', end);
  }
  EXPECT_EQ(rows, 6U);
  EXPECT_NE(
      head.find("Bombs left: 5\n\n                                             Magic left: 1\n"),
      std::string::npos);
}

// Autoplay plays a whole game on the small boards; the computer's game kept, each board apart.
TEST(Boards, AutoplayPlaysWholeGamesOnTheSmallBoards) {
  scoped_temp_dir dir;
  for (const std::string board : {"3x3", "quadrant"}) {
    const run_result played =
        play("", dir, {"--board", board, "--autoplay", "--depth", "2", "--seed", "4", "--keep"});
    expect_exit_0(played);
    EXPECT_NE(played.output.find("Game over\nFinal score: "), std::string::npos) << board;
    EXPECT_NE(play("", dir, {"--board", board, "--stats"})
                  .output.find("The computer's games on the " + board +
                               " board:\nGames finished            1\n"),
              std::string::npos)
        << board;
  }
}

TEST(Boards, AnUnknownBoardIsAUsageError) {
  scoped_temp_dir dir;
  const run_result refused = play("x", dir, {"--board", "9x9"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.error_output.find(
                "--board takes one of 4x4, 3x3, 5x5, 6x6, 7x7, 8x8, quadrant, hexagon, not '9x9'"),
            std::string::npos)
      << refused.error_output;
}

}  // namespace
}  // namespace quon::boards_test
