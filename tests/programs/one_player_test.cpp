// What the one-player programs, quon and quon_hex, do alike, checked on each: the command line,
// and at a terminal the end-of-file key, Ctrl-C and Ctrl-Z.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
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

// A command line refused: what standard error says of it, between "NAME: " and "; try ...".
struct refusal {
  std::vector<std::string> arguments;
  std::string what;
};

const std::string seed_range = "--seed takes a whole number from 0 to 4294967295, not '";
const std::string depth_range = "--depth takes a whole number from 1 to 8, not '";
const std::string delay_range = "--delay takes a whole number from 0 to 60000, not '";
const std::string autoplay_only =
    "--depth, --delay and --keep go with --autoplay (--delay with --replay too)";
const std::string reports_alone =
    "--scores, --stats and --share play no game: they take no --seed, --daily or --autoplay";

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
  std::vector<refusal> also_refused;
  std::string saved_file;  // the library's saved game
  std::string whole_file;  // the whole saved game beside it
  // Saved games as the library writes them: one move (end_key) from game over, at two scores;
  // and another game.
  std::string near_end;
  std::string near_end_higher;
  std::string end_key;
  std::string other_game;
  std::string called;  // the board as the program's sentences name it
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
     {{{"--autoplay", "--depth", "0"}, depth_range + "0'"},
      {{"--autoplay", "--depth", "9"}, depth_range + "9'"},
      {{"--autoplay", "--depth"}, "option '--depth' needs a value"},
      {{"--autoplay", "--delay", "60001"}, delay_range + "60001'"},
      {{"--autoplay", "--delay", "-1"}, delay_range + "-1'"},
      {{"--autoplay=yes"}, "option '--autoplay=yes' takes no value"},
      {{"--scores=0"}, "--scores takes a whole number from 1 to 1000000, not '0'"},
      {{"--scores=1000001"}, "--scores takes a whole number from 1 to 1000000, not '1000001'"},
      {{"--scores=ten"}, "--scores takes a whole number from 1 to 1000000, not 'ten'"},
      {{"--scores", "--seed", "1"}, reports_alone},
      {{"--scores", "--autoplay"}, reports_alone},
      {{"--scores", "--stats"}, "--scores, --stats and --share go one at a time"},
      {{"--scores", "--board", "hexagon"},
       "--scores prints the high-score log, which only the 4x4 board keeps; --stats tells how the "
       "games of the hexagon went"}},
     "SAVED_GAME.txt",
     "SAVED_GAME_4x4.txt",
     "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n",
     "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n300\n",
     "d",
     "2\n0\n0\n0\n\n0\n4\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n8\n\n24\n",
     "the 4x4 board"},
    {"quon_hex",
     QUON_HEX_PATH,
     {"a", "d", "w", "e", "z", "x", "u", "v", "?", "q"},
     "q",
     "116",
     "a",
     "Score        4",
     "Ctrl-L redraw\x1b[K\r\n\x1b[J",
     {{{"--autoplay", "--depth", "0"}, depth_range + "0'"},
      {{"--autoplay", "--depth", "9"}, depth_range + "9'"},
      {{"--autoplay", "--delay", "60001"}, delay_range + "60001'"},
      {{"--autoplay=yes"}, "option '--autoplay=yes' takes no value"},
      {{"--scores"}, "unknown option '--scores'"},
      {{"--board", "3x3"}, "unknown option '--board'"}},
     "SAVED GAMEH.txt",
     "SAVED_GAME_hexagon.txt",
     // Rows 1, 5, 2, 4 and 3: d leaves the left end of row 2 the only empty cell, and no merge.
     "8 64 16\n8 64 32\n16 2 32 0\n4 16 2 64\n16 32 8 4 16\n500\n",
     "8 64 16\n8 64 32\n16 2 32 0\n4 16 2 64\n16 32 8 4 16\n700\n",
     "d",
     "2 0 0\n0 0 16\n0 4 0 0\n0 0 0 0\n0 0 8 0 0\n30\n",
     "the hexagon"},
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
  // Whole, as the player reads it: a short option's help beside it, a long one's under it, the
  // columns of the boards and the files.
  EXPECT_EQ(help.output, quon::testing::read_file(std::string(QUON_GOLDEN_DIR) + "/" +
                                                  program.name + "_help.txt"));

  const run_result version = play("", dir, {"--version"});
  expect_exit_0(version);
  EXPECT_EQ(version.output, program.name + " " QUON_VERSION "\n");
}

