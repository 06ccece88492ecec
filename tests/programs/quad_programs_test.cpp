// quon_4d and quon_4d_scores as players use them: input piped in under a fixed clock, and
// quon_4d_scores at a pseudo-terminal.
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

#include "rules/tile_rules.h"
#include "tests/support/capture.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using quon::testing::captured_output;
using quon::testing::pty_session;
using quon::testing::read_file;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using tile_rules::board;

const std::string banner = "*****   4D Quon   ******\n\n\n";
const std::string quad_prompt = "Enter w, s, a, d ( x to exit): \n";
const std::string saved = "High Score saved\n";
const char* const log_name = " highscores4d.txt ";

// Under this clock the key script below plays a whole game, with slides, merges, moves that
// change nothing and an invalid key, to game over after 26 keys with a final score of 32; the
// keys after it must never be read.
constexpr long long game_time = 469;
const std::string game_keys = "adwqsadwsadwsadwsadwsadwsa";
const std::string after_game_over = "wasdx";

enum class program { quon_4d, quon_4d_scores };

const program both_programs[] = {program::quon_4d, program::quon_4d_scores};

const char* path_of(program p) {
  return p == program::quon_4d ? QUON_4D_PATH : QUON_4D_SCORES_PATH;
}
const char* name_of(program p) { return p == program::quon_4d ? "quon_4d" : "quon_4d_scores"; }

run_result play(program p, const std::string& input, const scoped_temp_dir& dir,
                long long fixed_time = game_time) {
  quon::testing::run_options options;
  options.input = input;
  options.working_directory = dir.path().string();
  options.fixed_time = fixed_time;
  return quon::testing::run_piped(path_of(p), options);
}

struct shown_board {
  board cells{};
  int score = 0;
};

int tiles_on(const board& b) {
  int tiles = 0;
  for (const auto& row : b) {
    for (const int cell : row) {
      tiles += cell != 0 ? 1 : 0;
    }
  }
  return tiles;
}

// True when after is before plus exactly one new 2 or 4 on a cell that before left empty.
bool one_tile_spawned(const board& before, const board& after) {
  int spawned = 0;
  for (int cell = 0; cell < 16; ++cell) {
    const int was = before[cell / 4][cell % 4];
    const int now = after[cell / 4][cell % 4];
    if (was == now) {
      continue;
    }
    if (was != 0 || (now != 2 && now != 4)) {
      return false;
    }
    ++spawned;
  }
  return spawned == 1;
}

// Reads a program's output front to back.
class transcript {
 public:
  explicit transcript(const std::string& text) : text_(text) {}

  ::testing::AssertionResult take(std::string_view expected) {
    if (text_.compare(at_, expected.size(), expected) != 0) {
      return ::testing::AssertionFailure()
             << "at byte " << at_ << " expected\n[" << expected << "]\nbut found\n["
             << text_.substr(at_, expected.size() + 80) << ']';
    }
    at_ += expected.size();
    return ::testing::AssertionSuccess();
  }

  // Takes the eleven lines of a quadrant display, reads the board and score they show, and
  // checks that they are exactly what display_4d_board writes for that board and score.
  ::testing::AssertionResult take_display(shown_board& shown) {
    std::size_t end = at_;
    for (int line = 0; line < 11; ++line) {
      end = text_.find('\n', end);
      if (end == std::string::npos) {
        return ::testing::AssertionFailure() << "no display at byte " << at_;
      }
      ++end;
    }
    const std::string block = text_.substr(at_, end - at_);
    std::istringstream lines(block);
    std::string line;
    int row = 0;
    for (int index = 0; std::getline(lines, line); ++index) {
      if (index == 0 || index == 2 || index == 6 || index == 8) {
        for (char& c : line) {
          c = c == '|' ? ' ' : c;
        }
        std::istringstream values(line);
        for (int& cell : shown.cells[row]) {
          values >> cell;
        }
        ++row;
      } else if (index == 10) {
        std::istringstream(line.substr(line.find(':') + 1)) >> shown.score;
      }
    }
    captured_output rendered;
    tile_rules::display_4d_board(shown.cells, shown.score);
    if (rendered.text() != block) {
      return ::testing::AssertionFailure() << "not a quadrant display at byte " << at_ << ":\n"
                                           << block;
    }
    at_ = end;
    return ::testing::AssertionSuccess();
  }

  bool at_end() const { return at_ == text_.size(); }
  std::string rest() const { return text_.substr(at_); }

 private:
  const std::string& text_;
  std::size_t at_ = 0;
};

struct replayed {
  int score = 0;
  bool game_over = false;
  std::string records;  // what the h presses should have appended to the log
};

using move_fn = void (*)(int (*)[4], int&);

