#include "programs/console/key_read.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <iostream>

namespace quon::console {
namespace {

// What the signal handler needs, and nothing more: it may only touch these and call
// async-signal-safe functions.
volatile std::sig_atomic_t terminal_switched = 0;
termios terminal_as_found{};

extern "C" void restore_terminal_and_reraise(int signal_number) {
  if (terminal_switched != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
  }
  // Default action, raised again, so the program ends with the status the signal would give.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handler(int signal_number) {
  struct sigaction previous {};
  sigaction(signal_number, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) {
    return;  // started with this signal ignored (nohup, background job): keep it so
  }
  struct sigaction action {};
  action.sa_handler = restore_terminal_and_reraise;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// True when standard input has something to read (a byte, end of input or an error) before the
// deadline, false when the deadline passed first.
bool wait_for_input(clock::time_point deadline) {
  if (deadline == clock::time_point::max()) {
    return true;
  }
  for (;;) {
    const auto now = clock::now();
    if (now >= deadline) {
      return false;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, left > INT_MAX ? INT_MAX : static_cast<int>(left));
    if (ready > 0 || (ready < 0 && errno != EINTR)) {
      return true;  // a failed poll is left for the read to report as end of input
    }
  }
}

key_event read_from_stream(clock::time_point deadline) {
  std::cout.flush();
  std::streambuf* input = std::cin.rdbuf();
  if (input->in_avail() <= 0 && !wait_for_input(deadline)) {
    return {key_status::timed_out, 0};
  }
  const int code = input->sbumpc();
  if (code == std::char_traits<char>::eof()) {
    return {key_status::end_of_input, 0};
  }
  return {key_status::key, code};
}

key_event read_from_terminal(const termios& as_found, clock::time_point deadline) {
  termios single_key = as_found;
  single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  single_key.c_cc[VMIN] = 1;
  single_key.c_cc[VTIME] = 0;

  terminal_as_found = as_found;
  terminal_switched = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &single_key);
  // Only now show the prompt: a key typed the moment it appears must already meet the switched
  // terminal, or it would be echoed and held back until Enter.
  std::cout.flush();

  key_event event{key_status::timed_out, 0};
  if (wait_for_input(deadline)) {
    unsigned char byte = 0;
    ssize_t got = 0;
    do {
      got = read(STDIN_FILENO, &byte, 1);
    } while (got < 0 && errno == EINTR);
    // A closed terminal reads as 0 bytes or EIO: both mean no more keys will come. Line mode is
    // off during the read, so the terminal's end-of-file key arrives as a byte; it still means
    // what the player meant by it.
    const bool end_key = got == 1 && as_found.c_cc[VEOF] != _POSIX_VDISABLE &&
                         byte == as_found.c_cc[VEOF];
    event = got == 1 && !end_key ? key_event{key_status::key, byte}
                                 : key_event{key_status::end_of_input, 0};
  }

  tcsetattr(STDIN_FILENO, TCSANOW, &as_found);
  terminal_switched = 0;
  return event;
}

}  // namespace

void start() {
  std::ios::sync_with_stdio(false);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    install_handler(signal_number);
  }
}

key_event read_key(clock::time_point deadline) {
  termios as_found{};
  if (isatty(STDIN_FILENO) == 1 && tcgetattr(STDIN_FILENO, &as_found) == 0) {
    // Line-mode reads (names) hand over whole lines and those are consumed whole, so nothing
    // meant as a key is ever left in the stream's buffer here.
    return read_from_terminal(as_found, deadline);
  }
  return read_from_stream(deadline);
}

}  // namespace quon::console
