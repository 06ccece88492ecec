/*
 * Forks children that exec a program or run a test's function, and turns each ending into a
 * run_result through reap. Programs are started by exec_program, which sets the environment first;
 * run_piped reaches it through run_in_child and its pipes, pty_session directly or through the
 * small shell in run_as_job. A session gathers terminal output in output_ whenever wait_for reads
 * the master, and wait_exit ends it and forgets its process ids. The functions at the end change
 * the calling process for good, so they belong in a child.
 */
#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quon::testing {
namespace {

using steady = std::chrono::steady_clock;

// In the child, after fork: never returns.
[[noreturn]] void exec_program(const std::string& program,
                               const std::vector<std::string>& arguments, long long fixed_time,
                               const std::string& working_directory,
                               const std::string& clock_shift_file,
                               const environment_changes& environment) {
  // Statuses tell the failures apart: 126 when the folder cannot be entered, 127 when the program
  // cannot be started.
  if (!working_directory.empty() && chdir(working_directory.c_str()) != 0) {
    _exit(126);
  }
  // The data folder, $XDG_DATA_HOME/quon, is the working folder when that is a scoped_temp_dir.
  const std::filesystem::path here = std::filesystem::current_path();
  // Working in /tmp/x/quon gives XDG_DATA_HOME=/tmp/x, so that $XDG_DATA_HOME/quon is the working
  // folder again. Set before the loop, so that a test's own value replaces it.
  setenv("XDG_DATA_HOME", here.parent_path().c_str(), 1);
  for (const auto& [name, value] : environment) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  // Set after the test's changes, which therefore cannot displace the fixed clock.
  setenv("LD_PRELOAD", QUON_FIXED_TIME_SHIM, 1);
  setenv("QUON_FIXED_TIME", std::to_string(fixed_time).c_str(), 1);
  if (clock_shift_file.empty()) {
    unsetenv("QUON_CLOCK_SHIFT_FILE");
  } else {
    setenv("QUON_CLOCK_SHIFT_FILE", clock_shift_file.c_str(), 1);
  }
  // The preloaded clock comes before a sanitized program's runtime; that order is harmless here.
  std::string asan = "verify_asan_link_order=0";
  // Earlier options are kept, including any the loop above has just set: "a=1" becomes
  // "a=1:verify_asan_link_order=0".
  if (const char* previous = std::getenv("ASAN_OPTIONS")) {
    asan = std::string(previous) + ":" + asan;
  }
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
  // The pointers borrow from program and arguments, which outlive the call; execv needs the null
  // pointer at the end.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  // _exit rather than exit: the test's own exit handlers and copied stdio buffers must not run or
  // be flushed in the child.
  _exit(127);
}

// In the child that leads the terminal's session: starts the program as a job in its own process
// group in the foreground, gives the terminal back to itself when the job stops, reports that,
// and puts the job back in the foreground when told to. Ends as the job ends. Never returns.
[[noreturn]] void run_as_job(const std::string& program, const pty_options& options, int reports,
                             int orders) {
  // A process outside the foreground group that calls tcsetpgrp is stopped by SIGTTOU unless it
  // ignores it, and the shell does this each time it takes the terminal back.
  for (const int signal_number : {SIGTTOU, SIGTTIN, SIGTSTP}) {
    signal(signal_number, SIG_IGN);
  }
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    // Done while the inherited SIGTTOU is still ignored, since the new group is not yet in the
    // foreground; the default handling returns only afterwards.
    tcsetpgrp(STDIN_FILENO, getpid());
    for (const int signal_number : {SIGTTOU, SIGTTIN, SIGTSTP}) {
      signal(signal_number, SIG_DFL);  // a program started ignoring them would not handle them
    }
    close(reports);
    close(orders);
    exec_program(program, options.arguments, options.fixed_time, options.working_directory,
                 options.clock_shift_file, options.environment);
  }
  // Parent and child both set the group and the foreground, so it does not matter which of them
  // runs first after the fork.
  setpgid(job, job);
  tcsetpgrp(STDIN_FILENO, job);
  // The job's process id goes first on this pipe; the pty_session constructor reads it before
  // anything else, and later bytes are stop reports.
  if (write(reports, &job, sizeof job) != static_cast<ssize_t>(sizeof job)) {
    _exit(125);
  }
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) < 0) {
      _exit(125);
    }
    if (WIFSTOPPED(status)) {
      // The terminal is taken back before the stop is reported, so once wait_stopped returns true
      // the shell already holds it.
      tcsetpgrp(STDIN_FILENO, getpgrp());
      char order = 0;
      // Blocks until continue_in_foreground writes a byte, whatever its value. If the test has
      // closed its end, read returns 0 and the shell ends.
      if (write(reports, "S", 1) != 1 || read(orders, &order, 1) != 1) {
        _exit(125);
      }
      // Foreground first, then SIGCONT: a job woken in the background would be stopped again by
      // SIGTTIN on reading the terminal. The negative id wakes the whole group.
      tcsetpgrp(STDIN_FILENO, job);
      kill(-job, SIGCONT);
    } else if (WIFEXITED(status)) {
      _exit(WEXITSTATUS(status));
    } else if (WIFSIGNALED(status)) {
      // End the way the job ended, so the test sees the signal.
      signal(WTERMSIG(status), SIG_DFL);
      kill(getpid(), WTERMSIG(status));
      // Reached only if the signal did not end this process.
      _exit(125);
    }
  }
}

