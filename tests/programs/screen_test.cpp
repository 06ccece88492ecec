// The drawn screen of quon and quon_hex at a real pseudo-terminal of 80x24, quon --scores on the
// high-score log, and a record that fails while another game appends to the log.
#include "programs/console/screen.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_checks.h"
#include "tests/support/score_log.h"

namespace {

using quon::testing::clear_screen;
using quon::testing::count;
using quon::testing::pty_options;
using quon::testing::pty_session;
using quon::testing::read_file;
using quon::testing::run_result;
using quon::testing::scoped_temp_dir;
using quon::testing::write_file;

constexpr const char* screen_end = "\x1b[K\r\n\x1b[J";

using environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

pty_options at_terminal(const scoped_temp_dir& dir, std::vector<std::string> arguments,
                        environment variables) {
  pty_options options;
  options.arguments = std::move(arguments);
  options.working_directory = dir.path().string();
  options.environment = std::move(variables);
  return options;
}

const environment colour_terminal = {
    {"TERM", "xterm-256color"}, {"NO_COLOR", std::nullopt}, {"LC_ALL", "C.UTF-8"}};

// The last whole screen in the output, as a player reads it: from its last cursor home to the
// clearing of the rest of the window.
std::vector<std::string> last_screen(const std::string& output) {
  const std::size_t end = output.rfind("\x1b[J");
  const std::size_t start = output.rfind("\x1b[H", end);
  if (start == std::string::npos || end == std::string::npos) {
    return {};
  }
  std::string screen = output.substr(start, end - start);
  std::erase(screen, '\r');
  return quon::console::visible_lines(screen);
}

int columns_of(const std::string& line) {
  int columns = 0;
  for (const char c : line) {
    columns += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  }
  return columns;
}

void expect_fits(const std::vector<std::string>& screen, int columns, int rows) {
  ASSERT_FALSE(screen.empty());
  EXPECT_LT(static_cast<int>(screen.size()), rows);
  for (const std::string& line : screen) {
    EXPECT_LE(columns_of(line), columns) << line;
  }
}

struct program_case {
  const char* path;
  const char* quit;
};

TEST(ScreenAtTerminal, ColouredFittedRedrawnOnResizeAndCtrlLAndTheTerminalRestored) {
  for (const program_case program : {program_case{QUON_PATH, "x"}, {QUON_HEX_PATH, "q"}}) {
    SCOPED_TRACE(program.path);
    scoped_temp_dir dir;
    write_file(dir.path() / " highscores.txt ", "zed 2048\n");
    pty_session session(program.path, at_terminal(dir, {"--seed", "7"}, colour_terminal));
    const termios before = session.attributes_at_start();
    ASSERT_TRUE(session.wait_for(screen_end));
    // quon's best is its log's; quon_hex keeps none, so its best is this run's.
    EXPECT_NE(session.output().find(program.quit == std::string("x") ? "Best         2048"
                                                                     : "Best         0"),
              std::string::npos);
    const std::vector<std::string> first = last_screen(session.output());
    expect_fits(first, 80, 24);
    EXPECT_NE(session.output().find("\x1b[48;5;"), std::string::npos);  // 256 colours
    EXPECT_NE(session.output().find("┴"), std::string::npos);           // box drawing
    for (const std::string& line : first) {
      EXPECT_EQ(line.find("│   0   │"), std::string::npos) << "an empty cell reads 0";
    }

    std::size_t from = session.output().size();
    session.resize(50, 18);
    ASSERT_TRUE(session.wait_for(screen_end, std::chrono::seconds(10), from));
    EXPECT_EQ(session.output().find(clear_screen, from), from);
    expect_fits(last_screen(session.output()), 50, 18);

    from = session.output().size();
    session.send("\x0c");
    ASSERT_TRUE(session.wait_for(screen_end, std::chrono::seconds(10), from));
    EXPECT_EQ(session.output().find(clear_screen, from), from);
    EXPECT_EQ(session.output().find("Invalid input!", from), std::string::npos);

    session.send(program.quit);
    const run_result result = session.wait_exit();
    EXPECT_TRUE(result.exited && result.exit_code == 0);
    EXPECT_TRUE(quon::testing::same_attributes(session.attributes(), before));
  }
}

// The window is resized just as the program starts to wait for its first key, after its last look
// at whether the window changed (a preloaded library does it at that moment): the screen is drawn
// again at the new size at once, not when the next key comes.
TEST(ScreenAtTerminal, AResizeAsTheWaitForAKeyBeginsIsDrawnAtOnce) {
  for (const program_case program : {program_case{QUON_PATH, "x"}, {QUON_HEX_PATH, "q"}}) {
    SCOPED_TRACE(program.path);
    scoped_temp_dir dir;
    environment variables = colour_terminal;
    variables.emplace_back("QUON_RESIZE_AT_WAIT", "50x18");
    pty_session session(
        QUON_PRELOAD_AND_RUN,
        at_terminal(dir, {QUON_RESIZE_AT_WAIT_SHIM, program.path, "--seed", "7"}, variables));
    ASSERT_TRUE(session.wait_for(screen_end));
    const std::size_t first_end = session.output().find(screen_end);
    ASSERT_TRUE(session.wait_for(clear_screen, std::chrono::seconds(10), first_end))
        << "the resize waits for a key";
    const std::size_t redrawn = session.output().find(clear_screen, first_end);
    ASSERT_TRUE(session.wait_for(screen_end, std::chrono::seconds(10), redrawn));
    expect_fits(last_screen(session.output()), 50, 18);
    session.send(program.quit);
    const run_result result = session.wait_exit();
    EXPECT_TRUE(result.exited && result.exit_code == 0);
  }
}

// Reads until the last screen in the output is whole and fits the window as it is now, however
// it changed before, and was drawn on a cleared terminal since from.
void expect_redrawn_to_fit(pty_session& session, std::size_t from, int columns, int rows) {
  const auto fits = [&] {
    const std::vector<std::string> screen = last_screen(session.output());
    return session.output().find(clear_screen, from) != std::string::npos &&
           session.output().ends_with("\x1b[J") && screen.size() > 1 &&
           static_cast<int>(screen.size()) < rows &&
           std::ranges::all_of(
               screen, [columns](const std::string& line) { return columns_of(line) <= columns; });
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fits() && std::chrono::steady_clock::now() < deadline) {
    session.drain(std::chrono::milliseconds(20));
  }
  EXPECT_NE(session.output().find(clear_screen, from), std::string::npos) << "not redrawn";
  const std::vector<std::string> screen = last_screen(session.output());
  EXPECT_GT(screen.size(), 1U) << "no board";
  expect_fits(screen, columns, rows);
}

// Autoplay and a replay wait a minute between moves here, so that only a resize can draw the
// screen again; the last of a quick series of resizes must be the size the screen ends drawn at.
TEST(ScreenAtTerminal, AResizeDuringAutoplayOrAReplayIsDrawnAtOnceAndTheLastOfASeriesWins) {
  scoped_temp_dir finished;
  std::string moves;
  while (moves.size() < 20000) {
    moves += "wasd";
  }
  ASSERT_NE(quon::testing::play_in(QUON_PATH, moves, finished, {"--seed", "7"})
                .output.find("Final score: "),
            std::string::npos);
  const std::string minute = "60000";
  const struct {
    const char* name;
    const char* program;
    std::vector<std::string> arguments;
    const scoped_temp_dir* in;
    bool keys_from_nowhere = false;
  } cases[] = {
      {"quon --autoplay", QUON_PATH, {"--autoplay", "--delay", minute}, nullptr},
      {"quon_hex --autoplay", QUON_HEX_PATH, {"--autoplay", "--delay", minute}, nullptr},
      {"quon --replay", QUON_PATH, {"--replay", "--delay", minute}, &finished},
      {"quon --autoplay < /dev/null", QUON_PATH, {"--autoplay", "--delay", minute}, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scoped_temp_dir own;
    pty_options options = at_terminal(c.in != nullptr ? *c.in : own, c.arguments, colour_terminal);
    options.input_from_nowhere = c.keys_from_nowhere;
    pty_session session(c.program, options);
    ASSERT_TRUE(session.wait_for(screen_end));
    std::size_t from = session.output().size();
    session.resize(60, 22);
    expect_redrawn_to_fit(session, from, 60, 22);

    from = session.output().size();
    for (const auto& [columns, rows] :
         {std::pair{70, 24}, {40, 16}, {90, 30}, {34, 21}, {62, 20}}) {
      session.resize(static_cast<unsigned short>(columns), static_cast<unsigned short>(rows));
    }
    expect_redrawn_to_fit(session, from, 62, 20);
  }
}

// A window too small for the board is asked for one size, the same in play and in autoplay, in
// words that fit the window; at that size both show the board.
TEST(ScreenAtTerminal, AWindowTooSmallIsAskedForOneSizeThatHoldsTheBoardInEveryMode) {
  const struct {
    const char* path;
    std::vector<std::string> play;
    std::vector<std::string> autoplay;
    const char* quit;
  } checked[] = {
      {QUON_PATH, {"--seed", "7"}, {"--autoplay", "--seed", "7", "--delay", "60000"}, "x"},
      {QUON_HEX_PATH, {"--seed", "7"}, {"--autoplay", "--seed", "7", "--delay", "60000"}, "q"},
  };
  for (const auto& program : checked) {
    SCOPED_TRACE(program.path);
    std::vector<std::string> asked;
    for (const std::vector<std::string>& arguments : {program.play, program.autoplay}) {
      scoped_temp_dir dir;
      pty_options options = at_terminal(dir, arguments, colour_terminal);
      options.columns = 20;
      options.rows = 8;
      pty_session session(program.path, options);
      ASSERT_TRUE(session.wait_for("\x1b[J"));
      const std::vector<std::string> screen = last_screen(session.output());
      ASSERT_EQ(screen.size(), 1U);
      EXPECT_LE(columns_of(screen[0]), 20) << screen[0];
      asked.push_back(screen[0]);
      // "At least 21x21."
      const std::size_t digits = screen[0].find_first_of("0123456789");
      ASSERT_NE(digits, std::string::npos) << screen[0];
      const int columns = std::stoi(screen[0].substr(digits));
      const int rows = std::stoi(screen[0].substr(screen[0].find('x', digits) + 1));
      const std::size_t from = session.output().size();
      session.resize(static_cast<unsigned short>(columns), static_cast<unsigned short>(rows));
      ASSERT_TRUE(session.wait_for(screen_end, std::chrono::seconds(10), from));
      const std::vector<std::string> shown = last_screen(session.output());
      EXPECT_GT(shown.size(), 1U) << "no board at " << columns << 'x' << rows;
      expect_fits(shown, columns, rows);
      session.send(program.quit);
      EXPECT_TRUE(session.wait_exit().exited);
    }
    EXPECT_EQ(asked[1], asked[0]);
  }
}

// A redraw at a question (a resize, or the program continued after Ctrl-Z) is no answer: the
// question is asked again, and the answer that follows counts.
TEST(ScreenAtTerminal, AResizeOrFgAtAQuestionAsksItAgain) {
  const std::string saved_near_the_end =
      "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n";
  const struct {
    const char* keys_first;  // after the first question, to reach this one
    const char* question;
    const char* answered;  // what the answer y brings
  } questions[] = {
      {"", "Resume the saved game? (y/n) ", "Saved game resumed."},
      {"yd", "Record your score (y), new game (n), undo (u) or quit (x)? ",
       "Type the name of the player"},
  };
  for (const bool stop : {false, true}) {
    for (const auto& question : questions) {
      SCOPED_TRACE(std::string(question.question) + (stop ? " Ctrl-Z, fg" : " resized"));
      scoped_temp_dir dir;
      write_file(dir.path() / "SAVED_GAME.txt", saved_near_the_end);
      pty_options options = at_terminal(dir, {"--seed", "7"}, colour_terminal);
      options.job_control = stop;
      pty_session session(QUON_PATH, options);
      ASSERT_TRUE(session.wait_for(questions[0].question));
      for (const char* key = question.keys_first; *key != '\0'; ++key) {
        const std::size_t before = session.output().size();
        session.send(std::string(1, *key));
        ASSERT_TRUE(session.wait_for("\x1b[J", std::chrono::seconds(10), before));
      }
      ASSERT_TRUE(session.wait_for(question.question));
      std::size_t from = session.output().size();
      if (stop) {
        session.send("\x1a");
        ASSERT_TRUE(session.wait_stopped());
        from = session.output().size();
        session.continue_in_foreground();
      } else {
        session.resize(60, 22);
      }
      ASSERT_TRUE(session.wait_for(question.question, std::chrono::seconds(10), from))
          << "not asked again";
      session.send("y");
      EXPECT_TRUE(session.wait_for(question.answered, std::chrono::seconds(10), from));
    }
  }
}

TEST(ScreenAtTerminal, NoColourWhereTheEnvironmentOrTheFlagSaysSo) {
  const struct {
    environment variables;
    std::vector<std::string> arguments;
    bool coloured;
  } cases[] = {
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, {}, false},
      {{{"TERM", "dumb"}, {"NO_COLOR", std::nullopt}}, {}, false},
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", std::nullopt}}, {"--color=never"}, false},
      {{{"TERM", "xterm-256color"}, {"NO_COLOR", std::nullopt}}, {"--color=auto"}, true},
      {{{"TERM", "dumb"}, {"NO_COLOR", "1"}}, {"--color"}, true},
      {{{"TERM", "xterm"}, {"NO_COLOR", std::nullopt}, {"COLORTERM", std::nullopt}}, {}, true},
  };
  for (const auto& c : cases) {
    scoped_temp_dir dir;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--seed", "7"});
    pty_session session(QUON_PATH, at_terminal(dir, arguments, c.variables));
    ASSERT_TRUE(session.wait_for(screen_end));
    const std::string& output = session.output();
    EXPECT_EQ(output.find("\x1b[0m") != std::string::npos, c.coloured)
        << c.variables[0].second.value_or("-") << ' ' << c.arguments.size();
    expect_fits(last_screen(output), 80, 24);
    session.send("x");
    EXPECT_TRUE(session.wait_exit().exited);
  }
}

// A saved game one move from its end, with a log whose best it beats.
TEST(ScreenAtTerminal, GameOverKeepsTheBoardAndSaysTheNewBestAndItsRank) {
  scoped_temp_dir dir;
  write_file(dir.path() / "SAVED_GAME.txt",
             "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n");
  write_file(dir.path() / " highscores.txt ", "ann 96\nbob 40\nbroken line\n");
  pty_session session(QUON_PATH, at_terminal(dir, {"--seed", "7"}, colour_terminal));
  ASSERT_TRUE(session.wait_for("(y/n) "));
  session.send("y");
  ASSERT_TRUE(session.wait_for(screen_end));
  session.send("d");
  ASSERT_TRUE(session.wait_for("Record your score (y), new game (n), undo (u) or quit (x)? "));
  const std::vector<std::string> end = last_screen(session.output());
  expect_fits(end, 80, 24);
  const auto shows = [&end](const std::string& text) {
    return std::ranges::any_of(
        end, [&text](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(shows("Game over. Final score: 100."));
  EXPECT_TRUE(shows("New best score!"));
  EXPECT_TRUE(shows("Rank 1 of 3 in the log."));
  EXPECT_TRUE(shows("│   16  │"));  // the last board stays
  session.send("x");
  EXPECT_TRUE(session.wait_exit().exited);
}

// The words under the last board: a new best only above the log's best, before and after the
// score is recorded; the rank only where the log has records, counting this game once whether
// recorded or not; none for the computer's game.
TEST(ScreenThroughAPipe, GameOverSaysANewBestAndTheRankOnlyWhereTheyHold) {
  const std::string near_end = "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n";
  const struct {
    const char* what;
    std::optional<std::string> log;
    std::string keys;  // after the resumed game's last move
    std::vector<std::string> arguments;
    bool new_best;
    std::string rank;  // "" for none
    std::string said;  // the answer to the last key, "" for none
  } cases[] = {
      {"no log", std::nullopt, "x", {}, false, "", ""},
      {"the log's best equalled", "ann 100\n", "x", {}, false, "Rank 1 of 2 in the log.", ""},
      {"below the log's one record, a key answered",
       "ann 500\n",
       "zx",
       {},
       false,
       "Rank 2 of 2 in the log.",
       "Press y, n, u or x."},
      {"a new best", "ann 96\nbob 40\n", "x", {}, true, "Rank 1 of 3 in the log.", ""},
      {"a new best recorded",
       "ann 96\nbob 40\n",
       "ycarl\nx",
       {},
       true,
       "Rank 1 of 3 in the log.",
       ""},
      {"the log's best equalled and recorded",
       "ann 100\n",
       "ycarl\nx",
       {},
       false,
       "Rank 1 of 2 in the log.",
       ""},
      {"a new best over one record, recorded",
       "ann 96\n",
       "ycarl\nx",
       {},
       true,
       "Rank 1 of 2 in the log.",
       ""},
      {"the first score of a log, recorded",
       std::nullopt,
       "ycarl\nx",
       {},
       false,
       "Rank 1 of 1 in the log.",
       ""},
      {"the computer's", "ann 5\n", "", {"--autoplay", "--depth", "1"}, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    scoped_temp_dir dir;
    write_file(dir.path() / "SAVED_GAME.txt", near_end);
    if (c.log) {
      write_file(dir.path() / " highscores.txt ", *c.log);
    }
    std::vector<std::string> arguments = {"--seed", "7", "--color=always"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const std::string output =
        quon::testing::play_in(QUON_PATH, c.arguments.empty() ? "yd" + c.keys : "", dir, arguments)
            .output;
    const std::vector<std::string> end = last_screen(output);
    const auto shows = [&end](const std::string& text) {
      return std::ranges::any_of(
          end, [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    ASSERT_TRUE(shows("Final score: ")) << output.substr(output.size() - 2000);
    EXPECT_EQ(shows("New best score!"), c.new_best);
    EXPECT_EQ(shows("Rank "), !c.rank.empty());
    if (!c.rank.empty()) {
      EXPECT_TRUE(shows(c.rank));
    }
    if (!c.said.empty()) {
      EXPECT_TRUE(shows(c.said));
    }
    EXPECT_FALSE(shows("Played ")) << "the end says no move";
  }
}

// The day's game played to its end: the words under the last board tell it as it is shared.
TEST(ScreenThroughAPipe, TheDailyGamesEndTellsItAsItIsShared) {
  scoped_temp_dir dir;
  std::string keys;
  for (int k = 0; k < 120; ++k) {
    keys += "wasd";
  }
  const std::vector<std::string> end = last_screen(
      quon::testing::play_in(QUON_PATH, keys + "x", dir, {"--daily=2027-01-02", "--color=always"})
          .output);
  EXPECT_NE(std::ranges::find(end, "Quon 4x4, daily game of 2027-01-02"), end.end());
}

TEST(ScreenThroughAPipe, ColorAlwaysDrawsTheScreenAndNothingElseChangesThePlainText) {
  scoped_temp_dir dir;
  const run_result plain = quon::testing::play_in(QUON_PATH, "ax", dir, {"--seed", "7"});
  EXPECT_EQ(plain.output.find("\x1b["), std::string::npos);
  EXPECT_EQ(quon::testing::play_in(QUON_PATH, "ax", dir, {"--seed", "7", "--color=never"}).output,
            plain.output);
  EXPECT_EQ(quon::testing::play_in(QUON_PATH, "ax", dir, {"--seed", "7", "--color=auto"}).output,
            plain.output);

  const run_result coloured =
      quon::testing::play_in(QUON_PATH, "ax", dir, {"--seed", "7", "--color=always"});
  EXPECT_EQ(coloured.exit_code, 0);
  EXPECT_TRUE(coloured.output.starts_with(clear_screen));
  EXPECT_NE(coloured.output.find("\x1b[0m"), std::string::npos);
  EXPECT_EQ(count(coloured.output, "\x1b[J"), 2U);  // the first screen and the one after a

  // The other words GNU programs take for each.
  for (const std::string when : {"yes", "force", "no", "none", "tty", "if-tty"}) {
    const bool always = when == "yes" || when == "force";
    EXPECT_EQ(
        quon::testing::play_in(QUON_PATH, "ax", dir, {"--seed", "7", "--color=" + when}).output,
        always ? coloured.output : plain.output)
        << when;
  }
}

// The first screen drawn through a pipe: the status block, with the power-ups only where the
// board has them, and the keys to its end, each named whole, in lines of 80 columns at most.
TEST(ScreenThroughAPipe, TheStatusAndTheKeysAreEachBoardsOwn) {
  const struct {
    const char* path;
    const char* quit;
    const char* goal;  // its status line
    bool power_ups;
    std::vector<std::string> keys;  // the screen's last lines
  } cases[] = {
      {QUON_PATH,
       "x",
       "Goal         2048",
       true,
       {"w a s d or arrows  move      u  undo      b  bomb      m  magic      ?  hint",
        "v  save      h  record score      x  quit      Ctrl-L  redraw"}},
      {QUON_HEX_PATH,
       "q",
       "Goal         8192",
       false,
       {"Keys:   w   e", "      a       d    u undo, v save, ? hint, q quit",
        "        z   x      Ctrl-L redraw"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    scoped_temp_dir dir;
    const std::vector<std::string> screen = last_screen(
        quon::testing::play_in(c.path, c.quit, dir, {"--seed", "7", "--color=always"}).output);
    ASSERT_GE(screen.size(), c.keys.size());
    EXPECT_EQ(std::vector<std::string>(screen.end() - static_cast<std::ptrdiff_t>(c.keys.size()),
                                       screen.end()),
              c.keys);
    // The row of the screen whose line ends with the status line, or -1.
    const auto row_of = [&screen](const std::string& status) {
      const auto found = std::ranges::find_if(
          screen, [&status](const std::string& line) { return line.ends_with(status); });
      return found == screen.end() ? -1 : static_cast<int>(found - screen.begin());
    };
    const int goal = row_of(c.goal);
    ASSERT_GE(goal, 0);
    EXPECT_EQ(row_of("Last move    -"), goal - 1);
    EXPECT_EQ(row_of("Best         0"), goal - 2) << "no game kept yet";
    // Apart from the rest by a line, and only where the board has them.
    EXPECT_EQ(row_of("Bombs left   5"), c.power_ups ? goal + 2 : -1);
    EXPECT_EQ(row_of("Magic left   1"), c.power_ups ? goal + 3 : -1);
    EXPECT_EQ(row_of("Bombs left   0"), -1);
  }
}

// In a window wider than 80 columns the keys keep their lines of at most 80.
TEST(ScreenAtTerminal, AWideWindowKeepsTheKeysInLinesOf80Columns) {
  scoped_temp_dir dir;
  pty_options options = at_terminal(dir, {"--seed", "7"}, colour_terminal);
  options.columns = 160;
  options.rows = 40;
  pty_session session(QUON_PATH, options);
  ASSERT_TRUE(session.wait_for(screen_end));
  const std::vector<std::string> screen = last_screen(session.output());
  ASSERT_GE(screen.size(), 2U);
  EXPECT_EQ(screen[screen.size() - 2],
            "w a s d or arrows  move      u  undo      b  bomb      m  magic      ?  hint");
  EXPECT_EQ(screen.back(), "v  save      h  record score      x  quit      Ctrl-L  redraw");
  session.send("x");
  EXPECT_TRUE(session.wait_exit().exited);
}

// The status's last move: the gain of the move just played, "-" after anything else (a key that
// is no move, an undo, a game resumed or begun anew).
TEST(ScreenThroughAPipe, TheLastMoveIsTheGainOfTheMoveJustPlayedOnly) {
  const auto last_moves = [](const std::string& output) {
    std::vector<std::string> shown;
    const std::string label = "Last move    ";
    for (std::size_t at = output.find(label); at != std::string::npos;
         at = output.find(label, at + 1)) {
      const std::size_t from = at + label.size();
      shown.push_back(output.substr(from, output.find('\x1b', from) - from));
    }
    return shown;
  };
  scoped_temp_dir dir;
  const std::vector<std::string> always = {"--seed", "7", "--color=always"};
  // A merge, a key that is no move, a move refused, an undo.
  EXPECT_EQ(last_moves(quon::testing::play_in(QUON_PATH, "azaux", dir, always).output),
            (std::vector<std::string>{"-", "+4", "-", "-", "-"}));
  // Resumed, played to its end, a new game.
  write_file(dir.path() / "SAVED_GAME.txt",
             "2\n4\n2\n4\n\n4\n2\n4\n2\n\n8\n4\n2\n4\n\n8\n16\n8\n0\n\n100\n");
  EXPECT_EQ(last_moves(quon::testing::play_in(QUON_PATH, "ydnx", dir, always).output),
            (std::vector<std::string>{"-", "-", "-"}));
}

// ---------------------------------------------------------------------------------------------
// quon --scores.

TEST(Scores, PrintsTheBestFirstSkipsWhatIsNoRecordAndSaysWhenThereIsNone) {
  scoped_temp_dir dir;
  run_result result = quon::testing::play_in(QUON_PATH, "", dir, {"--scores"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output, "No scores yet.\n");

  std::string log = "ann 30\n" + std::string(10000, 'n') + " 5\nbob 99999999999\n";
  for (int k = 1; k <= 12; ++k) {
    // Piece by piece: GCC 12 at -O3 takes "p" + std::to_string(k) for an overlapping copy.
    log += 'p';
    log += std::to_string(k);
    log += ' ';
    log += std::to_string(k * 100);
    log += '\n';
  }
  log += std::string("\x00\x01\xfe binary\n", 11) + "cy 1250";  // no final line end
  write_file(dir.path() / " highscores.txt ", log);
  result = quon::testing::play_in(QUON_PATH, "", dir, {"--scores=3"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.output,
            "Rank  Name        Score\n"
            "   1  cy           1250\n"
            "   2  p12          1200\n"
            "   3  p11          1100\n"
            "Skipped 3 lines of the log that are not a name and a score.\n");
  EXPECT_EQ(count(quon::testing::play_in(QUON_PATH, "", dir, {"--scores"}).output, "\n"), 12U);
}

// The log is appended to by another game while this one fails to record: the answer must be the
// append's own, not a guess from the log's growing size.
TEST(Scores, ARecordThatFailsIsReportedSoWhileAnotherGameAppends) {
  scoped_temp_dir dir;
  const std::string log = (dir.path() / " highscores.txt ").string();
  write_file(log, "ann 30\n");
  // SIGXFSZ ignored in the game, so that a write past the limit fails instead of killing it.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  pty_session session(QUON_PATH, at_terminal(dir, {"--seed", "7"}, {}));
  sigaction(SIGXFSZ, &previous, nullptr);
  ASSERT_TRUE(session.wait_for(screen_end));
  // The game's files can no longer grow: the log is already that long.
  const rlimit limit{7, 7};
  ASSERT_EQ(prlimit(session.pid(), RLIMIT_FSIZE, &limit, nullptr), 0);
  session.send("h");
  ASSERT_TRUE(session.wait_for("Type the name of the player"));
  ASSERT_TRUE(quon::testing::append_without_lock(log.c_str(), {"bob", 40}));
  const std::size_t from = session.output().size();
  session.send("carla\n");
  ASSERT_TRUE(session.wait_for(screen_end, std::chrono::seconds(10), from));
  EXPECT_NE(session.output().find("Could not create output file.", from), std::string::npos);
  EXPECT_NE(session.output().find("The score could not be recorded.", from), std::string::npos);
  EXPECT_EQ(session.output().find("Score recorded.", from), std::string::npos);
  EXPECT_EQ(read_file(log), "ann 30\nbob 40\n");
  session.send("x");
  EXPECT_TRUE(session.wait_exit().exited);
}

}  // namespace
