// What the one-player programs, quon and quon_hex, do alike, checked on each: the command line,
// and at a terminal the end-of-file key, Ctrl-C and Ctrl-Z.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_checks.h"

namespace {

using quon::testing::count;
using quon::testing::expect_exit_0;
using quon::testing::play_in;
using quon::testing::program_at_terminal;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;

struct one_player_program {
  std::string name;
  std::string path;
  std::vector<std::string> keys;  // each on a line of its own in --help
  std::string quit;               // the key that ends a game at once
  std::string seed;
  std::string move;        // a key that changes the first board under that seed
  std::string moved;       // what the board shows after it
  std::string screen_end;  // how every screen ends at a terminal (its keys, the rest cleared)
  // Command lines refused by this program only, beyond those every one refuses.
  std::vector<std::vector<std::string>> also_refused;
};

// Names the test cases after the programs.
void PrintTo(const one_player_program& program, std::ostream* out) { *out << program.name; }

const one_player_program programs[] = {
    {"quon",
     QUON_PATH,
     {"w", "a", "s", "d", "u", "b", "m", "v", "h", "?", "x"},
     "x",
     "7",
     "a",
     "Score        4",
     "Ctrl-L  redraw\x1b[K\r\n\x1b[J",
     {{"--autoplay", "--depth", "0"},
      {"--autoplay", "--depth", "9"},
      {"--autoplay", "--depth"},
      {"--autoplay", "--delay", "60001"},
      {"--autoplay", "--delay", "-1"},
      {"--autoplay=yes"},
      {"--scores=0"},
      {"--scores=1000001"},
      {"--scores=ten"},
      {"--scores", "--seed", "1"}}},
    {"quon_hex",
     QUON_HEX_PATH,
     {"a", "d", "w", "e", "z", "x", "u", "v", "?", "q"},
     "q",
     "116",
     "a",
     "Score        4",
     "Ctrl-L redraw\x1b[K\r\n\x1b[J",
     {{"--autoplay", "--depth", "0"},
      {"--autoplay", "--depth", "9"},
      {"--autoplay", "--delay", "60001"},
      {"--autoplay=yes"},
      {"--scores"}}},
};

class OnePlayer : public ::testing::TestWithParam<one_player_program> {
 protected:
  const one_player_program& program = GetParam();

  run_result play(const std::string& input, const scoped_temp_dir& dir,
                  const std::vector<std::string>& arguments) const {
    return play_in(program.path, input, dir, arguments);
  }
};

INSTANTIATE_TEST_SUITE_P(Programs, OnePlayer, ::testing::ValuesIn(programs),
                         [](const auto& test) { return test.param.name; });

TEST_P(OnePlayer, HelpAndVersion) {
  scoped_temp_dir dir;
  const run_result help = play("", dir, {"--help"});
  expect_exit_0(help);
  EXPECT_TRUE(help.output.starts_with("Usage: " + program.name + " [--seed N]"));
  for (const std::string& key : program.keys) {
    EXPECT_NE(help.output.find("\n  " + key + "  "), std::string::npos) << key;
  }
  EXPECT_EQ(help.error_output, "");

  const run_result version = play("", dir, {"--version"});
  expect_exit_0(version);
  EXPECT_EQ(version.output, program.name + " " QUON_VERSION "\n");
}

TEST_P(OnePlayer, RefusesWhatItDoesNotKnowWithoutStartingAGame) {
  std::vector<std::vector<std::string>> refused = {
      {"--seed"},
      {"--seed", "-1"},
      {"--seed", "+1"},
      {"--seed", " 1"},
      {"--seed", "4294967296"},
      {"--seed", "99999999999999999999"},
      {"--seed", "1x"},
      {"--seed="},
      {"--seed", ""},
      {"--bogus"},
      {"-s"},
      {"stray"},
      {"--seed", "1", "2"},
      {"--help=yes"},
      {"--color=sometimes"},
      {"--color="},
  };
  // --depth and --delay are autoplay's (unknown where there is none).
  refused.push_back({"--depth", "3"});
  refused.push_back({"--delay", "10"});
  refused.insert(refused.end(), program.also_refused.begin(), program.also_refused.end());
  scoped_temp_dir dir;
  for (const auto& arguments : refused) {
    const run_result result = play(program.quit, dir, arguments);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 2) << arguments[0];
    EXPECT_EQ(result.output, "") << arguments[0];
    EXPECT_EQ(count(result.error_output, "\n"), 1U) << result.error_output;
    EXPECT_TRUE(result.error_output.starts_with(program.name + ": ")) << result.error_output;
    EXPECT_NE(result.error_output.find("try '" + program.name + " --help'"), std::string::npos);
  }
  // The largest seed and the = form are accepted.
  EXPECT_EQ(play(program.quit, dir, {"--seed", "4294967295"}).exit_code, 0);
  EXPECT_EQ(play(program.quit, dir, {"--seed=" + program.seed}).output,
            play(program.quit, dir, {"--seed", program.seed}).output);
}