// Time left for poll in whole milliseconds, rounded down: 1.9 ms gives 1. A deadline already past
// gives 0, because a negative timeout would make poll wait forever.
int poll_ms(steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// A child ended by a signal keeps exited false and exit_code -1.
void fill_status(run_result& result, int status) {
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// Waits for the child until the deadline, then kills it.
void reap(pid_t pid, steady::time_point deadline, run_result& result) {
  int status = 0;
  for (;;) {
    // waitpid has no timeout, so it is asked without blocking every 2 ms. Asking before looking at
    // the deadline means that a child already ended is reported as it ended, even when the
    // deadline has passed.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      fill_status(result, status);
      return;
    }
    // No such child to wait for: the result keeps its defaults, neither exited nor timed out.
    if (done < 0) {
      return;
    }
    if (steady::now() >= deadline) {
      kill(pid, SIGKILL);
      // SIGKILL cannot be caught, so this blocking wait ends and leaves no zombie.
      waitpid(pid, &status, 0);
      result.timed_out = true;
      fill_status(result, status);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// An unnamed temporary file for a child's standard error, read once the child has ended.
int anonymous_file() {
  // mkstemp writes the final name over the X's, hence a string of its own and not a literal.
  std::string name = "/tmp/quon-stderr-XXXXXX";
  const int file = mkstemp(name.data());
  if (file < 0) {
    throw std::runtime_error("mkstemp failed");
  }
  // The file lives on until its last descriptor closes, so nothing is left behind however the run
  // ends.
  unlink(name.c_str());
  return file;
}

// Reads from explicit offsets: the child's duplicated descriptor shares its file position with
// this one, so a plain read would start at the end of what the child wrote.
std::string whole_file(int file) {
  std::string content;
  char buffer[4096];
  off_t at = 0;
  for (ssize_t n; (n = pread(file, buffer, sizeof buffer, at)) > 0; at += n) {
    content.append(buffer, static_cast<std::size_t>(n));
  }
  return content;
}

}  // namespace

run_result run_in_child(const std::function<void()>& work, const run_options& options) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // A file, unlike a pipe, cannot fill up and block the child, so the loop below need not watch
  // it.
  const int error_file = options.capture_error ? anonymous_file() : -1;
  // Whatever this process still holds in its buffers would otherwise be written twice.
  std::cout.flush();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    if (error_file >= 0) {
      dup2(error_file, STDERR_FILENO);
      close(error_file);
    }
    // The child must drop its copy of the writing end, or its standard input would never reach an
    // end.
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
      _exit(126);
    }
    work();
    // _exit flushes nothing, so what work printed is pushed out by hand. When work execs a
    // program, this is not reached.
    std::cout.flush();
    std::fflush(nullptr);
    _exit(0);
  }
  // With the parent's copy of the output's writing end gone, read returns 0 once the child and its
  // descendants have closed theirs.
  close(to_child[0]);
  close(from_child[1]);
  // POLLOUT promises only some room. A blocking write of a longer input could wait for the child
  // to read while the child waits for its output to be taken.
  fcntl(to_child[1], F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);  // a child that stops early closes its end of our input

  run_result result;
  const auto deadline = steady::now() + options.limit;
  std::size_t written = 0;
  int input = to_child[1];
  // With nothing to send, the child sees the end of its input at once.
  if (options.input.empty()) {
    close(input);
    input = -1;
  }
  bool output_open = true;
  // Input and output share one loop, so that neither full pipe can hold up the other. An
  // interrupted poll leaves revents at 0 and simply goes round again.
  while (output_open && steady::now() < deadline) {
    pollfd fds[2] = {{from_child[0], POLLIN, 0}, {input, POLLOUT, 0}};
    if (poll(fds, input >= 0 ? 2 : 1, poll_ms(deadline)) < 0 && errno != EINTR) {
      break;
    }
    if (input >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n =
          write(input, options.input.data() + written, options.input.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
      // A failed write, as when the child has closed its input, drops the rest and is no error of
      // the run.
      if (n < 0 || written == options.input.size()) {
        close(input);
        input = -1;
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[4096];
      const ssize_t n = read(from_child[0], buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<std::size_t>(n));
      } else {
        output_open = false;
      }
    }
  }
  if (input >= 0) {
    close(input);
  }
  close(from_child[0]);
  // Output still open means the limit ran out; closed output means the child is ending.
  reap(pid, output_open ? steady::now() : steady::now() + std::chrono::seconds(5), result);
  // Read only after reap, when the child can add nothing more.
  if (error_file >= 0) {
    result.error_output = whole_file(error_file);
    close(error_file);
  }
  return result;
}

run_result run_piped(const std::string& program, const run_options& options) {
  return run_in_child(
      [&] {
        // Set before the exec because the limit and the ignored SIGXFSZ both carry over into the
        // program.
        if (options.file_size_limit >= 0) {
          limit_file_size(options.file_size_limit);
        }
        // The folder is "" because run_in_child has already entered it; a relative path entered
        // twice would lead elsewhere.
        exec_program(program, options.arguments, options.fixed_time, "", options.clock_shift_file,
                     options.environment);
      },
      options);
}

std::vector<run_result> run_together(int count, const std::function<void(int)>& work,
                                     std::chrono::milliseconds limit) {
  // Nothing is written to this pipe: its closing is the starting signal.
  int gate[2];
  if (pipe(gate) != 0) {
    throw std::runtime_error("pipe failed");
  }
  std::cout.flush();
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (int k = 0; k < count; ++k) {
    const pid_t pid = fork();
    if (pid < 0) {
      throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
      // Reads on the gate end only when no writing end is left, so a child keeping its own copy
      // would wait for itself.
      close(gate[1]);
      const int quiet = open("/dev/null", O_WRONLY);
      if (quiet >= 0) {
        dup2(quiet, STDOUT_FILENO);
        close(quiet);
      }
      // Every child waits here until the gate closes, so that none has finished before the last
      // one starts.
      char ignored = 0;
      while (read(gate[0], &ignored, 1) < 0 && errno == EINTR) {
      }
      work(k);
      std::cout.flush();
      std::fflush(nullptr);
      _exit(0);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  // One deadline for all: four children with a limit of 5 s take about 5 s at most, not 20.
  const auto deadline = steady::now() + limit;
  std::vector<run_result> results(children.size());
  for (std::size_t k = 0; k < children.size(); ++k) {
    reap(children[k], deadline, results[k]);
  }
  return results;
}

run_result run_piped(const std::string& program, const std::string& input) {
  run_options options;
  options.input = input;
  return run_piped(program, options);
}

pty_session::pty_session(const std::string& program, const pty_options& options) {
  winsize size{};
  size.ws_col = options.columns;
  size.ws_row = options.rows;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  tcgetattr(slave_, &at_start_);
  int reports[2] = {-1, -1};
  int orders[2] = {-1, -1};
  if (options.job_control && (pipe(reports) != 0 || pipe(orders) != 0)) {
    throw std::runtime_error("pipe failed");
  }
  pid_ = fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // Only a session leader without a terminal can take one with TIOCSCTTY, so setsid comes first.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    if (options.input_from_nowhere) {
      const int nowhere = open("/dev/null", O_RDONLY);
      if (nowhere < 0 || dup2(nowhere, STDIN_FILENO) < 0) {
        _exit(125);
      }
      close(nowhere);
    }
    close(master_);
    close(slave_);
    if (options.job_control) {
      close(reports[0]);
      close(orders[1]);
      run_as_job(program, options, reports[1], orders[0]);
    }
    exec_program(program, options.arguments, options.fixed_time, options.working_directory,
                 options.clock_shift_file, options.environment);
  }
  // Lets wait_for and send come back with EAGAIN where they would otherwise block past their
  // checks.
  fcntl(master_, F_SETFL, O_NONBLOCK);
  if (options.job_control) {
    // Without the shell's ends open here, the read below returns 0 if the shell dies early, and
    // the constructor throws where it would otherwise hang.
    close(reports[1]);
    close(orders[0]);
    shell_reports_ = reports[0];
    shell_orders_ = orders[1];
    if (read(shell_reports_, &job_, sizeof job_) != static_cast<ssize_t>(sizeof job_)) {
      throw std::runtime_error("the job did not start");
    }
  }
}

// The values go by position, so their order must follow the fields of pty_options;
// input_from_nowhere keeps its default.
pty_session::pty_session(const std::string& program, long long fixed_time,
                         const std::string& working_directory, const std::string& clock_shift_file)
    : pty_session(
          program,
          pty_options{{}, fixed_time, working_directory, false, clock_shift_file, 80, 24, {}}) {}

void pty_session::resize(unsigned short columns, unsigned short rows) const {
  winsize size{};
  size.ws_col = columns;
  size.ws_row = rows;
  // Linux signals the foreground group only if the size really changes.
  ioctl(master_, TIOCSWINSZ, &size);
}

pty_session::~pty_session() {
  // wait_exit sets both ids to -1, so a number the system may have given to another process is not
  // signalled here.
  if (job_ > 0) {
    kill(job_, SIGKILL);  // not the shell's child for us to reap; the shell does
  }
  if (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  close(master_);
  close(slave_);
  if (shell_reports_ >= 0) {
    close(shell_reports_);
    close(shell_orders_);
  }
}

// The pipe also becomes readable when the shell ends; read then returns 0 and the answer is false,
// so a program that exited does not pass for a stopped one.
bool pty_session::wait_stopped(std::chrono::milliseconds limit) {
  pollfd report{shell_reports_, POLLIN, 0};
  char what = 0;
  return poll(&report, 1, static_cast<int>(limit.count())) > 0 &&
         read(shell_reports_, &what, 1) == 1 && what == 'S';
}

void pty_session::continue_in_foreground() const {
  if (write(shell_orders_, "F", 1) != 1) {
    throw std::runtime_error("the shell is gone");
  }
}

void pty_session::send(std::string_view keys) const {
  std::size_t sent = 0;
  while (sent < keys.size()) {
    const ssize_t n = write(master_, keys.data() + sent, keys.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      throw std::runtime_error("writing to the terminal failed");
    }
  }
}

bool pty_session::wait_for(std::string_view marker, std::chrono::milliseconds limit,
                           std::size_t from) {
  const auto deadline = steady::now() + limit;
  for (;;) {
    // Searches the gathered output before reading, so a marker already there is found at once, and
    // one split over two reads, "Res" then "ume", is found too. Pass an earlier output().size() as
    // `from` to skip older matches.
    if (output_.find(marker, from) != std::string::npos) {
      return true;
    }
    if (steady::now() >= deadline) {
      return false;
    }
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, poll_ms(deadline)) > 0) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
      } else {
        // Keeps the loop from spinning when the terminal is readable but yields nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }
}

// Waits for a marker no program has reason to print, searched only in new output, so the full
// period passes. Its 8 bytes are three control characters and "never".
void pty_session::drain(std::chrono::milliseconds period) {
  wait_for(std::string_view("\x01\x02never\x03", 8), period, output_.size());
}

// Works after the program has ended too, since the session keeps its own slave descriptor open
// until it is destroyed.
termios pty_session::attributes() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

run_result pty_session::wait_exit(std::chrono::milliseconds limit) {
  run_result result;
  reap(pid_, steady::now() + limit, result);
  // The program's last output may still lie in the terminal after it has ended.
  drain(std::chrono::milliseconds(20));
  result.output = output_;
  pid_ = -1;
  job_ = -1;
  return result;
}

bool same_attributes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// With a limit of 100 bytes, a write of 20 at offset 90 stores 10, and the next fails. The hard
// limit is lowered too, so an unprivileged process cannot raise it again.
void limit_file_size(long long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
    _exit(125);
  }
}