move_fn move_for(char key) {
  switch (key) {
    case 'a':
      return tile_rules::left_move;
    case 'd':
      return tile_rules::right_move;
    case 's':
      return tile_rules::down_move;
    case 'w':
      return tile_rules::up_move;
    default:
      return nullptr;
  }
}

// What formatted extraction skips.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Checks, byte for byte, that output is what the program must write for input, whatever its
// spawns: the banner and a board with one tile; then per key the prompt and the key's answer
// (a move's display with the merges added to the score and one new tile when the board changed,
// "Invalid move!" and the same board when not; "Invalid Input"; for h the name prompt and
// save_message); "Game Over" and the final score as soon as no move is left; and nothing after x
// or the end of input.
void replay(program p, const std::string& input, const std::string& output,
            std::string_view save_message, replayed& result) {
  transcript out(output);
  ASSERT_TRUE(out.take(banner));
  shown_board now;
  ASSERT_TRUE(out.take_display(now));
  ASSERT_EQ(tiles_on(now.cells), 1) << "the game starts with one tile";
  ASSERT_EQ(now.score, 0);
  std::size_t next = 0;
  for (;;) {
    ASSERT_TRUE(out.take(quad_prompt));
    if (p == program::quon_4d) {
      while (next < input.size() && blank(input[next])) {
        ++next;
      }
    }
    if (next == input.size() || input[next] == 'x') {
      ASSERT_TRUE(out.at_end()) << "written after the last key:\n" << out.rest();
      result.score = now.score;
      return;
    }
    const char key = input[next++];
    if (const move_fn move = move_for(key)) {
      shown_board moved = now;
      move(moved.cells, moved.score);
      shown_board after;
      if (tile_rules::check_array(moved.cells, now.cells)) {
        ASSERT_TRUE(out.take_display(after));
        ASSERT_TRUE(one_tile_spawned(moved.cells, after.cells)) << "after key " << key;
      } else {
        ASSERT_TRUE(out.take("Invalid move!\n"));
        ASSERT_TRUE(out.take_display(after));
        ASSERT_FALSE(tile_rules::check_array(after.cells, now.cells)) << "after key " << key;
      }
      ASSERT_EQ(after.score, moved.score) << "the score rises by the merged values";
      now = after;
    } else if (key == 'h' && p == program::quon_4d_scores) {
      ASSERT_TRUE(out.take("enter your name \n"));
      const std::size_t line_end = std::min(input.find('\n', next), input.size());
      result.records += input.substr(next, std::min<std::size_t>(line_end - next, 49)) + ' ' +
                        std::to_string(now.score) + '\n';
      next = std::min(line_end + 1, input.size());
      ASSERT_TRUE(out.take(save_message));
    } else {
      ASSERT_TRUE(out.take("Invalid Input\n"));
    }
    board second;
    int score = now.score;
    if (tile_rules::game_over_4d(now.cells, second, score)) {
      ASSERT_TRUE(out.take("Game Over\nYour Final Score Is :" + std::to_string(now.score) + '\n'));
      ASSERT_TRUE(out.at_end()) << "written after game over:\n" << out.rest();
      result.score = now.score;
      result.game_over = true;
      return;
    }
  }
}

void replay(program p, const std::string& input, const run_result& run, replayed& result,
            std::string_view save_message = saved) {
  ASSERT_TRUE(run.exited) << name_of(p) << " ended by signal " << run.signal
                          << (run.timed_out ? " after timing out" : "");
  ASSERT_EQ(run.exit_code, 0) << name_of(p);
  replay(p, input, run.output, save_message, result);
}

std::string golden_game() {
  return read_file(std::filesystem::path(QUON_GOLDEN_DIR) / "quad_game.txt");
}

TEST(QuadPrograms, XAtTheFirstPromptEndsAfterTheFirstBoard) {
  for (const program p : both_programs) {
    scoped_temp_dir dir;
    const run_result run = play(p, "x", dir);
    replayed result;
    ASSERT_NO_FATAL_FAILURE(replay(p, "x", run, result)) << name_of(p);
    EXPECT_FALSE(std::filesystem::exists(log_name));
  }
}

TEST(QuadPrograms, UpperCaseAndUnknownKeysAreInvalidInput) {
  struct keys_case {
    program p;
    std::string input;
  };
  // Even with tiles that a move would merge on the board, invalid keys change nothing.
  const keys_case cases[] = {
      {program::quon_4d, "A D S W X H h q ?\n\n   x"},
      // Every code is a key press of its own here: space, tab and line end too.
      {program::quon_4d_scores, "ADSWXHq? \t\nx"},
      {program::quon_4d_scores, "aaADSWXH\nddqqx"},
  };
  for (const keys_case& c : cases) {
    scoped_temp_dir dir;
    const run_result run = play(c.p, c.input, dir);
    replayed result;
    ASSERT_NO_FATAL_FAILURE(replay(c.p, c.input, run, result)) << name_of(c.p) << ' ' << c.input;
    EXPECT_FALSE(std::filesystem::exists(log_name));
  }
}