TEST_P(OnePlayer, RefusesWhatItDoesNotKnowWithoutStartingAGame) {
  std::vector<refusal> refused = {
      {{"--seed"}, "option '--seed' needs a value"},
      {{"--seed", "-1"}, seed_range + "-1'"},
      {{"--seed", "+1"}, seed_range + "+1'"},
      {{"--seed", " 1"}, seed_range + " 1'"},
      {{"--seed", "4294967296"}, seed_range + "4294967296'"},
      {{"--seed", "99999999999999999999"}, seed_range + "99999999999999999999'"},
      {{"--seed", "1x"}, seed_range + "1x'"},
      {{"--seed="}, seed_range + "'"},
      {{"--seed", ""}, seed_range + "'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-s"}, "unknown option '-s'"},
      // The unknown letter, not the word it stands in.
      {{"-sx"}, "unknown option '-s'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--seed", "1", "2"}, "unexpected argument '2'"},
      {{"--help=yes"}, "option '--help=yes' takes no value"},
      {{"--color=sometimes"}, "--color takes auto, always or never, not 'sometimes'"},
      {{"--color="}, "--color takes auto, always or never, not ''"},
      {{"--stats=dirty"}, "--stats takes nothing or =clean, not 'dirty'"},
      {{"--stats", "--share"}, "--scores, --stats and --share go one at a time"},
      {{"--stats", "--daily"}, reports_alone},
      {{"--share", "--seed", "1"}, reports_alone},
      {{"--share=0"}, "--share takes a whole number from 1 to 1000000, not '0'"},
      {{"--daily", "--seed", "1"}, "--daily plays the day's own seed: it takes no --seed"},
      // --depth and --delay are autoplay's (unknown where there is none).
      {{"--depth", "3"}, autoplay_only},
      {{"--delay", "10"}, autoplay_only},
      {{"--replay", "--delay", "-0"}, delay_range + "-0'"},
  };
  refused.insert(refused.end(), program.also_refused.begin(), program.also_refused.end());
  scoped_temp_dir dir;
  for (const refusal& r : refused) {
    const run_result result = play(program.quit, dir, r.arguments);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 2) << r.arguments[0];
    EXPECT_EQ(result.output, "") << r.arguments[0];
    EXPECT_EQ(result.error_output,
              program.name + ": " + r.what + "; try '" + program.name + " --help'\n");
  }
  // The smallest and the largest seed and the = form are accepted.
  EXPECT_EQ(play(program.quit, dir, {"--seed", "0"}).exit_code, 0);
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

// ---------------------------------------------------------------------------------------------
// The saved game: the whole of it is kept beside the library's file.

// Saved in one run, resumed in the next: undo goes back past the save, to where the first run
// resumed, and the hints asked are still counted when the game ends.
TEST_P(OnePlayer, ASavedGameKeepsItsUndoStepsAndItsHelp) {
  scoped_temp_dir dir;
  quon::testing::write_file(dir.path() / program.saved_file, program.other_game);
  expect_exit_0(play("y" + program.move + "?v" + program.quit, dir, {"--seed", program.seed}));
  ASSERT_TRUE(std::filesystem::exists(dir.path() / program.whole_file));
  const run_result resumed = play("yuu" + program.quit, dir, {"--seed", "1"});
  expect_exit_0(resumed);
  EXPECT_EQ(resumed.output.find("Only the board and score"), std::string::npos) << resumed.output;
  EXPECT_EQ(count(resumed.output, "Undone.\n"), 1U);
  EXPECT_EQ(count(resumed.output, "Nothing to undo.\n"), 1U);

  // Played to its end, its record says it had a hint.
  quon::testing::write_file(dir.path() / program.saved_file, program.near_end);
  expect_exit_0(play("y?v" + program.quit, dir, {"--seed", program.seed}));
  expect_exit_0(play("y" + program.end_key + program.quit, dir, {"--seed", program.seed}));
  EXPECT_NE(play("", dir, {"--stats"}).output.find("1 hint"), std::string::npos);
}

