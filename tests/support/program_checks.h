// What the tests of the one-player programs check alike: a run through pipes in a directory of
// its own, how it ended, and a program at a pseudo-terminal that must leave the terminal as it
// found it.
#ifndef QUON_TESTS_SUPPORT_PROGRAM_CHECKS_H
#define QUON_TESTS_SUPPORT_PROGRAM_CHECKS_H

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace quon::testing {

// What quon and quon_hex write alike: the question when a saved game is found, and at a terminal
// the escapes that clear the whole screen (once, at start) and that redraw over it in place.
constexpr const char* resume_question = "Resume the saved game? (y/n) ";
constexpr const char* clear_screen = "\x1b[H\x1b[2J";
constexpr const char* screen_start = "\x1b[H";

// Runs the program with input piped in, in dir, its standard error captured.
inline run_result play_in(const std::string& program, const std::string& input,
                          const scoped_temp_dir& dir, std::vector<std::string> arguments) {
  run_options options;
  options.arguments = std::move(arguments);
  options.input = input;
  options.working_directory = dir.path().string();
  options.capture_error = true;
  return run_piped(program, options);
}

// How often `what` stands in text, overlapping occurrences included.
inline std::size_t count(const std::string& text, const std::string& what) {
  std::size_t found = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++found;
  }
  return found;
}

// The program returned 0, neither killed nor hung.
inline void expect_exit_0(const run_result& result) {
  ASSERT_TRUE(result.exited) << "signal " << result.signal << (result.timed_out ? " (hung)" : "");
  EXPECT_EQ(result.exit_code, 0);
}

// A program started at a pseudo-terminal in a fresh directory, and the terminal's settings
// before it ran.
class program_at_terminal {
 public:
  program_at_terminal(const std::string& program, const std::vector<std::string>& arguments,
                      bool job_control = false)
      : session(program, options(arguments, dir, job_control)) {}

  scoped_temp_dir dir;
  pty_session session;
  termios before = session.attributes_at_start();

  static pty_options options(const std::vector<std::string>& arguments, const scoped_temp_dir& in,
                             bool job_control) {
    pty_options chosen;
    chosen.arguments = arguments;
    chosen.working_directory = in.path().string();
    chosen.job_control = job_control;
    return chosen;
  }

  void expect_terminal_as_before() const {
    EXPECT_TRUE(same_attributes(session.attributes(), before));
  }

  // Waits until the program is back in single-key mode, at most a few seconds.
  bool single_key_mode() {
    for (int tries = 0; tries < 500; ++tries) {
      if ((session.attributes().c_lflag & ICANON) == 0) {
        return true;
      }
      session.drain(std::chrono::milliseconds(10));
    }
    return false;
  }

  void expect_exit_0(const run_result& result) const {
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_code, 0);
    expect_terminal_as_before();
  }
};

}  // namespace quon::testing

#endif  // QUON_TESTS_SUPPORT_PROGRAM_CHECKS_H