TEST(QuadPrograms, AWholeGameEndsWithGameOverAndTheFinalScore) {
  const std::string golden = golden_game();
  ASSERT_FALSE(golden.empty());
  for (const program p : both_programs) {
    scoped_temp_dir dir;
    const std::string input = game_keys + after_game_over;
    const run_result run = play(p, input, dir);
    replayed result;
    ASSERT_NO_FATAL_FAILURE(replay(p, input, run, result)) << name_of(p);
    EXPECT_TRUE(result.game_over);
    EXPECT_EQ(result.score, 32);
    EXPECT_EQ(run.output, golden) << name_of(p);
  }
}

// Formatted extraction skips white space, so the same keys typed as lines play the same game.
TEST(QuadPrograms, Quon4dTakesTheKeysOfWholeLines) {
  std::string typed = "   \n\n";
  for (std::size_t k = 0; k < game_keys.size(); ++k) {
    typed += game_keys[k];
    typed += k % 4 == 3 ? "\n" : (k % 2 == 0 ? " " : "\t");
  }
  scoped_temp_dir dir;
  const run_result run = play(program::quon_4d, typed + after_game_over, dir);
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.output, golden_game());
}

// Each h appends the name as typed, spaces and all or empty, with the score of the moment; the
// board is not shown again, and the log's earlier records stay.
TEST(QuadPrograms, HPressedTwiceAppendsTwoRecordsToTheLog) {
  scoped_temp_dir dir;
  quon::testing::write_file(log_name, "earlier 8\n");
  const std::string input = "adwqsadwsahAda  Lovelace\ndwsah\nx";
  const run_result run = play(program::quon_4d_scores, input, dir);
  replayed result;
  ASSERT_NO_FATAL_FAILURE(replay(program::quon_4d_scores, input, run, result));
  EXPECT_EQ(result.records, "Ada  Lovelace 4\n 12\n");
  EXPECT_EQ(read_file(log_name), "earlier 8\n" + result.records);
}

// The name holds 49 characters; the rest of the line must not turn into key presses.
TEST(QuadPrograms, AnOverLongNameIsCutAndTheRestOfItsLineDropped) {
  scoped_temp_dir dir;
  const std::string kept(49, 'N');
  const std::string input = "h" + kept + "wasdxwasd\nx";
  const run_result run = play(program::quon_4d_scores, input, dir);
  replayed result;
  ASSERT_NO_FATAL_FAILURE(replay(program::quon_4d_scores, input, run, result));
  EXPECT_EQ(read_file(log_name), kept + " 0\n");
}

TEST(QuadPrograms, AnUnopenableLogIsReportedAndTheGameGoesOn) {
  scoped_temp_dir dir;
  std::filesystem::create_directory(log_name);  // root may write anywhere, but not open this
  const std::string input = "hAda\nadhBob\nwx";
  const run_result run = play(program::quon_4d_scores, input, dir);
  replayed result;
  ASSERT_NO_FATAL_FAILURE(
      replay(program::quon_4d_scores, input, run, result, "Could not create output file.\n"));
  EXPECT_TRUE(std::filesystem::is_directory(log_name));
}

TEST(QuadPrograms, TheEndOfInputEndsTheGameAsXDoes) {
  struct end_case {
    program p;
    std::string input;
    std::string log;
  };
  const end_case cases[] = {
      {program::quon_4d, "", ""},
      {program::quon_4d, "ad\n  \n", ""},
      {program::quon_4d_scores, "", ""},
      {program::quon_4d_scores, "adwqsa", ""},
      // Inside a name: the record keeps what was read, and no key is read after it.
      {program::quon_4d_scores, "adwqsadwsahAd", "Ad 4\n"},
      {program::quon_4d_scores, "h", " 0\n"},
  };
  for (const end_case& c : cases) {
    scoped_temp_dir dir;
    const run_result run = play(c.p, c.input, dir);
    replayed result;
    ASSERT_NO_FATAL_FAILURE(replay(c.p, c.input, run, result))
        << name_of(c.p) << " [" << c.input << ']';
    EXPECT_EQ(read_file(log_name), c.log) << c.input;
  }
}

// ---------------------------------------------------------------------------------------------
// quon_4d_scores at a terminal.

const std::string prompt_at_terminal = "Enter w, s, a, d ( x to exit): \r\n";

