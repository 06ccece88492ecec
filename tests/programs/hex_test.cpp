// quon_hex as players use it: a scripted game piped in under --seed and compared byte for byte,
// the saved game offered or refused at start, game over, and the program at a pseudo-terminal.
// What it does like quon (the command line, Ctrl-C, Ctrl-Z) is checked in one_player_test.cpp.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/program_checks.h"

namespace {

using quon::testing::clear_screen;
using quon::testing::count;
using quon::testing::expect_exit_0;
using quon::testing::program_at_terminal;
using quon::testing::pty_session;
using quon::testing::read_file;
using quon::testing::resume_question;
using quon::testing::run_options;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using quon::testing::screen_start;
using quon::testing::write_file;

constexpr const char* key_map =
    "Keys:   w   e\n"
    "      a       d    u undo, v save, ? hint, q quit\n"
    "        z   x\n";
constexpr const char* saved_game = "SAVED GAMEH.txt";
constexpr const char* blanked = "0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0";
// What a terminal shows at the end of the key map (it writes line ends as \r\n).
constexpr const char* key_map_end = "Ctrl-L redraw\x1b[K\r\n\x1b[J";

// Under seed 116 the game starts with 2s at both ends of the bottom row. The script: undo with
// nothing to undo; a (the 2s merge: 4 at the bottom left, score 4); a again (changes nothing);
// an unknown key; the up arrow (one unknown key); d, w (4 and 4 merge on the long w line: 8 at
// the top left), e (2 and 2 merge at the top right), z, x (4 and 4 merge at the bottom: 8), each
// with its spawn, two tiles after d, w and x; undo (x taken back, score 16); save; q.
const std::string hex_golden_keys = "uaak\x1b[Adwezxuvq";

run_result play_hex(const std::string& input, const scoped_temp_dir& dir,
                    std::vector<std::string> arguments = {"--seed", "116"}) {
  return quon::testing::play_in(QUON_HEX_PATH, input, dir, std::move(arguments));
}

// The saved file as the game writes it: rows 1, 5, 2, 4 and 3, then the score.
std::string saved_file(const std::vector<std::vector<int>>& rows, int score) {
  std::string text;
  for (const std::size_t row : {0, 4, 1, 3, 2}) {
    for (std::size_t k = 0; k < rows[row].size(); ++k) {
      if (k != 0) {
        text += ' ';
      }
      text += std::to_string(rows[row][k]);
    }
    text += '\n';
  }
  return text + std::to_string(score) + "\n";
}

// The board whose score line starts at `score`: its 18 lines from the first row to the score.
std::string board_at(const std::string& output, std::size_t score) {
  const std::size_t end = output.find('\n', score);
  std::size_t start = end;
  for (int line = 0; line < 18; ++line) {
    start = output.rfind('\n', start - 1);
  }
  return output.substr(start + 1, end - start - 1);
}

std::string first_hex_board(const std::string& output) {
  return board_at(output, output.find("Score="));
}

std::string last_hex_board(const std::string& output) {
  return board_at(output, output.rfind("Score="));
}

TEST(HexPiped, ScriptedGameMatchesItsTranscriptAndReplaysIdentically) {
  scoped_temp_dir dir;
  const run_result first = play_hex(hex_golden_keys, dir);
  expect_exit_0(first);
  EXPECT_EQ(first.output, read_file(std::string(QUON_GOLDEN_DIR) + "/hex_game.txt"));
  EXPECT_EQ(first.error_output, "");
  EXPECT_EQ(read_file(dir.path() / saved_game), "0 0 0\n2 4 0\n8 0 0 0\n0 4 0 0\n4 0 0 0 2\n16\n");

  scoped_temp_dir again;
  EXPECT_EQ(play_hex(hex_golden_keys, again).output, first.output);
}

TEST(HexPiped, QAndTheEndOfInputEndAtOnceButXIsAMove) {
  scoped_temp_dir dir;
  for (const std::string input : {"q", "", "k", "xq", "x"}) {
    const run_result result = play_hex(input, dir);
    expect_exit_0(result);
    EXPECT_TRUE(result.output.ends_with(key_map)) << "input '" << input << "'";
    // One screen for the start, one for each key before q or the end.
    const std::size_t keys_before_end = input.size() - (input.ends_with('q') ? 1 : 0);
    EXPECT_EQ(count(result.output, key_map), 1 + keys_before_end) << "input '" << input << "'";
  }
}

TEST(HexPiped, WithoutSeedTheClockSeedsTheGame) {
  scoped_temp_dir dir;
  run_options options;
  options.input = "adwezx";
  options.working_directory = dir.path().string();
  options.fixed_time = 116;
  EXPECT_EQ(quon::testing::run_piped(QUON_HEX_PATH, options).output,
            play_hex("adwezx", dir).output);
}

// ---------------------------------------------------------------------------------------------
// The saved game at start.

const std::vector<std::vector<int>> some_game = {
    {2, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0, 0}, {0, 0, 0, 0}, {0, 0, 16}};

TEST(HexSavedGame, SavedInOneRunResumedInTheNext) {
  scoped_temp_dir dir;
  const run_result saving = play_hex("adwv", dir);
  expect_exit_0(saving);
  ASSERT_NE(saving.output.find("Game saved."), std::string::npos);

  const run_result resuming = play_hex("yq", dir, {"--seed", "99"});
  expect_exit_0(resuming);
  EXPECT_TRUE(resuming.output.starts_with(std::string(resume_question) + "\n"));
  EXPECT_EQ(first_hex_board(resuming.output), last_hex_board(saving.output));
  EXPECT_NE(resuming.output.find("Saved game resumed.\n"), std::string::npos);

  // Any other answer starts a new game: the one --seed 99 deals.
  scoped_temp_dir fresh;
  const run_result declined = play_hex("nq", dir, {"--seed", "99"});
  EXPECT_EQ(declined.output,
            resume_question + std::string("\n") + play_hex("q", fresh, {"--seed", "99"}).output);

  // The end of input at the question ends the run and leaves the file alone.
  const std::string stored = read_file(dir.path() / saved_game);
  EXPECT_EQ(play_hex("", dir).output, std::string(resume_question) + "\n");
  EXPECT_EQ(read_file(dir.path() / saved_game), stored);
}

TEST(HexSavedGame, UndoGoesBackNoFurtherThanTheResumedGame) {
  scoped_temp_dir dir;
  write_file(dir.path() / saved_game, saved_file(some_game, 40));
  const run_result result = play_hex("yduu", dir);
  expect_exit_0(result);
  EXPECT_EQ(last_hex_board(result.output), first_hex_board(result.output));
  EXPECT_NE(result.output.find("Undone.\n"), std::string::npos);
  EXPECT_TRUE(result.output.ends_with(std::string("Nothing to undo.\n") + key_map));
}

TEST(HexSavedGame, ASaveThatCannotBeWrittenIsNotReportedAsSaved) {
  scoped_temp_dir dir;
  // A folder where the file should be: no one, not even root, can write it as a file.
  std::filesystem::create_directory(dir.path() / saved_game);
  const run_result result = play_hex("vq", dir);
  expect_exit_0(result);
  EXPECT_NE(result.output.find("Could not create output file.\n"), std::string::npos);
  EXPECT_TRUE(result.output.ends_with(std::string("The game could not be saved.\n") + key_map));
  EXPECT_EQ(result.output.find("Game saved."), std::string::npos);
}

TEST(HexSavedGame, FilesThatHoldNoGameAreNotOffered) {
  const std::string refused = "SAVED GAMEH.txt does not hold a complete game; a new game starts.\n";
  const std::string good = saved_file(some_game, 40);
  struct file_case {
    const char* what;
    std::string content;
    bool damaged;  // said to hold no complete game; otherwise simply nothing saved
  };
  const file_case cases[] = {
      // The library's "no game" form, left by every game that ended, starts a game silently.
      {"blanked", blanked, false},
      {"no tile at all",
       saved_file({{0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0}}, 0), false},
      {"empty", "", false},
      {"truncated after two rows", good.substr(0, good.find("0 4 0 0")), true},
      {"no score", good.substr(0, good.rfind("40")), true},
      {"a 3 in a cell",
       saved_file({{2, 0, 0}, {0, 3, 0, 0}, {0, 0, 8, 0, 0}, {0, 0, 0, 0}, {0, 0, 16}}, 40), true},
      {"a negative tile",
       saved_file({{-2, 0, 0}, {0, 4, 0, 0}, {0, 0, 8, 0, 0}, {0, 0, 0, 0}, {0, 0, 16}}, 40), true},
      {"a negative score", saved_file(some_game, -40), true},
      {"not a number", "two\n" + good, true},
      {"a number too large", "99999999999 0 0\n" + good.substr(good.find('\n') + 1), true},
  };
  scoped_temp_dir fresh;
  const std::string new_game = play_hex("q", fresh).output;
  const std::size_t message_at = new_game.find(key_map);
  for (const file_case& c : cases) {
    scoped_temp_dir dir;
    write_file(dir.path() / saved_game, c.content);
    const run_result result = play_hex("q", dir);
    expect_exit_0(result);
    // The new game, the message with its first board.
    EXPECT_EQ(result.output,
              c.damaged ? new_game.substr(0, message_at) + refused + new_game.substr(message_at)
                        : new_game)
        << c.what;
    EXPECT_EQ(read_file(dir.path() / saved_game), c.content) << c.what;
  }
}

// One empty cell at the left end of row 2. d slides row 2 right and leaves that cell as the only
// empty one; whether a 2 or a 4 spawns there, no two touching cells are equal.
const std::vector<std::vector<int>> one_move_from_the_end = {
    {8, 64, 16}, {16, 2, 32, 0}, {16, 32, 8, 4, 16}, {4, 16, 2, 64}, {8, 64, 32}};

TEST(HexSavedGame, GameOverShowsTheScoreAndBlanksTheSavedGame) {
  scoped_temp_dir dir;
  write_file(dir.path() / saved_game, saved_file(one_move_from_the_end, 500));
  const run_result result = play_hex("ydaq", dir);
  expect_exit_0(result);
  const std::string choices = "New game (n), undo (u) or quit (q)? \n";
  EXPECT_TRUE(result.output.ends_with("Score=500\n\n\n\nGame over\nFinal score: 500\n" + choices +
                                      "Press n, u or q.\n" + choices))
      << result.output;
  EXPECT_NE(last_hex_board(result.output).find("    16        2        32    "), std::string::npos);
  EXPECT_EQ(read_file(dir.path() / saved_game), blanked);

  // A saved game with no move left ends as soon as it is resumed.
  scoped_temp_dir stuck;
  write_file(stuck.path() / saved_game,
             saved_file({{8, 2, 4}, {2, 4, 8, 2}, {4, 8, 2, 4, 8}, {2, 4, 8, 2}, {8, 2, 4}}, 64));
  const run_result at_once = play_hex("yq", stuck);
  expect_exit_0(at_once);
  EXPECT_EQ(count(at_once.output, "Score="), 1U);
  EXPECT_TRUE(at_once.output.ends_with("Game over\nFinal score: 64\n" + choices));
  EXPECT_EQ(read_file(stuck.path() / saved_game), blanked);
}

// ---------------------------------------------------------------------------------------------
// The computer playing.

// A scripted hint looks a fixed depth ahead, so it replays; it names one of the six moves by the
// key that plays it, that move changes the board, and the hint itself changes nothing.
TEST(HexPiped, AHintNamesAMoveAndChangesNothing) {
  scoped_temp_dir dir;
  const std::string hinted = play_hex("a?", dir).output;
  const std::size_t hint_at = hinted.find("Hint: ");
  ASSERT_NE(hint_at, std::string::npos);
  const std::string hint = hinted.substr(hint_at, hinted.find('\n', hint_at) - hint_at);
  EXPECT_EQ(last_hex_board(hinted), last_hex_board(play_hex("a", dir).output));
  const std::string moves[] = {"left (a)",     "right (d)",     "up-left (w)",
                               "up-right (e)", "down-left (z)", "down-right (x)"};
  const std::string* named = std::find_if(std::begin(moves), std::end(moves), [&](const auto& m) {
    return hint == "Hint: " + m + ".";
  });
  ASSERT_NE(named, std::end(moves)) << hint;
  const std::string key = named->substr(named->size() - 2, 1);
  const std::string played = play_hex("a?" + key + "u", dir).output;
  EXPECT_EQ(played.find("Invalid move!"), std::string::npos) << hint;
  EXPECT_EQ(played.find("Nothing to undo."), std::string::npos) << "the hint took an undo step";
  EXPECT_EQ(play_hex("a?" + key, dir).output, play_hex("a?" + key, dir).output);
}

// Shallow, so that a whole game takes moments even under the sanitizers.
const std::vector<std::string> hex_autoplay = {"--autoplay", "--seed", "3", "--depth", "1"};

TEST(HexAutoplay, PlaysAWholeGameThroughAPipeTheSameEveryTime) {
  scoped_temp_dir dir;
  const std::string stored = saved_file(some_game, 40);
  write_file(dir.path() / saved_game, stored);
  // Keys in the input are not read: a script cannot stop it, nor answer a question.
  const run_result first = play_hex("qqxx", dir, hex_autoplay);
  expect_exit_0(first);
  EXPECT_EQ(first.output.find(resume_question), std::string::npos);
  EXPECT_GT(count(first.output, "Played "), 100U);
  EXPECT_EQ(count(first.output, "Played "), count(first.output, "Autoplay.\n") - 1);
  EXPECT_NE(first.output.rfind("Game over\nFinal score: "), std::string::npos);
  EXPECT_EQ(read_file(dir.path() / saved_game), stored);

  scoped_temp_dir again;
  EXPECT_EQ(play_hex("", again, hex_autoplay).output, first.output);
}

// At a terminal x, q and Ctrl-D each stop the computer, and the terminal is as it was.
TEST(HexAutoplay, AtATerminalXQAndCtrlDStopIt) {
  for (const std::string stop : {"x", "q", "\x04"}) {
    program_at_terminal game(QUON_HEX_PATH, {"--autoplay", "--seed", "3", "--delay", "100"});
    pty_session& session = game.session;
    ASSERT_TRUE(session.wait_for("Played "));
    ASSERT_TRUE(session.wait_for("Autoplay: press x or q to stop.\x1b[K\r\n",
                                 std::chrono::seconds(10), session.output().find("Played ")));
    session.send(stop);
    game.expect_exit_0(session.wait_exit());
    EXPECT_EQ(session.output().find("Game over"), std::string::npos);
    game.expect_terminal_as_before();
  }
}

// At a terminal the hint searches by the clock; it still changes nothing.
TEST(HexAtTerminal, AHintChangesNothing) {
  program_at_terminal game(QUON_HEX_PATH, {"--seed", "116"});
  pty_session& session = game.session;
  ASSERT_TRUE(session.wait_for(key_map_end));
  std::size_t from = session.output().size();
  session.send("?");
  ASSERT_TRUE(session.wait_for("Hint: ", std::chrono::seconds(10), from));
  from = session.output().size();
  session.send("u");
  ASSERT_TRUE(session.wait_for("Nothing to undo.", std::chrono::seconds(10), from));
  EXPECT_NE(session.output().find("Score        0", from), std::string::npos);
  session.send("q");
  game.expect_exit_0(session.wait_exit());
}

// ---------------------------------------------------------------------------------------------
// At a real terminal.

TEST(HexAtTerminal, KeysActAtOnceUnechoedAndTheBoardIsRedrawnInPlace) {
  program_at_terminal game(QUON_HEX_PATH, {"--seed", "116"});
  pty_session& session = game.session;
  ASSERT_TRUE(session.wait_for(key_map_end));
  EXPECT_TRUE(session.output().starts_with(clear_screen));
  EXPECT_NE(session.output().find("Score        0"), std::string::npos);

  std::size_t from = session.output().size();
  session.send("k");
  ASSERT_TRUE(session.wait_for("Invalid input!", std::chrono::seconds(10), from));
  // Nothing, not even the key, comes before the redrawn screen.
  EXPECT_EQ(session.output().find(screen_start, from), from)
      << "the key was echoed: " << session.output().substr(from, 20);

  from = session.output().size();
  session.send("\x1b[A");  // one key, and no move on this board
  ASSERT_TRUE(session.wait_for(key_map_end, std::chrono::seconds(10), from));
  EXPECT_NE(session.output().find("Invalid input!", from), std::string::npos);

  from = session.output().size();
  session.send("a");  // the two 2s of the bottom row merge
  ASSERT_TRUE(session.wait_for("Score        4", std::chrono::seconds(10), from));
  EXPECT_EQ(session.output().find(screen_start, from), from);
  session.drain(std::chrono::milliseconds(50));
  // Cleared once at the start, then drawn over in place.
  EXPECT_EQ(count(session.output(), clear_screen), 1U);

  session.send("q");
  game.expect_exit_0(session.wait_exit());
}

TEST(HexAtTerminalGameOver, RestoresTheTerminal) {
  scoped_temp_dir dir;
  write_file(dir.path() / saved_game, saved_file(one_move_from_the_end, 500));
  pty_session session(QUON_HEX_PATH,
                      quon::testing::program_at_terminal::options({"--seed", "116"}, dir, false));
  const termios before = session.attributes_at_start();
  ASSERT_TRUE(session.wait_for(resume_question));
  session.send("y");
  ASSERT_TRUE(session.wait_for(key_map_end));
  session.send("d");
  ASSERT_TRUE(session.wait_for("New game (n), undo (u) or quit (q)? "));
  session.send("q");
  const run_result result = session.wait_exit();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.output.find("Game over. Final score: 500."), std::string::npos);
  EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), before));
  EXPECT_EQ(read_file(dir.path() / saved_game), blanked);
}

}  // namespace
