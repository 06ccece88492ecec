// Finished games kept and watched again, on quon and quon_hex alike: a game played to game over
// is kept in the data folder's file of finished games, --replay[=N] shows the N-th best board by
// board as the game showed it, a record that is damaged or does not play back is refused, and
// autoplay keeps its game only when asked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/program_checks.h"

namespace {

using quon::testing::count;
using quon::testing::expect_exit_0;
using quon::testing::play_in;
using quon::testing::pty_options;
using quon::testing::pty_session;
using quon::testing::read_file;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

constexpr const char* finished_games = "FINISHED_GAMES.txt";

struct replayed_program {
  std::string name;
  std::string path;
  std::string moves;       // cycled until the game is over
  std::string board_end;   // the line that ends every board the game prints through a pipe
  std::string keys_end;    // the last line of the game's keys, ending each turn's screen
  std::string stop_line;   // the replay's keys line at a terminal
  std::string other_seed;  // a seed whose game scores differently from seed 7's
  std::string called;      // the board as the program's sentences name it
};

void PrintTo(const replayed_program& program, std::ostream* out) { *out << program.name; }

const replayed_program replayed_programs[] = {
    {"quon", QUON_PATH, "wasd", "Magic left:", "Keys: w a s d", "Replay: press x to stop.", "8",
     "the 4x4 board"},
    {"quon_hex", QUON_HEX_PATH, "awedzx", "Score=", "        z   x",
     "Replay: press x or q to stop.", "8", "the hexagon"},
};

// The boards of a piped transcript, in order, each once where it was printed again unchanged
// (a refused move shows the same board, and a replay shows none for it): every line from a
// board's first row of cells up to and including the line that ends it.
std::vector<std::string> boards(const std::string& output, const replayed_program& program) {
  std::vector<std::string> found;
  std::string current;
  bool in_board = true;
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    end = end == std::string::npos ? output.size() : end + 1;
    const std::string line = output.substr(at, end - at);
    at = end;
    if (in_board) {
      current += line;
    }
    if (line.find(program.board_end) != std::string::npos) {
      // From its first row of cells: quon's welcome comes over the first board it prints only.
      current.erase(0, current.rfind('\n', current.find_first_of("0123456789")) + 1);
      if (found.empty() || found.back() != current) {
        found.push_back(current);
      }
      current.clear();
      in_board = false;
    } else if (!in_board && (line.starts_with(program.keys_end) || line == "Replay.\n" ||
                             line == "Autoplay.\n")) {
      in_board = true;
      current.clear();
    }
  }
  return found;
}

std::string final_score(const std::string& output) {
  const std::size_t at = output.rfind("Final score: ");
  return at == std::string::npos ? "" : output.substr(at, output.find('\n', at) - at);
}

class Replay : public ::testing::TestWithParam<replayed_program> {
 protected:
  const replayed_program& program = GetParam();

  run_result run(const scoped_temp_dir& dir, const std::vector<std::string>& arguments,
                 const std::string& input = "") const {
    return play_in(program.path, input, dir, arguments);
  }

  // A new game under the seed, played to game over with the moves over and over.
  run_result play_to_the_end(const scoped_temp_dir& dir, const std::string& seed) const {
    std::string keys;
    while (keys.size() < 20000) {
      keys += program.moves;
    }
    run_result played = run(dir, {"--seed", seed}, keys);
    EXPECT_NE(played.output.find("Final score: "), std::string::npos) << "the game never ended";
    return played;
  }

  // The one line of standard error and the exit status of a refused replay.
  void expect_refused(const run_result& result, const std::string& words) const {
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(count(result.error_output, "\n"), 1U) << result.error_output;
    EXPECT_TRUE(result.error_output.starts_with(program.name + ": ")) << result.error_output;
    EXPECT_NE(result.error_output.find(words), std::string::npos) << result.error_output;
  }
};

