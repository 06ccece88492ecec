// quon as players use it: scripted games piped in under --seed and compared byte for byte, the
// saved game offered or refused at start, game over, and the program at a pseudo-terminal. What
// it does like quon_hex (the command line, Ctrl-C, Ctrl-Z) is checked in one_player_test.cpp.
#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "programs/console/screen.h"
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

constexpr const char* keys_line =
    "Keys: w a s d or arrows move, u undo, b bomb, m magic, v save, h record score, ? hint, "
    "x quit\n";
// What a terminal shows at the end of the keys line (it writes line ends as \r\n).
constexpr const char* keys_line_end = "Ctrl-L  redraw\x1b[K\r\n\x1b[J";

// Under seed 7 the game starts with 2s at the top in columns 2 and 4. The script: a merge, the
// same move again (changes nothing), a hint, an unknown key, a move down, the right arrow, two
// undos, a bomb refused off the board and on an empty cell, a bomb, magic refused twice (not a
// power of two; above the largest tile), a magic, magic again with none left, a merging move,
// save, recording the score as "ann", one more undo and x.
const std::string golden_keys =
    "aa?qs\x1b[Cuub9 9\nb3 3\nb2 1\nm3 1 2\nm8 1 2\nm4 1 2\nmavhann\nux";

run_result play(const std::string& input, const scoped_temp_dir& dir,
                std::vector<std::string> arguments = {"--seed", "7"}) {
  return quon::testing::play_in(QUON_PATH, input, dir, std::move(arguments));
}

// The last board shown: from the last display's first row to its bombs-left line.
std::string last_board(const std::string& output) {
  const std::size_t end = output.rfind("Bombs left:");
  const std::size_t start = output.rfind("\n\n\n\n", end);
  return start == std::string::npos ? "" : output.substr(start + 4, end - start - 4);
}

// Drawn screens as a player reads them, line after line.
std::string screen_text(const std::string& output) {
  std::string text;
  for (const std::string& line : quon::console::visible_lines(output)) {
    text += line + '\n';
  }
  return text;
}

std::string first_board(const std::string& output) {
  const std::size_t end = output.find("Bombs left:");
  const std::size_t start = output.rfind("\n\n\n", end);
  return start == std::string::npos ? "" : output.substr(start + 3, end - start - 3);
}

TEST(SoloPiped, ScriptedGameMatchesItsTranscriptAndReplaysIdentically) {
  scoped_temp_dir dir;
  const run_result first = play(golden_keys, dir);
  expect_exit_0(first);
  EXPECT_EQ(first.output, read_file(std::string(QUON_GOLDEN_DIR) + "/solo_game.txt"));
  EXPECT_EQ(first.error_output, "");
  EXPECT_EQ(read_file(dir.path() / " highscores.txt "), "ann 12\n");
  EXPECT_EQ(read_file(dir.path() / "SAVED_GAME.txt"),
            "8\n0\n2\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n0\n\n0\n0\n0\n0\n\n12\n");

  scoped_temp_dir again;
  EXPECT_EQ(play(golden_keys, again).output, first.output);
}

// A scripted game's hint looks a fixed depth ahead, so it replays like everything else; it is the
// move the engine plays from that board, and it changes nothing.
TEST(SoloPiped, AHintNamesAMoveAndChangesNothing) {
  scoped_temp_dir dir;
  const std::string hinted = play("a?", dir).output;
  const std::size_t hint_at = hinted.find("Hint: ");
  ASSERT_NE(hint_at, std::string::npos);
  const std::string hint = hinted.substr(hint_at, hinted.find('\n', hint_at) - hint_at);
  EXPECT_EQ(last_board(hinted), last_board(play("a", dir).output));
  // "Hint: up (w)." names one of the four moves, and it changes the board.
  const std::string moves[] = {"left (a)", "right (d)", "up (w)", "down (s)"};
  const std::string* named = std::find_if(std::begin(moves), std::end(moves), [&](const auto& m) {
    return hint == "Hint: " + m + ".";
  });
  ASSERT_NE(named, std::end(moves)) << hint;
  const std::string key = named->substr(named->size() - 2, 1);
  EXPECT_EQ(play("a?" + key, dir).output.find("Invalid move!"), std::string::npos) << hint;
  EXPECT_EQ(play("a?" + key, dir).output, play("a?" + key, dir).output);
}

