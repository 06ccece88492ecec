// quon_duel as players use it: whole matches piped in under a fixed clock and compared byte for
// byte, the same program at a pseudo-terminal, and the time limit on a shortened clock and, in
// the shipped program, on a clock moved forward by the test.
#include "programs/duel/duel.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace {

using quon::testing::run_options;
using quon::testing::run_piped;
using quon::testing::run_result;

// Under this clock player 1 starts with 4 2 on the bottom row, so a first move left changes
// nothing; player 2 starts with a 2 at the top left and a 4 in the middle.
constexpr long long fixed_time_value = 5;
constexpr const char* duel_prompt = "Enter w, s, a, d ( x to exit): \n";

run_result play(const std::string& input) {
  run_options options;
  options.input = input;
  options.fixed_time = fixed_time_value;
  return run_piped(QUON_DUEL_PATH, options);
}

std::string golden_match() {
  return quon::testing::read_file(std::string(QUON_GOLDEN_DIR) + "/duel_match.txt");
}

// The golden match up to and including the n-th occurrence of marker.
std::string golden_through(const std::string& marker, int n = 1) {
  const std::string whole = golden_match();
  std::size_t at = std::string::npos;
  for (int found = 0; found < n; ++found) {
    at = whole.find(marker, at == std::string::npos ? 0 : at + 1);
  }
  return whole.substr(0, at + marker.size());
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++found;
  }
  return found;
}

// The whole transcript: an invalid first move that still sets up player 2, invalid input from
// both players (player 2 is never prompted), the words after the second name never turning into
// keys (the "x" of "extra" would end the match), a line end read as a key, and x.
TEST(DuelPiped, WholeMatchIsReplayedByteForByte) {
  const run_result result = play("ann bob extra words\naZdWwsda\nx");
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  const std::string golden = golden_match();
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(result.output, golden);

  EXPECT_EQ(occurrences(golden, "*****Welcome to Quon*****"), 1U);
  EXPECT_EQ(occurrences(golden, "bob to play"), 1U);
  EXPECT_EQ(occurrences(golden, "Invalid move!bob to play"), 1U);
  EXPECT_EQ(occurrences(golden, "Bombs left: 5\n"), occurrences(golden, "Score: "));
  EXPECT_EQ(occurrences(golden, "Bombs left: "), 7U);
  // Player 1 is prompted after every display of their board and after each invalid key.
  EXPECT_EQ(occurrences(golden, duel_prompt), 6U);
}

TEST(DuelPiped, NamesOnTwoLinesReadLikeOneLine) {
  EXPECT_EQ(play("ann\nbob\naZdWwsda\nx").output, golden_match());
}

TEST(DuelPiped, XAtTheFirstPromptEndsBeforePlayerTwoExists) {
  const run_result result = play("ann bob\nx");
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, golden_through(duel_prompt));
}

TEST(DuelPiped, EndOfInputAtAKeyEndsLikeX) {
  // After player 1's move the match waits for player 2's key; the input ends there.
  const run_result result = play("ann bob\na");
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, golden_through("Bombs left: 5\n\n", 2));
}

TEST(DuelPiped, EndOfInputBeforeTheNamesLeavesThemEmpty) {
  for (const std::string input : {"", "ann", "ann "}) {
    const run_result result = play(input);
    ASSERT_TRUE(result.exited) << "input '" << input << "'";
    EXPECT_EQ(result.exit_code, 0);
    const std::string start =
        "Enter name of Player 1\n\nEnter name of Player 2\n\n\nThe multiplayer game";
    EXPECT_EQ(result.output.substr(0, start.size()), start);
    const std::string first_name = input.empty() ? "" : "ann";
    EXPECT_NE(result.output.find("wins!!\n\n\n" + first_name + " to play\n"), std::string::npos);
    EXPECT_EQ(result.output.substr(result.output.size() - std::string(duel_prompt).size()),
              duel_prompt);
  }
}

// ---------------------------------------------------------------------------------------------
// At a real terminal.

// Types both names, each with its own Enter, and waits for player 1's first key read.
void enter_names(quon::testing::pty_session& session) {
  ASSERT_TRUE(session.wait_for("Enter name of Player 1"));
  session.send("ann\n");
  ASSERT_TRUE(session.wait_for("Enter name of Player 2"));
  session.send("bob\n");
  ASSERT_TRUE(session.wait_for("Enter w, s, a, d ( x to exit): "));
}