TEST_P(Replay, AFinishedGameIsKeptAndReplaysToTheBoardsAndScoreTheGameShowed) {
  scoped_temp_dir dir;
  const run_result played = play_to_the_end(dir, "7");
  expect_exit_0(played);
  const std::string kept = read_file(dir.path() / finished_games);
  EXPECT_TRUE(kept.starts_with("player quon-record")) << kept;
  EXPECT_EQ(count(kept, "\n"), 1U);

  const run_result replayed = run(dir, {"--replay"});
  expect_exit_0(replayed);
  EXPECT_EQ(replayed.error_output, "");
  EXPECT_NE(replayed.output.find("Replay of the best game (score "), std::string::npos);
  EXPECT_GT(count(replayed.output, "Played "), 10U);
  const std::vector<std::string> shown = boards(replayed.output, program);
  EXPECT_GT(shown.size(), 10U);
  EXPECT_EQ(shown, boards(played.output, program));
  EXPECT_EQ(final_score(replayed.output), final_score(played.output));
  // Watching changes no file.
  EXPECT_EQ(read_file(dir.path() / finished_games), kept);

  // A game the player quits is not finished: nothing more is kept.
  expect_exit_0(run(dir, {"--seed", "7"}, program.moves.substr(0, 2)));
  EXPECT_EQ(read_file(dir.path() / finished_games), kept);
}

// A resumed game is kept from the saved board it was resumed from, and replays from there.
TEST(ReplayResumed, AResumedGameReplaysFromTheSavedBoard) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             "2\n0\n0\n0\n\n0\n4\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n8\n\n24\n");
  std::string keys = "y";
  while (keys.size() < 20000) {
    keys += "wasd";
  }
  const run_result played = play_in(QUON_PATH, keys, dir, {"--seed", "5"});
  expect_exit_0(played);
  ASSERT_NE(played.output.find("Saved game resumed."), std::string::npos);
  const run_result replayed = play_in(QUON_PATH, "", dir, {"--replay"});
  expect_exit_0(replayed);
  const std::vector<std::string> shown = boards(replayed.output, replayed_programs[0]);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.front().find("      0      0      0      8                 Score: 24\n"),
            std::string::npos)
      << shown.front();
  EXPECT_EQ(shown, boards(played.output, replayed_programs[0]));
  EXPECT_EQ(final_score(replayed.output), final_score(played.output));
}

// Drawn, the replay's first board shows no gain, as the game's did, and its end shows the end
// alone, not the last move's words.
TEST_P(Replay, DrawnTheStartAndTheEndAreShownAsTheGameShowedThem) {
  scoped_temp_dir dir;
  play_to_the_end(dir, "7");
  const std::string drawn = run(dir, {"--replay", "--color=always"}).output;
  const std::size_t first_end = drawn.find("\x1b[J");
  ASSERT_NE(first_end, std::string::npos);
  EXPECT_NE(drawn.substr(0, first_end).find("Last move    -"), std::string::npos);
  const std::size_t last_start = drawn.rfind("\x1b[H");
  ASSERT_NE(last_start, std::string::npos);
  const std::string last = drawn.substr(last_start);
  EXPECT_NE(last.find("Game over. Final score: "), std::string::npos);
  EXPECT_EQ(last.find("Played "), std::string::npos) << last;
}

// Drawn, a replay says the goal reached from the board that first made it on, as the game did:
// a game resumed with two 1024s side by side, merged, then ended by the next move.
TEST(ReplayResumed, TheGoalIsReachedFromTheBoardThatMadeIt) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             "2\n4\n2\n4\n\n4\n2\n4\n2\n\n2\n4\n2\n4\n\n1024\n1024\n8\n16\n\n100\n");
  const run_result played = play_in(QUON_PATH, "yaw", dir, {"--seed", "2", "--color=always"});
  ASSERT_NE(played.output.find("Goal reached: 2048!"), std::string::npos);
  ASSERT_NE(played.output.find("Game over."), std::string::npos);
  const std::string replayed = play_in(QUON_PATH, "", dir, {"--replay", "--color=always"}).output;
  std::vector<bool> reached;  // each screen's
  const std::string goal = "Goal         2048";
  for (std::size_t at = replayed.find(goal); at != std::string::npos;
       at = replayed.find(goal, at + 1)) {
    reached.push_back(replayed.compare(at + goal.size(), 8, " reached") == 0);
  }
  EXPECT_EQ(reached, (std::vector<bool>{false, true, true}));
}

