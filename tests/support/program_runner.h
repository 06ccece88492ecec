// Runs a built program the way a player or a script does: through pipes, or at a
// pseudo-terminal. Spawns are replayable: the program's clock is fixed by a preloaded time().
#ifndef QUON_TESTS_SUPPORT_PROGRAM_RUNNER_H
#define QUON_TESTS_SUPPORT_PROGRAM_RUNNER_H

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quon::testing {

struct run_result {
  std::string output;
  std::string error_output;  // standard error, when the run captured it
  bool exited = false;       // ended by returning or exit(); exit_code is then valid
  int exit_code = -1;
  int signal = 0;          // the signal that ended it, when it did not exit
  bool timed_out = false;  // killed by the runner after the time limit
};

struct run_options {
  std::vector<std::string> arguments;      // the command line after the program's name
  std::string input;                       // everything standard input will hold
  std::string working_directory;           // "" for the test's own
  bool capture_error = false;              // standard error into error_output, not the test's
  long long fixed_time = 1000000;          // what time() answers inside the program
  std::chrono::milliseconds limit{20000};  // killed after this, so a hang fails instead of blocking
};

// Runs the program with input on a pipe (closed after the input) and its standard output
// captured; standard error is left to the test's own unless the options capture it.
run_result run_piped(const std::string& program, const run_options& options);
run_result run_piped(const std::string& program, const std::string& input);

struct pty_options {
  std::vector<std::string> arguments;
  long long fixed_time = 1000000;
  std::string working_directory;
  // Run the program as a job of a tiny shell that owns the terminal, so that Ctrl-Z really stops
  // it (a stop signal from the terminal is discarded for a process group with no shell above
  // it) and the test can continue it as fg would.
  bool job_control = false;
};

// A program running at the slave side of a pseudo-terminal whose master the test holds.
class pty_session {
 public:
  pty_session(const std::string& program, const pty_options& options);
  pty_session(const std::string& program, long long fixed_time = 1000000,
              const std::string& working_directory = "");
  ~pty_session();
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  // Types the bytes as a player would, all at once.
  void send(std::string_view keys) const;
  // Reads output until it contains marker (searched from `from` in all output so far) or the
  // limit passes; returns whether the marker was seen.
  bool wait_for(std::string_view marker, std::chrono::milliseconds limit = std::chrono::seconds(10),
                std::size_t from = 0);
  // Collects whatever arrives within the period.
  void drain(std::chrono::milliseconds period);
  const std::string& output() const { return output_; }
  // The terminal's attributes now, read on the slave side.
  termios attributes() const;
  // Waits for the program to end (killing it after the limit) and reports how.
  run_result wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // The process to signal: the program itself, also under job control.
  pid_t pid() const { return job_ > 0 ? job_ : pid_; }

  // Under job control: whether the program stopped within the limit, the terminal being given
  // back to the shell; and continuing it in the foreground, as fg does.
  bool wait_stopped(std::chrono::milliseconds limit = std::chrono::seconds(10));
  void continue_in_foreground() const;

 private:
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  pid_t job_ = -1;
  int shell_reports_ = -1;  // the shell writes 'S' here when the job stops
  int shell_orders_ = -1;   // and waits for a byte here before it continues the job
  std::string output_;
};

// The terminal attributes a single-key read could leave behind, compared field by field.
bool same_attributes(const termios& a, const termios& b);

}  // namespace quon::testing

#endif  // QUON_TESTS_SUPPORT_PROGRAM_RUNNER_H
