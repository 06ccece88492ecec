#include "tests/support/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace quon::testing {
namespace {

using steady = std::chrono::steady_clock;

// In the child, after fork: never returns.
[[noreturn]] void exec_program(const std::string& program, long long fixed_time,
                               const std::string& working_directory) {
  if (!working_directory.empty() && chdir(working_directory.c_str()) != 0) {
    _exit(126);
  }
  setenv("LD_PRELOAD", QUON_FIXED_TIME_SHIM, 1);
  setenv("QUON_FIXED_TIME", std::to_string(fixed_time).c_str(), 1);
  // The preloaded clock comes before a sanitized program's runtime; that order is harmless here.
  std::string asan = "verify_asan_link_order=0";
  if (const char* previous = std::getenv("ASAN_OPTIONS")) {
    asan = std::string(previous) + ":" + asan;
  }
  setenv("ASAN_OPTIONS", asan.c_str(), 1);
  execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

int poll_ms(steady::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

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
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      fill_status(result, status);
      return;
    }
    if (done < 0) {
      return;
    }
    if (steady::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.timed_out = true;
      fill_status(result, status);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

run_result run_piped(const std::string& program, const run_options& options) {
  int to_child[2];
  int from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    exec_program(program, options.fixed_time, options.working_directory);
  }
  close(to_child[0]);
  close(from_child[1]);
  fcntl(to_child[1], F_SETFL, O_NONBLOCK);
  signal(SIGPIPE, SIG_IGN);  // a program that stops early closes its end of our input

  run_result result;
  const auto deadline = steady::now() + options.limit;
  std::size_t written = 0;
  int input = to_child[1];
  if (options.input.empty()) {
    close(input);
    input = -1;
  }
  bool output_open = true;
  while (output_open && steady::now() < deadline) {
    pollfd fds[2] = {{from_child[0], POLLIN, 0}, {input, POLLOUT, 0}};
    if (poll(fds, input >= 0 ? 2 : 1, poll_ms(deadline)) < 0 && errno != EINTR) {
      break;
    }
    if (input >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = write(input, options.input.data() + written, options.input.size() - written);
      if (n > 0) {
        written += static_cast<std::size_t>(n);
      }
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
  // Output still open means the limit ran out; closed output means the program is ending.
  reap(pid, output_open ? steady::now() : steady::now() + std::chrono::seconds(5), result);
  return result;
}

run_result run_piped(const std::string& program, const std::string& input) {
  run_options options;
  options.input = input;
  return run_piped(program, options);
}

pty_session::pty_session(const std::string& program, long long fixed_time,
                         const std::string& working_directory) {
  if (openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  pid_ = fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    close(master_);
    close(slave_);
    exec_program(program, fixed_time, working_directory);
  }
  fcntl(master_, F_SETFL, O_NONBLOCK);
}

pty_session::~pty_session() {
  if (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
  close(master_);
  close(slave_);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }
}

void pty_session::drain(std::chrono::milliseconds period) {
  wait_for(std::string_view("\x01\x02never\x03", 8), period, output_.size());
}

termios pty_session::attributes() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

run_result pty_session::wait_exit(std::chrono::milliseconds limit) {
  run_result result;
  reap(pid_, steady::now() + limit, result);
  drain(std::chrono::milliseconds(20));
  result.output = output_;
  pid_ = -1;
  return result;
}

bool same_attributes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace quon::testing