class DuelAtTerminal : public ::testing::Test {
 protected:
  quon::testing::pty_session session{QUON_DUEL_PATH, fixed_time_value};
  termios before = session.attributes_at_start();

  void enter_names() { ::enter_names(session); }

  void expect_terminal_as_before() {
    EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), before));
  }
};

TEST_F(DuelAtTerminal, NamesAreEchoedKeysAreNotAndNeedNoEnter) {
  enter_names();
  const std::string& out = session.output();
  // Line mode for the names: the terminal echoes what the player types.
  EXPECT_LT(out.find("ann"), out.find("Enter name of Player 2"));
  EXPECT_NE(out.find("bob", out.find("Enter name of Player 2")), std::string::npos);

  const std::size_t keys_from = out.size();
  session.send("q");
  ASSERT_TRUE(session.wait_for("Invalid input!", std::chrono::seconds(10), keys_from));
  session.send("a");  // no Enter: the move happens and player 2's board appears
  ASSERT_TRUE(session.wait_for("bob to play", std::chrono::seconds(10), keys_from));
  EXPECT_EQ(session.output().find('q', keys_from), std::string::npos) << "a key was echoed";

  session.send("x");
  const run_result result = session.wait_exit();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  expect_terminal_as_before();
}

TEST_F(DuelAtTerminal, EndOfFileKeyEndsLikeX) {
  enter_names();
  session.send("\x04");
  const run_result result = session.wait_exit();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  expect_terminal_as_before();
}

TEST_F(DuelAtTerminal, InterruptWhileWaitingForAKeyRestoresTheTerminal) {
  enter_names();
  session.send("\x03");
  const run_result result = session.wait_exit();
  EXPECT_FALSE(result.exited);
  EXPECT_EQ(result.signal, SIGINT);
  expect_terminal_as_before();
}

// A closed terminal hangs up the program; a system shutting down terminates it.
TEST(DuelAtTerminalSignals, TerminateAndHangupRestoreTheTerminalToo) {
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    quon::testing::pty_session session(QUON_DUEL_PATH, fixed_time_value);
    const termios before = session.attributes_at_start();
    enter_names(session);
    kill(session.pid(), signal_number);
    const run_result result = session.wait_exit();
    EXPECT_EQ(result.signal, signal_number);
    EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), before));
  }
}

// ---------------------------------------------------------------------------------------------
// The announced time limit, shortened: the match itself runs in a child process whose standard
// input and output are pipes held by the test.

struct timed_match {
  std::string output;
  int status = -1;
};