// The status beside the drawn board: the best score rises with the game's own, and a move that
// merged nothing gained "-", not "+0".
TEST(SoloPiped, TheDrawnStatusFollowsTheGame) {
  scoped_temp_dir dir;
  const std::string screens =
      screen_text(play("as", dir, {"--seed", "7", "--color=always"}).output);
  const std::size_t merged = screens.find("Score        4");
  ASSERT_NE(merged, std::string::npos) << screens;
  EXPECT_NE(screens.find("Best         4", merged), std::string::npos);
  EXPECT_NE(screens.find("Last move    +4", merged), std::string::npos);
  const std::size_t slid = screens.find("Score        4", merged + 1);
  ASSERT_NE(slid, std::string::npos);
  EXPECT_NE(screens.find("Last move    -", slid), std::string::npos);
  EXPECT_EQ(screens.find("+0"), std::string::npos);
  EXPECT_EQ(screens.find("Invalid move!"), std::string::npos);
}

TEST(SoloPiped, XAndTheEndOfInputEndAtOnce) {
  scoped_temp_dir dir;
  for (const std::string input : {"x", "", "a"}) {
    const run_result result = play(input, dir);
    expect_exit_0(result);
    EXPECT_EQ(result.output.substr(result.output.size() - std::string(keys_line).size()), keys_line)
        << "input '" << input << "'";
    EXPECT_EQ(count(result.output, "*****Welcome to Quon*****"), 1U);
  }
  // The end of input where a bomb's cell should be typed ends the game too.
  const run_result result = play("b", dir);
  expect_exit_0(result);
  EXPECT_TRUE(result.output.ends_with("(1 to 4, e.g. 2 3): "));
}

// Without --seed the first game's seed is the clock's (the runner fixes it at 1000000) and a new
// game in the same second takes the next one.
TEST(SoloPiped, ANewGameInTheSameSecondTakesTheNextSeed) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n");
  const run_result played = play("ydnx", dir, {});
  expect_exit_0(played);
  ASSERT_NE(played.output.find("New game."), std::string::npos);
  scoped_temp_dir other;
  EXPECT_EQ(last_board(played.output), last_board(play("x", other, {"--seed", "1000001"}).output));
  EXPECT_NE(last_board(played.output), last_board(play("x", other, {"--seed", "1000000"}).output));
}

// A number too large for an int is no row or column: the line is refused as not two numbers.
TEST(SoloPiped, ANumberTooLargeIsNoRowOrColumn) {
  scoped_temp_dir dir;
  const run_result result = play("b99999999999 1\nx", dir);
  expect_exit_0(result);
  EXPECT_NE(result.output.find("Type the row and the column as two whole numbers, e.g. 2 3."),
            std::string::npos)
      << result.output;
}

// A name longer than the log holds is recorded cut to its longest, 49 characters, once a game.
TEST(SoloPiped, ALongNameIsRecordedCutToTheLongestTheLogHolds) {
  scoped_temp_dir dir;
  const run_result result = play("ah" + std::string(60, 'n') + "\nhx", dir);
  expect_exit_0(result);
  EXPECT_EQ(read_file(dir.path() / " highscores.txt "), std::string(49, 'n') + " 4\n");
  EXPECT_NE(result.output.find("This game's score is already recorded."), std::string::npos);
}

// A bomb aimed at every cell in turn: empty cells are refused and cost nothing, so on a board of
// six tiles or more the first five go off and the rest find no bomb left.
std::string bombs_at_every_cell() {
  std::string keys;
  for (int row = 1; row <= 4; ++row) {
    for (int column = 1; column <= 4; ++column) {
      keys += {'b', static_cast<char>('0' + row), ' ', static_cast<char>('0' + column), '\n'};
    }
  }
  return keys;
}

// Five bombs go off, then none is left; undoing the fifth gives it back, and it goes off again.
TEST(SoloPiped, AnUndoneBombIsGivenBack) {
  scoped_temp_dir dir;
  const std::string fill_the_board = "wasdwasdwasdwasdwasd";  // eleven tiles or more under seed 7
  const run_result r =
      play(fill_the_board + bombs_at_every_cell() + "u" + bombs_at_every_cell() + "x", dir);
  expect_exit_0(r);
  const std::size_t undone = r.output.find("Undone.");
  ASSERT_NE(undone, std::string::npos);
  const std::string before = r.output.substr(0, undone);
  const std::string after = r.output.substr(undone);
  EXPECT_EQ(count(before, "Bomb dropped"), 5U);
  EXPECT_GE(count(before, "No bombs left."), 1U);
  EXPECT_EQ(count(after, "Bomb dropped"), 1U) << "the undone bomb must be there to drop again";
  EXPECT_GE(count(after, "No bombs left."), 1U) << "and only that one";
}