bool become_unprivileged() {
  if (geteuid() != 0) {
    return true;
  }
  constexpr uid_t nobody = 65534;
  // The user goes last: once root is given up, the groups can no longer be changed.
  return setgroups(0, nullptr) == 0 && setgid(nobody) == 0 && setuid(nobody) == 0 &&
         geteuid() == nobody;
}

namespace {

#ifdef __x86_64__
// Installs a filter of system calls: the checks, which start from the call's number and pass
// calls of another architecture than they were written for.
bool filter_calls(std::initializer_list<sock_filter> checks) {
  // On x86-64 the jump skips the allowing return and the call's number is loaded for the checks.
  // Jumps count from their own place, so the checks need not know what precedes them, but each
  // path through them must end in a return.
  std::vector<sock_filter> program_checks = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  program_checks.insert(program_checks.end(), checks);
  const sock_fprog program{static_cast<unsigned short>(program_checks.size()),
                           program_checks.data()};
  // The kernel demands no_new_privs of a process without privileges. A filter cannot be removed
  // and passes on to children and programs started later.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#endif

}  // namespace

bool refuse_unnamed_files(int answer) {
#ifdef __x86_64__
  // O_TMPFILE contains O_DIRECTORY, and JSET matches on any common bit, so leaving that in would
  // also refuse the plain opening of folders.
  constexpr unsigned unnamed = O_TMPFILE & ~O_DIRECTORY;
  const bool filtered = filter_calls({
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      // The low half of the flags argument, where O_TMPFILE's own bit lies.
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + 2 * sizeof(__u64)),
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, unnamed, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(answer)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  });
  if (!filtered) {
    return false;
  }
  // The filter must be seen to work, or a test relying on it would pass without its fault.
  const int probe = openat(AT_FDCWD, ".", O_TMPFILE | O_WRONLY, 0600);
  if (probe >= 0) {
    close(probe);
    return false;
  }
  // A probe that failed for another reason does not count as the filter working.
  return errno == answer;
#else
  static_cast<void>(answer);
  return false;
#endif
}

bool answer_call(long call, int answer, int lowest_descriptor) {
#ifdef __x86_64__
  // Another call skips three checks to the allowing return. With lowest_descriptor 3, a write to 2
  // goes through and one to 5 gets the answer. The comparison is unsigned, so a negative first
  // argument such as AT_FDCWD counts as high. True means only that the filter was installed; no
  // probe is made.
  return filter_calls({
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args)),
      BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, static_cast<unsigned>(lowest_descriptor), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(answer)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  });
#else
  static_cast<void>(call);
  static_cast<void>(answer);
  static_cast<void>(lowest_descriptor);
  return false;
#endif
}

}  // namespace quon::testing