// Starts a match limited to `limit`, feeds it `keys`, and never sends more: the players are
// still thinking when the time runs out.
timed_match play_against_the_clock(const std::string& keys, std::chrono::milliseconds limit) {
  int to_child[2];
  int from_child[2];
  EXPECT_EQ(pipe(to_child), 0);
  EXPECT_EQ(pipe(from_child), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    close(to_child[1]);
    close(from_child[0]);
    std::ios::sync_with_stdio(false);
    const int code = quon::play_duel(limit);
    std::cout.flush();
    _exit(code);
  }
  close(to_child[0]);
  close(from_child[1]);
  EXPECT_EQ(write(to_child[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  timed_match match;
  char buffer[4096];
  for (ssize_t n; (n = read(from_child[0], buffer, sizeof buffer)) > 0;) {
    match.output.append(buffer, static_cast<std::size_t>(n));
  }
  waitpid(pid, &match.status, 0);
  close(to_child[1]);
  close(from_child[0]);
  return match;
}

TEST(DuelTimeLimit, EndsTheMatchWhileAPlayerIsThinking) {
  // Player 1 to move, nobody has scored: a draw.
  timed_match match = play_against_the_clock("ann bob\n", std::chrono::milliseconds(300));
  ASSERT_TRUE(WIFEXITED(match.status));
  EXPECT_EQ(WEXITSTATUS(match.status), 0);
  const std::string end =
      std::string(duel_prompt) + "\n\nTime is up!\nann: 0\nbob: 0\nIt's a draw!\n";
  ASSERT_GE(match.output.size(), end.size());
  EXPECT_EQ(match.output.substr(match.output.size() - end.size()), end);

  // Player 2 to move, right after their board first appeared.
  match = play_against_the_clock("ann bob\na", std::chrono::milliseconds(300));
  ASSERT_TRUE(WIFEXITED(match.status));
  EXPECT_LT(match.output.find("bob to play"), match.output.find("Time is up!"));
  EXPECT_NE(match.output.find("Bombs left: 5\n\n\n\nTime is up!\n"), std::string::npos);
}

TEST(DuelTimeLimit, NamesTheWinnerByScore) {
  // Enough moves that somebody merges; the announcement must agree with the scores it shows.
  std::string keys = "ann bob\n";
  for (int round = 0; round < 40; ++round) {
    keys += "wasd"[round % 4];
    keys += "dsaw"[round % 4];
  }
  const timed_match match = play_against_the_clock(keys, std::chrono::milliseconds(500));
  ASSERT_TRUE(WIFEXITED(match.status));
  // The scores are read back from the closing lines, and then the whole closing is required as it
  // must read with them.
  const std::string ann = "Time is up!\nann: ";
  const std::string bob = "\nbob: ";
  const std::size_t at = match.output.find(ann);
  ASSERT_NE(at, std::string::npos) << match.output;
  const std::size_t bob_at = match.output.find(bob, at);
  ASSERT_NE(bob_at, std::string::npos) << match.output;
  const int first = std::stoi(match.output.substr(at + ann.size()));
  const int second = std::stoi(match.output.substr(bob_at + bob.size()));
  EXPECT_GT(first + second, 0);
  const std::string expected = first == second  ? "It's a draw!"
                               : first > second ? "ann wins!"
                                                : "bob wins!";
  EXPECT_EQ(match.output.substr(at),
            ann + std::to_string(first) + bob + std::to_string(second) + "\n" + expected + "\n");
}

// ---------------------------------------------------------------------------------------------
// The shipped program's limit of six minutes, reached by moving its steady clock forward: the
// preloaded clock adds the seconds in a file the test rewrites while the match runs.

class DuelShippedClock : public ::testing::Test {
 protected:
  quon::testing::scoped_temp_dir dir;
  std::string shift_file = (dir.path() / "clock-shift").string();
  quon::testing::pty_session session{QUON_DUEL_PATH, fixed_time_value, "", shift_file};
  termios before = session.attributes_at_start();

  void move_clock_to(std::chrono::seconds since_start) const {
    quon::testing::write_file(shift_file, std::to_string(since_start.count()));
  }
};

constexpr std::chrono::seconds six_minutes{360};

// Ten seconds short of six minutes the match goes on; a second past them it ends after the move
// that was waiting.
TEST_F(DuelShippedClock, TheMatchLastsSixMinutes) {
  enter_names(session);
  move_clock_to(six_minutes - std::chrono::seconds(10));
  std::size_t from = session.output().size();
  session.send("a");
  ASSERT_TRUE(session.wait_for("bob to play", std::chrono::seconds(10), from));
  from = session.output().size();
  session.send("d");
  ASSERT_TRUE(session.wait_for("Enter w, s, a, d ( x to exit): ", std::chrono::seconds(5), from));
  EXPECT_EQ(session.output().find("Time is up!"), std::string::npos);

  move_clock_to(six_minutes + std::chrono::seconds(1));
  session.send("w");
  EXPECT_TRUE(session.wait_for("Time is up!", std::chrono::seconds(5)));
  const run_result result = session.wait_exit();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
}

// The limit runs out while player 2's key read waits with the terminal switched to single keys.
TEST_F(DuelShippedClock, TheTerminalComesBackWhenTimeRunsOutDuringAKeyRead) {
  enter_names(session);
  move_clock_to(six_minutes - std::chrono::seconds(3));
  const std::size_t from = session.output().size();
  session.send("a");
  ASSERT_TRUE(session.wait_for("bob to play", std::chrono::seconds(10), from));
  bool single_keys = false;
  for (int tries = 0; tries < 200 && !single_keys; ++tries) {
    single_keys = (session.attributes().c_lflag & ICANON) == 0;
    if (!single_keys) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ASSERT_TRUE(single_keys) << "the key read never switched the terminal";
  EXPECT_TRUE(session.wait_for("Time is up!", std::chrono::seconds(10), from));
  const run_result result = session.wait_exit();
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), before));
}

}  // namespace