TEST(SoloPiped, WithoutSeedTheClockSeedsTheGame) {
  scoped_temp_dir dir;
  run_options options;
  options.input = "x";
  options.working_directory = dir.path().string();
  options.fixed_time = 7;
  // The clock answers 7, so the game is the one that --seed 7 plays.
  EXPECT_EQ(quon::testing::run_piped(QUON_PATH, options).output, play("x", dir).output);
}

// ---------------------------------------------------------------------------------------------
// The saved game at start.

// 21 lines as the game writes them.
std::string saved_file(const std::vector<int>& cells, int score) {
  std::string text;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    text += std::to_string(cells[k]) + "\n";
    if (k % 4 == 3) {
      text += "\n";
    }
  }
  return text + std::to_string(score) + "\n";
}

TEST(SoloSavedGame, SavedInOneRunResumedInTheNext) {
  scoped_temp_dir dir;
  const run_result saving = play("asdv", dir);
  expect_exit_0(saving);
  ASSERT_NE(saving.output.find("Game saved."), std::string::npos);

  const run_result resuming = play("yx", dir, {"--seed", "99"});
  expect_exit_0(resuming);
  EXPECT_TRUE(resuming.output.starts_with(std::string(resume_question) + "\n"));
  EXPECT_EQ(first_board(resuming.output), last_board(saving.output));
  EXPECT_NE(resuming.output.find("Saved game resumed.\n"), std::string::npos);

  // Any other answer starts a new game: the one --seed 99 deals.
  scoped_temp_dir fresh;
  const run_result declined = play("nx", dir, {"--seed", "99"});
  EXPECT_EQ(declined.output,
            resume_question + std::string("\n") + play("x", fresh, {"--seed", "99"}).output);
}

// A saved game keeps its power-ups: the bomb and the magic spent before the save stay spent.
TEST(SoloSavedGame, SpentPowerUpsStaySpentInTheResumedGame) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             saved_file({0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0}, 24));
  expect_exit_0(play("yb4 2\nm16 1 1\nvx", dir));
  const run_result resumed = play("yx", dir);
  expect_exit_0(resumed);
  EXPECT_NE(resumed.output.find(
                "Bombs left: 4\n\n                                             Magic left: 0\n"
                "Saved game resumed.\n"),
            std::string::npos)
      << resumed.output;
}