TEST_P(Replay, ReplayNPicksTheNthBestAndNoMoreThanThereAre) {
  scoped_temp_dir dir;
  const std::string first = final_score(play_to_the_end(dir, "7").output);
  // One game kept: said in the singular, the replay and the share alike.
  const std::string only_one = program.name + ": only 1 finished game of " + program.called +
                               " is recorded in \"FINISHED_GAMES.txt\", not 2\n";
  EXPECT_EQ(run(dir, {"--replay=2"}).error_output, only_one);
  EXPECT_EQ(run(dir, {"--share=2"}).error_output, only_one);
  const std::string second = final_score(play_to_the_end(dir, program.other_seed).output);
  ASSERT_NE(first, second);
  const auto number = [](const std::string& line) { return std::stoi(line.substr(13)); };
  const std::string best = number(first) > number(second) ? first : second;
  const std::string next = best == first ? second : first;

  EXPECT_EQ(final_score(run(dir, {"--replay=1"}).output), best);
  const run_result second_best = run(dir, {"--replay=2", "--delay", "0"});
  expect_exit_0(second_best);
  EXPECT_EQ(final_score(second_best.output), next);
  EXPECT_NE(second_best.output.find("Replay of the 2nd best game"), std::string::npos);
  const run_result third = run(dir, {"--replay=3"});
  expect_refused(third, "only 2 finished games of " + program.called + " are recorded");
  EXPECT_EQ(third.error_output, program.name + ": only 2 finished games of " + program.called +
                                    " are recorded in \"FINISHED_GAMES.txt\", not 3\n");

  // Of equal scores the game kept first ranks first: the best game kept again, as the computer's.
  const std::string kept = read_file(dir.path() / finished_games);
  const std::size_t second_line = kept.find('\n') + 1;
  const std::string best_line =
      best == first ? kept.substr(0, second_line) : kept.substr(second_line);
  write_file(dir.path() / finished_games, kept + "computer " + best_line.substr(7));
  EXPECT_NE(run(dir, {"--replay=1"}).output.find("played by the player."), std::string::npos);
  const run_result equal = run(dir, {"--replay=2"});
  EXPECT_NE(equal.output.find("played by the computer."), std::string::npos);
  EXPECT_EQ(final_score(equal.output), best);

  // Each place said as it is read: a game of one move, resumed a move from its end, kept 21 times.
  if (program.name == "quon") {
    scoped_temp_dir short_games;
    write_file(short_games.path() / "SAVED_GAME.txt",
               "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n");
    // Drawn, so that no end waits out the pause before its final score.
    expect_exit_0(run(short_games, {"--seed", "7", "--color=always"}, "ydx"));
    const std::string one = read_file(short_games.path() / finished_games);
    ASSERT_FALSE(one.empty());
    std::string many;
    for (int k = 0; k < 21; ++k) {
      many += one;
    }
    write_file(short_games.path() / finished_games, many);
    for (const std::string place : {"3rd", "4th", "10th", "11th", "12th", "13th", "21st"}) {
      EXPECT_NE(
          run(short_games, {"--replay=" + place.substr(0, place.size() - 2), "--color=always"})
              .output.find("Replay of the " + place + " best game"),
          std::string::npos)
          << place;
    }
  }
}

TEST_P(Replay, DamagedOrUnfaithfulRecordsAreRefusedNeverShown) {
  scoped_temp_dir dir;
  expect_refused(run(dir, {"--replay"}), "no finished game of " + program.called + " is recorded");

  // A line that is no record is skipped, and said to be.
  write_file(dir.path() / finished_games, "player quon-record 1 2 3 A\ngarbage\n");
  expect_refused(run(dir, {"--replay"}), "(2 damaged lines skipped)");
  EXPECT_TRUE(run(dir, {"--stats"})
                  .output.ends_with("\nSkipped 2 lines of \"FINISHED_GAMES.txt\" that are no "
                                    "finished game.\n"));
  write_file(dir.path() / finished_games, "garbage\n");
  const std::string stats = run(dir, {"--stats"}).output;
  EXPECT_TRUE(
      stats.ends_with("\nSkipped 1 line of \"FINISHED_GAMES.txt\" that is no finished game.\n"))
      << stats;
  EXPECT_EQ(stats.find("computer's"), std::string::npos) << "no games of the computer's";

  // One move of a real game changed: the record still reads, but does not play back.
  play_to_the_end(dir, "7");
  std::string kept = read_file(dir.path() / finished_games);
  const std::size_t last_line = kept.rfind('\n', kept.size() - 2) + 1;
  std::string edited = kept.substr(last_line);
  const std::size_t first_action = edited.find(" A") + 2;
  edited[first_action] = edited[first_action] == '0' ? '1' : '0';
  write_file(dir.path() / finished_games, edited);
  expect_refused(run(dir, {"--replay"}),
                 "does not play back to its recorded board and score; it is not shown");

  // A record of a game that is not over is no finished game, though all else of it reads.
  std::string unfinished = kept.substr(last_line);
  std::size_t flag = 0;
  for (int k = 0; k < 10; ++k) {  // the word, the mark, then the head up to its finished flag
    flag = unfinished.find(' ', flag) + 1;
  }
  ASSERT_EQ(unfinished.substr(flag, 2), "1 ");
  unfinished[flag] = '0';
  write_file(dir.path() / finished_games, unfinished);
  expect_refused(run(dir, {"--replay"}), "(1 damaged line skipped)");

  // A record without the word saying who played it is no line of the file.
  const std::string whose = kept.substr(last_line);
  write_file(dir.path() / finished_games, whose.substr(whose.find(' ') + 1));
  expect_refused(run(dir, {"--replay"}), "(1 damaged line skipped)");

  // A record with one number too many in its head no longer reads at all.
  std::string rescored = kept.substr(last_line);
  const std::size_t mark = rescored.find(" A");
  rescored.insert(mark, " 0");  // one number more in the head: no longer a record
  write_file(dir.path() / finished_games, rescored);
  expect_refused(run(dir, {"--replay"}), "(1 damaged line skipped)");
}