// The library's file wins where the two disagree: a player told in one line what was lost.
TEST_P(OnePlayer, WhereTheSavedFilesDisagreeTheLibrarysWins) {
  const struct {
    const char* what;
    void (*change)(const one_player_program& program, const std::filesystem::path& dir);
    std::string lost;
  } cases[] = {
      {"the whole game gone",
       [](const one_player_program& p, const std::filesystem::path& dir) {
         std::filesystem::remove(dir / p.whole_file);
       },
       program.whole_file + " is missing"},
      {"the whole game damaged",
       [](const one_player_program& p, const std::filesystem::path& dir) {
         quon::testing::write_file(dir / p.whole_file, "quon-record 3 0 A\n");
       },
       program.whole_file + " is damaged"},
      {"the library's file written by another program",
       [](const one_player_program& p, const std::filesystem::path& dir) {
         quon::testing::write_file(dir / p.saved_file, p.near_end);
       },
       program.saved_file + " was changed since"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scoped_temp_dir dir;
    quon::testing::write_file(dir.path() / program.saved_file, program.other_game);
    expect_exit_0(play("y" + program.move + "v" + program.quit, dir, {"--seed", program.seed}));
    c.change(program, dir.path());
    const std::string library = quon::testing::read_file(dir.path() / program.saved_file);
    const run_result resumed = play("yu" + program.quit, dir, {"--seed", "1"});
    expect_exit_0(resumed);
    EXPECT_NE(resumed.output.find(
                  "Saved game resumed.\nOnly the board and score were resumed: " + c.lost + ".\n"),
              std::string::npos)
        << resumed.output;
    EXPECT_NE(resumed.output.find("Nothing to undo.\n"), std::string::npos);
    EXPECT_EQ(quon::testing::read_file(dir.path() / program.saved_file), library);
  }
}

// ---------------------------------------------------------------------------------------------
// How the games went: --stats, --share and the day's game.

// Before any game, figures of nothing and no list, and nothing more (no computer's, no line
// skipped). Then two games played to their end (one with a hint, and an undo at game over, which
// the kept game, as it first ended, does not have), one of the computer's: the figures count what
// the test played, the computer's apart, and the clean list leaves the helped game out.
TEST_P(OnePlayer, StatsCountTheGamesPlayedAndShareTellsOne) {
  scoped_temp_dir dir;
  EXPECT_EQ(play("", dir, {"--stats"}).output, "Your games on " + program.called +
                                                   ":\n"
                                                   "Games finished            0\n"
                                                   "Games won                 0\n"
                                                   "Best score                0\n"
                                                   "Best tile                 0\n"
                                                   "Average score             0\n"
                                                   "Moves in all              0\n"
                                                   "Current run of won games  0\n"
                                                   "Longest run of won games  0\n"
                                                   "Days played               0\n"
                                                   "\n"
                                                   "Ten best games:\n"
                                                   "  none yet\n");
  quon::testing::write_file(dir.path() / program.saved_file, program.near_end);
  expect_exit_0(play("y" + program.end_key + program.quit, dir, {"--seed", program.seed}));
  quon::testing::write_file(dir.path() / program.saved_file, program.near_end_higher);
  expect_exit_0(play("y?" + program.end_key + "u" + program.end_key + program.quit, dir,
                     {"--seed", program.seed}));
  expect_exit_0(play("", dir, {"--autoplay", "--keep", "--depth", "1", "--seed", "5"}));

  const run_result stats = play("", dir, {"--stats"});
  expect_exit_0(stats);
  const std::string& text = stats.output;
  const std::string higher = program.name == "quon" ? "300" : "700";
  const std::string lower = program.name == "quon" ? "100" : "500";
  EXPECT_TRUE(text.starts_with("Your games on " + program.called + ":\n")) << text;
  EXPECT_NE(text.find("\nGames finished            2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nGames won                 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nBest score                " + higher + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nMoves in all              2\n"), std::string::npos) << text;
  EXPECT_NE(
      text.find("\nThe computer's games on " + program.called + ":\nGames finished            1\n"),
      std::string::npos)
      << text;
  const std::string best_tile = program.name == "quon" ? "16" : "64";
  // The player's games whole, each figure and each of the best with its day (the runner's clock).
  const std::string average = program.name == "quon" ? "200" : "600";
  const auto row = [&best_tile](const char* rank, const std::string& score, const char* help) {
    return std::string("   ") + rank + "  1970-01-12  " + std::string(11 - score.size(), ' ') +
           score + "  " + std::string(9 - best_tile.size(), ' ') + best_tile + "  " + help + "\n";
  };
  EXPECT_TRUE(text.starts_with("Your games on " + program.called +
                               ":\n"
                               "Games finished            2\n"
                               "Games won                 0\n"
                               "Best score                " +
                               higher + "\nBest tile                 " + best_tile +
                               "\nAverage score             " + average +
                               "\n"
                               "Moves in all              2\n"
                               "Current run of won games  0\n"
                               "Longest run of won games  0\n"
                               "Days played               0\n"
                               "\n"
                               "Ten best games:\n"
                               "Rank  Date             Score  Best tile  Help\n" +
                               row("1", higher, "1 hint") + row("2", lower, "no help") +
                               "\nThe computer's games on " + program.called + ":\n"))
      << text;
  // The computer's best games are listed under its own figures too.
  EXPECT_EQ(count(text, "\nTen best games:\nRank  Date             Score  Best tile  Help\n   1  "),
            2U);
  EXPECT_NE(
      text.find(higher + "  " + std::string(9 - best_tile.size(), ' ') + best_tile + "  1 hint\n"),
      std::string::npos)
      << text;
  const std::string clean = play("", dir, {"--stats=clean"}).output;
  EXPECT_NE(clean.find("Ten best games without help:"), std::string::npos);
  EXPECT_EQ(clean.find(" " + higher + "  "), std::string::npos) << clean;
  EXPECT_NE(
      clean.find(lower + "  " + std::string(9 - best_tile.size(), ' ') + best_tile + "  no help"),
      std::string::npos)
      << clean;

  // A game kept without its end time (as 0, unknown) has no date.
  const std::filesystem::path kept = dir.path() / "FINISHED_GAMES.txt";
  std::string games = quon::testing::read_file(kept);
  const std::size_t ended = games.find(" 16960 15 ");  // 1000000, the runner's clock, in halves
  ASSERT_NE(ended, std::string::npos) << games;
  quon::testing::write_file(kept, games.replace(ended, 10, " 0 0 "));
  const std::string undated = play("", dir, {"--stats"}).output;
  EXPECT_NE(undated.find("\n   2           -  "), std::string::npos) << undated;  // kept first
  quon::testing::write_file(kept, games.replace(ended, 5, " 16960 15 "));

  // The third best of all three, the computer's ranked with the player's: the lower one.
  const run_result shared = play("", dir, {"--share=3"});
  expect_exit_0(shared);
  EXPECT_TRUE(shared.output.starts_with("Quon ")) << shared.output;
  EXPECT_NE(shared.output.find(", seed " + program.seed), std::string::npos) << shared.output;
  EXPECT_NE(shared.output.find(lower + " points, best tile " + best_tile + ", 1 move, no help\n"),
            std::string::npos)
      << shared.output;
  EXPECT_LE(count(shared.output, "\n"), 6U);
  EXPECT_EQ(play("", dir, {"--share"}).output, play("", dir, {"--share=1"}).output);
  const run_result none = play("", dir, {"--share=9"});
  EXPECT_EQ(none.exit_code, 1);
  EXPECT_NE(none.error_output.find("only 3 finished games of " + program.called), std::string::npos)
      << none.error_output;
}

// The day's game is the same game on every run of that day, another the next day; it offers no
// saved game, and is kept as the day's.
TEST_P(OnePlayer, TheDailyGameComesFromTheDate) {
  scoped_temp_dir dir;
  const std::string first = play(program.quit, dir, {"--daily=2027-01-02"}).output;
  EXPECT_NE(first.find("\nThe daily game of 2027-01-02: every player's game today.\n"),
            std::string::npos)
      << first;
  EXPECT_EQ(play(program.quit, dir, {"--daily=2027-01-02"}).output, first);
  EXPECT_NE(play(program.quit, dir, {"--daily=2027-01-03"}).output, first);
  quon::testing::write_file(dir.path() / program.saved_file, program.other_game);
  EXPECT_EQ(play(program.quit, dir, {"--daily=2027-01-02"}).output, first);
  // The computer's day's game is kept as the day's.
  expect_exit_0(play("", dir, {"--autoplay", "--daily=2027-01-02", "--depth", "1", "--keep"}));
  EXPECT_NE(play("", dir, {"--stats"}).output.find(", the daily game of 2027-01-02\n"),
            std::string::npos);
  // Without a date, today's (the clock the runner fixes says 1970-01-12).
  EXPECT_NE(play(program.quit, dir, {"--daily"}).output.find("\nThe daily game of 1970-01-12: "),
            std::string::npos);
  // Leap years by the Gregorian rule, every month's own length, the years from 1970 to 9999.
  for (const std::string day :
       {"2024-02-29", "2000-02-29", "2027-01-31", "2027-12-31", "1970-01-01", "9999-12-31"}) {
    EXPECT_NE(play(program.quit, dir, {"--daily=" + day}).output.find("The daily game of " + day),
              std::string::npos)
        << day;
  }
  for (const std::string day :
       {"2027-02-29", "2100-02-29", "2027-04-31", "2027-01-32", "2027-00-01", "2027-13-01",
        "2027-01-00", "1969-12-31", "2027-1-2", "2027x01-02", "2027-01x02", "2027-01-022", ""}) {
    const run_result refused = play(program.quit, dir, {"--daily=" + day});
    EXPECT_EQ(refused.exit_code, 2) << day;
    EXPECT_NE(refused.error_output.find("--daily takes a date as YYYY-MM-DD, not '" + day + "'"),
              std::string::npos)
        << refused.error_output;
  }
  EXPECT_EQ(play(program.quit, dir, {"--daily", "--seed", "1"}).exit_code, 2);
}

}  // namespace