TEST(SoloSavedGame, EndOfInputAtTheQuestionLeavesTheFileAlone) {
  scoped_temp_dir dir;
  const std::string stored = saved_file({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 24);
  write_file(dir.path() / "SAVED_GAME.txt", stored);
  const run_result result = play("", dir);
  expect_exit_0(result);
  EXPECT_EQ(result.output, std::string(resume_question) + "\n");
  EXPECT_EQ(read_file(dir.path() / "SAVED_GAME.txt"), stored);
}

// The library's file holding the board of the whole game kept beside it (seed 7's first) with
// another score: a resume says it took the library's board and score alone, and a save cut short
// by a file-size limit, which leaves both files as they were, is not said to be saved.
TEST(SoloSavedGame, TheLibrarysFileIsHeldToItsScoreAsWellAsItsBoard) {
  scoped_temp_dir dir;
  expect_exit_0(play("vx", dir));
  const std::string library = saved_file({0, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4);
  write_file(dir.path() / "SAVED_GAME.txt", library);
  EXPECT_NE(play("yx", dir).output.find(
                "Only the board and score were resumed: SAVED_GAME.txt was changed since.\n"),
            std::string::npos);

  write_file(dir.path() / "SAVED_GAME.txt", library);
  run_options options;
  options.arguments = {"--seed", "7"};
  options.input = "nvx";
  options.working_directory = dir.path().string();
  options.file_size_limit = 8;
  const run_result cut = quon::testing::run_piped(QUON_PATH, options);
  expect_exit_0(cut);
  EXPECT_NE(cut.output.find("Could not create output file.\n"), std::string::npos);
  EXPECT_NE(cut.output.find("The game could not be saved.\n"), std::string::npos);
  EXPECT_EQ(cut.output.find("Game saved."), std::string::npos);
  EXPECT_EQ(read_file(dir.path() / "SAVED_GAME.txt"), library);
}

TEST(SoloSavedGame, FilesThatHoldNoGameAreNotOffered) {
  const std::string refused = "SAVED_GAME.txt does not hold a complete game; a new game starts.\n";
  const std::string good = saved_file({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 24);
  struct file_case {
    const char* what;
    std::string content;
    bool damaged;  // said to hold no complete game; otherwise simply nothing saved
  };
  const file_case cases[] = {
      // The library's "no game" form, left by every game that ended, starts a game silently.
      {"blanked", "0000\n0000\n0000\n0000\n0", false},
      {"no tile at all", saved_file(std::vector<int>(16, 0), 0), false},
      {"no tile but a score", saved_file(std::vector<int>(16, 0), 1), true},
      {"empty", "", false},
      {"truncated", good.substr(0, good.size() / 2), true},
      {"no score", good.substr(0, good.rfind("24")), true},
      {"a 3 in a cell", saved_file({2, 0, 3, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 24), true},
      {"a 1 in a cell", saved_file({2, 0, 1, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 24), true},
      {"a negative tile", saved_file({2, 0, -4, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 24), true},
      {"a negative score", saved_file({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, -24), true},
      {"not a number", "two\n" + good, true},
  };
  for (const file_case& c : cases) {
    scoped_temp_dir dir;
    write_file(dir.path() / "SAVED_GAME.txt", c.content);
    scoped_temp_dir fresh;
    const std::string new_game = play("x", fresh).output;
    const run_result result = play("x", dir);
    expect_exit_0(result);
    // The new game, the message with its first board.
    const std::size_t message_at = new_game.find(keys_line);
    EXPECT_EQ(result.output,
              c.damaged ? new_game.substr(0, message_at) + refused + new_game.substr(message_at)
                        : new_game)
        << c.what;
    EXPECT_EQ(read_file(dir.path() / "SAVED_GAME.txt"), c.content) << c.what;
  }

  scoped_temp_dir no_file;
  scoped_temp_dir fresh;
  EXPECT_EQ(play("x", no_file).output, play("x", fresh).output);
}

// The move right fills the last cell, with a 2 or a 4, and leaves no move whatever the tile.
const std::vector<int> one_move_from_the_end = {2, 4, 2, 4, 4, 2, 4, 2, 8, 4, 2, 4, 8, 16, 8, 0};
constexpr const char* game_over_choices =
    "Record your score (y), new game (n), undo (u) or quit (x)? \n";

// Game over is no end of the program: the score recorded once, any other key answered, a new
// game or undo, and the game kept in the finished games and blanked from the saved game once.
TEST(SoloSavedGame, GameOverOffersTheScoreANewGameUndoAndQuit) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt", saved_file(one_move_from_the_end, 100));
  const run_result result = play("ydyann\nhwx", dir);
  expect_exit_0(result);
  const std::string end = std::string("Game over\nFinal score: 100\n") + game_over_choices +
                          "Type the name of the player\nHigh Score saved\nScore recorded.\n" +
                          game_over_choices + "This game's score is already recorded.\n" +
                          game_over_choices + "Press y, n, u or x.\n" + game_over_choices;
  EXPECT_TRUE(result.output.ends_with(end)) << result.output;
  EXPECT_NE(last_board(result.output).find("      8      16      8                 Score: 100"),
            std::string::npos);
  EXPECT_EQ(read_file(dir.path() / " highscores.txt "), "ann 100\n");
  EXPECT_EQ(read_file(dir.path() / "SAVED_GAME.txt"), "0000\n0000\n0000\n0000\n0");
  EXPECT_EQ(count(read_file(dir.path() / "FINISHED_GAMES.txt"), "\n"), 1U);

  // u takes the last move back and the game goes on; back at game over, it is kept no second
  // time.
  scoped_temp_dir undone;
  write_file(undone.path() / "SAVED_GAME.txt", saved_file(one_move_from_the_end, 100));
  const run_result taken_back = play("ydudx", undone);
  expect_exit_0(taken_back);
  EXPECT_EQ(count(taken_back.output, "Game over"), 2U);
  EXPECT_NE(taken_back.output.find(std::string(game_over_choices) + "\n\n\n\n"), std::string::npos);
  EXPECT_NE(taken_back.output.find("Undone.\n"), std::string::npos);
  EXPECT_EQ(count(read_file(undone.path() / "FINISHED_GAMES.txt"), "\n"), 1U);

  // n starts a new game in the same run, from the next seed; x or the end of input quit.
  for (const std::string answer : {"nx", "x", ""}) {
    scoped_temp_dir other;
    write_file(other.path() / "SAVED_GAME.txt", saved_file(one_move_from_the_end, 100));
    const run_result declined = play("yd" + answer, other);
    expect_exit_0(declined);
    EXPECT_EQ(declined.output.find("New game.\n") != std::string::npos, answer == "nx") << answer;
    EXPECT_FALSE(std::filesystem::exists(other.path() / " highscores.txt "));
  }
  scoped_temp_dir next;
  write_file(next.path() / "SAVED_GAME.txt", saved_file(one_move_from_the_end, 100));
  const std::string after_n = play("ydnx", next).output;
  scoped_temp_dir seed_8;
  const std::string seeded = play("x", seed_8, {"--seed", "8"}).output;
  EXPECT_TRUE(after_n.ends_with(
      seeded.substr(seeded.find("      "), seeded.find("Keys:") - seeded.find("      ")) +
      "New game.\n" + keys_line))
      << after_n;
}

// ---------------------------------------------------------------------------------------------
// At a real terminal.

// ---------------------------------------------------------------------------------------------
// The computer playing.

// A tile beyond what the computer reads (2^16 on row 2, column 3) is named, with the limit.
TEST(SoloPiped, AHintOnATileTheComputerCannotReadSaysSo) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             saved_file({2, 0, 0, 0, 0, 0, 65536, 0, 0, 0, 0, 0, 0, 0, 0, 4}, 0));
  const run_result hinted = play("y?x", dir);
  expect_exit_0(hinted);
  EXPECT_NE(
      hinted.output.find("The computer reads tiles up to 32768, not the one on row 2, column 3.\n"),
      std::string::npos)
      << hinted.output;
}

// Shallow, so that a whole game takes moments even under the sanitizers.
const std::vector<std::string> autoplay_arguments = {"--autoplay", "--seed", "3", "--depth", "2"};

TEST(SoloAutoplay, PlaysAWholeGameThroughAPipeTheSameEveryTime) {
  scoped_temp_dir dir;
  const std::string stored = saved_file({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8}, 24);
  write_file(dir.path() / "SAVED_GAME.txt", stored);
  // Keys in the input are not read: a script cannot stop it, nor answer a question.
  const run_result first = play("xxxx", dir, autoplay_arguments);
  expect_exit_0(first);
  EXPECT_TRUE(first.output.starts_with("\n\n     *****Welcome to Quon*****")) << first.output;
  EXPECT_EQ(first.output.find(resume_question), std::string::npos);
  EXPECT_GT(count(first.output, "Played "), 100U);
  EXPECT_EQ(count(first.output, "Played "), count(first.output, "Autoplay.\n") - 1);
  const std::size_t end = first.output.rfind(
      "Bombs left: 5\n\n                                             Magic left: 1\n"
      "Game over\nFinal score: ");
  ASSERT_NE(end, std::string::npos);
  EXPECT_TRUE(first.output.ends_with("\n"));
  EXPECT_EQ(first.output.find("Record your score"), std::string::npos);
  EXPECT_EQ(read_file(dir.path() / "SAVED_GAME.txt"), stored);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / " highscores.txt "));

  scoped_temp_dir again;
  EXPECT_EQ(play("", again, autoplay_arguments).output, first.output);
}

TEST(SoloAutoplay, AtATerminalXStopsItAndTheTerminalIsRestored) {
  program_at_terminal game(QUON_PATH, {"--autoplay", "--seed", "3", "--delay", "100"});
  pty_session& session = game.session;
  ASSERT_TRUE(session.wait_for("Played "));
  ASSERT_TRUE(session.wait_for("Autoplay: press x to stop.\x1b[K\r\n", std::chrono::seconds(10),
                               session.output().find("Played ")));
  session.send("x");
  game.expect_exit_0(session.wait_exit());
  EXPECT_EQ(session.output().find("Game over"), std::string::npos);
}

// Ctrl-D, the terminal's end-of-file key, stops autoplay as x does.
TEST(SoloAutoplay, AtATerminalCtrlDStopsIt) {
  program_at_terminal game(QUON_PATH, {"--autoplay", "--seed", "3", "--delay", "100"});
  pty_session& session = game.session;
  ASSERT_TRUE(session.wait_for("Played "));
  session.send("\x04");
  game.expect_exit_0(session.wait_exit());
  EXPECT_EQ(session.output().find("Game over"), std::string::npos);
  game.expect_terminal_as_before();
}

TEST(SoloAutoplay, AtATerminalAHintComesAtOnce) {
  program_at_terminal game(QUON_PATH, {"--seed", "7"});
  pty_session& session = game.session;
  ASSERT_TRUE(session.wait_for(keys_line_end));
  session.send("?");
  ASSERT_TRUE(session.wait_for("Hint: "));
  session.send("x");
  game.expect_exit_0(session.wait_exit());
}

TEST(SoloAtTerminal, KeysActAtOnceUnechoedAndTheBoardIsRedrawnInPlace) {
  program_at_terminal game(QUON_PATH, {"--seed", "7"}, true);
  pty_session& session = game.session;
  ASSERT_TRUE(session.wait_for(keys_line_end));
  EXPECT_TRUE(session.output().starts_with(clear_screen));
  std::size_t from = session.output().size();
  session.send("q");
  ASSERT_TRUE(session.wait_for("Invalid input!", std::chrono::seconds(10), from));
  // Nothing, not even the key, comes before the redrawn screen.
  EXPECT_EQ(session.output().find(screen_start, from), from) << "the key was echoed";

  from = session.output().size();
  session.send("\x1b[D");  // the left arrow merges the two 2s of the top row
  ASSERT_TRUE(session.wait_for("Score        4", std::chrono::seconds(10), from));
  EXPECT_NE(session.output().find("Last move    +4", from), std::string::npos);
  EXPECT_EQ(session.output().find("Invalid input!", from), std::string::npos);
  // Cleared once at the start, then drawn over in place.
  EXPECT_EQ(count(session.output(), clear_screen), 1U);

  // Line mode for the bomb's cell: what the player types is echoed.
  from = session.output().size();
  session.send("b");
  ASSERT_TRUE(session.wait_for("e.g. 2 3): ", std::chrono::seconds(10), from));
  session.send("1 1\n");
  ASSERT_TRUE(
      session.wait_for("Bomb dropped: row 1, column 1 cleared.", std::chrono::seconds(10), from));
  EXPECT_NE(session.output().find("1 1", from), std::string::npos);

  session.send("x");
  game.expect_exit_0(session.wait_exit());
}

// The end-of-file key where the name is typed ends the game: the terminal would otherwise go on
// waiting for keys after its line read met the end.
TEST(SoloAtTerminal, TheEndOfFileKeyAtTheNameEndsTheGame) {
  program_at_terminal game(QUON_PATH, {"--seed", "7"});
  ASSERT_TRUE(game.session.wait_for(keys_line_end));
  game.session.send("h");
  ASSERT_TRUE(game.session.wait_for("Type the name"));
  game.session.send("\x04");
  game.expect_exit_0(game.session.wait_exit());
}

TEST(SoloAtTerminalGameOver, RestoresTheTerminal) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             saved_file({2, 4, 2, 4, 4, 2, 4, 2, 8, 4, 2, 4, 8, 16, 8, 0}, 100));
  pty_session session(QUON_PATH,
                      quon::testing::program_at_terminal::options({"--seed", "7"}, dir, false));
  const termios before = session.attributes_at_start();
  ASSERT_TRUE(session.wait_for(resume_question));
  session.send("y");
  ASSERT_TRUE(session.wait_for(keys_line_end));
  session.send("d");
  ASSERT_TRUE(session.wait_for("Record your score (y), new game (n), undo (u) or quit (x)? "));
  session.send("x");
  const run_result result = session.wait_exit();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.output.find("Game over. Final score: 100."), std::string::npos);
  EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), before));
}

}  // namespace