TEST_P(OnePlayer, AtATerminalTheEndOfFileKeyEndsTheGame) {
  program_at_terminal game(program.path, {"--seed", program.seed});
  ASSERT_TRUE(game.session.wait_for(program.screen_end));
  game.session.send("\x04");
  game.expect_exit_0(game.session.wait_exit());
}

TEST_P(OnePlayer, AtATerminalCtrlCRestoresTheTerminalAndDiesOfSigint) {
  program_at_terminal game(program.path, {"--seed", program.seed});
  ASSERT_TRUE(game.session.wait_for(program.screen_end));
  game.session.send("\x03");
  const run_result result = game.session.wait_exit();
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.signal, SIGINT);
  game.expect_terminal_as_before();
}

TEST_P(OnePlayer, AtATerminalCtrlZStopsWithTheTerminalRestoredAndFgGoesOnWithSingleKeys) {
  program_at_terminal game(program.path, {"--seed", program.seed}, true);
  ASSERT_TRUE(game.session.wait_for(program.screen_end));
  game.session.send("\x1a");
  ASSERT_TRUE(game.session.wait_stopped());
  game.expect_terminal_as_before();

  game.session.continue_in_foreground();
  ASSERT_TRUE(game.single_key_mode());
  const std::size_t from = game.session.output().size();
  game.session.send(program.move);  // no Enter
  ASSERT_TRUE(game.session.wait_for(program.moved, std::chrono::seconds(10), from));
  EXPECT_EQ(game.session.output().find("\x1b[H", from), from) << "the key was echoed";
  game.session.send(program.quit);
  game.expect_exit_0(game.session.wait_exit());
}

// Ctrl-Z, the shell's own text, fg: the whole screen comes back at once, before any key, during a
// key read and during autoplay's pause alike (a minute long here, so that no move redraws it).
TEST_P(OnePlayer, AtATerminalFgRedrawsTheWholeScreenAtOnce) {
  const std::vector<std::string> modes[] = {{"--seed", program.seed},
                                            {"--autoplay", "--delay", "60000"}};
  for (const std::vector<std::string>& arguments : modes) {
    SCOPED_TRACE(arguments[0]);
    program_at_terminal game(program.path, arguments, true);
    ASSERT_TRUE(game.session.wait_for("\x1b[J"));
    game.session.send("\x1a");
    ASSERT_TRUE(game.session.wait_stopped());
    const std::size_t from = game.session.output().size();
    game.session.continue_in_foreground();
    ASSERT_TRUE(game.session.wait_for(quon::testing::clear_screen, std::chrono::seconds(10), from))
        << "no redraw when continued";
    const std::size_t redrawn = game.session.output().find(quon::testing::clear_screen, from);
    EXPECT_TRUE(game.session.wait_for("\x1b[J", std::chrono::seconds(10), redrawn));
    game.session.send(program.quit);
    game.expect_exit_0(game.session.wait_exit());
  }
}

}  // namespace