// What a terminal looks like before any program has touched it.
termios fresh_terminal() {
  int master = -1;
  int slave = -1;
  termios attributes{};
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    tcgetattr(slave, &attributes);
    close(master);
    close(slave);
  }
  return attributes;
}

class QuadScoresAtATerminal : public ::testing::Test {
 protected:
  // Waits until the program has written its next prompt and switched the terminal off line
  // mode for the key read: only then is a typed key neither echoed nor held for Enter.
  ::testing::AssertionResult await_key_read() {
    if (!session.wait_for(prompt_at_terminal, std::chrono::seconds(20), prompts_end)) {
      return ::testing::AssertionFailure() << "no prompt after byte " << prompts_end << ":\n"
                                           << session.output().substr(prompts_end);
    }
    prompts_end =
        session.output().find(prompt_at_terminal, prompts_end) + prompt_at_terminal.size();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((session.attributes().c_lflag & ICANON) != 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        return ::testing::AssertionFailure() << "the terminal stayed in line mode";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ::testing::AssertionSuccess();
  }

  void expect_restored_after(const run_result& run) {
    EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), fresh_terminal()));
    const termios now = session.attributes();
    EXPECT_NE(now.c_lflag & ICANON, 0U);
    EXPECT_NE(now.c_lflag & ECHO, 0U);
    EXPECT_FALSE(run.timed_out);
  }

  scoped_temp_dir dir;
  pty_session session{QUON_4D_SCORES_PATH, game_time, dir.path().string()};
  std::size_t prompts_end = 0;
};

TEST_F(QuadScoresAtATerminal, KeysActAtOnceUnechoedAndTheNameIsEchoed) {
  ASSERT_TRUE(await_key_read());
  const std::size_t first_prompt_end = prompts_end;
  session.send("q");  // no Enter
  ASSERT_TRUE(await_key_read());
  const std::size_t after_q = session.output().size();
  EXPECT_EQ(session.output().substr(first_prompt_end), "Invalid Input\r\n" + prompt_at_terminal)
      << "the key is answered at once and not echoed";

  session.send("a");
  ASSERT_TRUE(await_key_read());
  const std::string answer = session.output().substr(after_q);
  EXPECT_EQ(answer.substr(0, 4), "    ") << "the display follows the prompt, no echoed key:\n"
                                         << answer;

  session.send("h");
  ASSERT_TRUE(session.wait_for("enter your name \r\n", std::chrono::seconds(20), after_q));
  session.send("Ada Lovelace\n");
  ASSERT_TRUE(await_key_read());
  EXPECT_NE(
      session.output().find("enter your name \r\nAda Lovelace\r\nHigh Score saved\r\n", after_q),
      std::string::npos)
      << "the name is echoed as it is typed:\n"
      << session.output().substr(after_q);

  session.send("x");
  const run_result run = session.wait_exit();
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 0);
  expect_restored_after(run);
  EXPECT_EQ(read_file(dir.path() / log_name).substr(0, 13), "Ada Lovelace ");
}

// At a terminal the end of input is the player's Ctrl-D, after which the terminal would go on
// delivering keys: the game must end there, not wait for one.
TEST_F(QuadScoresAtATerminal, EndOfInputInsideTheNameSavesItAndEndsTheGame) {
  ASSERT_TRUE(await_key_read());
  session.send("h");
  ASSERT_TRUE(session.wait_for("enter your name \r\n"));
  session.send("Ad\x04\x04");  // the first hands over "Ad", the second is the end of input
  const run_result run = session.wait_exit();
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 0);
  expect_restored_after(run);
  EXPECT_EQ(read_file(dir.path() / log_name), "Ad 0\n");
  EXPECT_EQ(run.output.substr(run.output.size() - saved.size() - prompt_at_terminal.size() - 1),
            "High Score saved\r\n" + prompt_at_terminal);
}

TEST_F(QuadScoresAtATerminal, GameOverRestoresTheTerminal) {
  for (const char key : game_keys) {
    ASSERT_TRUE(await_key_read()) << "before key " << key;
    session.send(std::string(1, key));
  }
  ASSERT_TRUE(session.wait_for("Your Final Score Is :32\r\n"));
  const run_result run = session.wait_exit();
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.exit_code, 0);
  expect_restored_after(run);
}

TEST_F(QuadScoresAtATerminal, InterruptDuringAKeyReadRestoresTheTerminalAndDiesOfSigint) {
  ASSERT_TRUE(await_key_read());
  session.send("\x03");
  const run_result run = session.wait_exit();
  EXPECT_FALSE(run.exited);
  EXPECT_EQ(run.signal, SIGINT);
  expect_restored_after(run);
}

}  // namespace