// A folder where the file should be: the game still ends as ever, saying the game was not kept,
// and a replay says the file cannot be read.
TEST_P(Replay, AFileThatCannotBeWrittenLosesOnlyTheRecord) {
  scoped_temp_dir dir;
  std::filesystem::create_directory(dir.path() / finished_games);
  const run_result played = play_to_the_end(dir, "7");
  expect_exit_0(played);
  EXPECT_NE(played.error_output.find(program.name + ": the finished game could not be kept in "
                                                    "\"FINISHED_GAMES.txt\"\n"),
            std::string::npos)
      << played.error_output;
  expect_refused(run(dir, {"--replay"}), "cannot be read: it is not a regular file");
  for (const char* report : {"--stats", "--share"}) {
    const run_result refused = run(dir, {report});
    EXPECT_EQ(refused.exit_code, 1) << report;
    EXPECT_EQ(refused.error_output,
              program.name + ": \"FINISHED_GAMES.txt\" cannot be read: it is not a regular file\n");
  }
}

TEST_P(Replay, AutoplayKeepsItsGameOnlyWhenAskedAsTheComputers) {
  scoped_temp_dir dir;
  const std::vector<std::string> autoplay = {"--autoplay", "--seed", "3", "--depth", "1"};
  expect_exit_0(run(dir, autoplay));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / finished_games));

  std::vector<std::string> keeping = autoplay;
  keeping.emplace_back("--keep");
  const run_result played = run(dir, keeping);
  expect_exit_0(played);
  EXPECT_TRUE(read_file(dir.path() / finished_games).starts_with("computer quon-record"));

  const run_result replayed = run(dir, {"--replay"});
  expect_exit_0(replayed);
  EXPECT_NE(replayed.output.find("played by the computer."), std::string::npos);
  EXPECT_EQ(boards(replayed.output, program), boards(played.output, program));
  EXPECT_EQ(final_score(replayed.output), final_score(played.output));
}

TEST_P(Replay, TheCommandLineRefusesWhatDoesNotGoWithAReplay) {
  scoped_temp_dir dir;
  for (const std::vector<std::string>& refused : std::vector<std::vector<std::string>>{
           {"--replay", "--seed", "1"},
           {"--replay", "--autoplay"},
           {"--replay=0"},
           {"--replay=best"},
           {"--replay", "--depth", "2"},
           {"--keep"},
       }) {
    const run_result result = run(dir, refused);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 2) << refused.front();
    EXPECT_EQ(count(result.error_output, "\n"), 1U) << result.error_output;
  }
}

TEST_P(Replay, AtATerminalXStopsAReplay) {
  scoped_temp_dir dir;
  play_to_the_end(dir, "7");
  pty_options options;
  options.arguments = {"--replay", "--delay", "100"};
  options.working_directory = dir.path().string();
  pty_session session(program.path, options);
  ASSERT_TRUE(session.wait_for("Played "));
  // The status shows each replayed move's gain, as it did in the game.
  ASSERT_TRUE(session.wait_for("Last move    +"));
  ASSERT_TRUE(session.wait_for(program.stop_line));
  // The program's quit key: x, or on the hexagon, where x is a move, q (x too).
  session.send(program.name == "quon_hex" ? "q" : "x");
  const run_result ended = session.wait_exit();
  ASSERT_TRUE(ended.exited);
  EXPECT_EQ(ended.exit_code, 0);
  EXPECT_EQ(session.output().find("Game over"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, Replay, ::testing::ValuesIn(replayed_programs),
                         [](const ::testing::TestParamInfo<replayed_program>& test) {
                           return test.param.name;
                         });

}  // namespace
