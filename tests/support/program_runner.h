// Runs a built program the way a player or a script does: through pipes, or at a
// pseudo-terminal. Spawns are replayable: the program's clock is fixed by a preloaded time().
// The programs that keep files keep them in $XDG_DATA_HOME/quon: a program is run with
// XDG_DATA_HOME naming the folder above its working folder, so that in a scoped_temp_dir (a
// folder named quon) its files are where they were when it kept them in the working folder. The
// test's own variables come after that, to test the choice of the folder itself.
// Also runs a function of the test in child processes, where a fault can be set up (a file-size
// limit, another user) without touching the test itself.
#ifndef QUON_TESTS_SUPPORT_PROGRAM_RUNNER_H
#define QUON_TESTS_SUPPORT_PROGRAM_RUNNER_H

#include <sys/types.h>
#include <termios.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quon::testing {

// Variables set (or, without a value, unset) for a program.
using environment_changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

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
  // A file whose number (seconds) the program's steady clock is moved forward by, read anew at
  // every reading of that clock; "" leaves the clock alone.
  std::string clock_shift_file;
  environment_changes environment;
  long long file_size_limit = -1;  // bytes the program's files may grow to (see limit_file_size)
};

// Runs the program with input on a pipe (closed after the input) and its standard output
// captured; standard error is left to the test's own unless the options capture it.
run_result run_piped(const std::string& program, const run_options& options);
run_result run_piped(const std::string& program, const std::string& input);

// Runs work in a forked child, with options.input on its standard input and its standard output
// captured, in options.working_directory when one is given; the child exits with status 0 when
// work returns.
run_result run_in_child(const std::function<void()>& work, const run_options& options = {});

// Starts count children that all begin work(k), k = 0 .. count - 1, at the same moment, each
// with its standard output discarded; waits for them all (killing what is left after the limit).
std::vector<run_result> run_together(int count, const std::function<void(int)>& work,
                                     std::chrono::milliseconds limit);

// In a child: files cannot grow past bytes, and a write that would is cut short or fails with
// EFBIG (SIGXFSZ is ignored rather than ending the process).
void limit_file_size(long long bytes);

// In a child: from now on every attempt to make a file without a name (O_TMPFILE) fails with
// `answer`: EOPNOTSUPP, as on a file system that has none; EISDIR or EINVAL, as kernels that do
// not know the flag answer. False when that cannot be arranged here.
bool refuse_unnamed_files(int answer = EOPNOTSUPP);

// In a child: from now on the system call `call` (a number of <sys/syscall.h>) on a descriptor of
// at least `lowest_descriptor` does nothing and answers `answer`: an errno, as a failing file
// system or device answers, or 0 (a write that takes no byte, as a broken one may answer). False
// when that cannot be arranged here.
bool answer_call(long call, int answer, int lowest_descriptor);

// In a child: gives up root for the unprivileged user 65534 (nobody), so that permissions apply
// as to a player. True when the process is now unprivileged (it already is unless root).
bool become_unprivileged();

struct pty_options {
  std::vector<std::string> arguments;
  long long fixed_time = 1000000;
  std::string working_directory;
  // Run the program as a job of a tiny shell that owns the terminal, so that Ctrl-Z really stops
  // it (a stop signal from the terminal is discarded for a process group with no shell above
  // it) and the test can continue it as fg would.
  bool job_control = false;
  std::string clock_shift_file;  // as in run_options
  // The window's size, as the terminal reports it to the program.
  unsigned short columns = 80;
  unsigned short rows = 24;
  // Variables set (or, without a value, unset) for the program, such as TERM or NO_COLOR.
  environment_changes environment;
  // Standard input from /dev/null, the terminal being only the program's output.
  bool input_from_nowhere = false;
};

// A program running at the slave side of a pseudo-terminal whose master the test holds.
class pty_session {
 public:
  pty_session(const std::string& program, const pty_options& options);
  pty_session(const std::string& program, long long fixed_time = 1000000,
              const std::string& working_directory = "", const std::string& clock_shift_file = "");
  ~pty_session();
  pty_session(const pty_session&) = delete;
  pty_session& operator=(const pty_session&) = delete;

  // Types the bytes as a player would, all at once.
  void send(std::string_view keys) const;
  // Changes the window's size, as a player dragging its corner does: the program gets SIGWINCH.
  void resize(unsigned short columns, unsigned short rows) const;
  // Reads output until it contains marker (searched from `from` in all output so far) or the
  // limit passes; returns whether the marker was seen.
  bool wait_for(std::string_view marker, std::chrono::milliseconds limit = std::chrono::seconds(10),
                std::size_t from = 0);
  // Collects whatever arrives within the period.
  void drain(std::chrono::milliseconds period);
  const std::string& output() const { return output_; }
  // The terminal's attributes now, read on the slave side.
  termios attributes() const;
  // The attributes the terminal had before the program started: what it must leave behind. Read
  // later, they could already be the program's own single-key mode.
  const termios& attributes_at_start() const { return at_start_; }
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
  termios at_start_{};
  int shell_reports_ = -1;  // the shell writes 'S' here when the job stops
  int shell_orders_ = -1;   // and waits for a byte here before it continues the job
  std::string output_;
};

// The terminal attributes a single-key read could leave behind, compared field by field.
bool same_attributes(const termios& a, const termios& b);

}  // namespace quon::testing

#endif  // QUON_TESTS_SUPPORT_PROGRAM_RUNNER_H
