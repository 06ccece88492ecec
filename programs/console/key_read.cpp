#include "programs/console/key_read.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <iostream>

#include "programs/console/key_decoder.h"

namespace quon::console {
namespace {

// What the signal handlers need, and nothing more: they may only touch these and call
// async-signal-safe functions.
volatile std::sig_atomic_t terminal_switched = 0;
termios terminal_as_found{};
termios terminal_single_key{};
// Set when the window was resized or the program continued after a stop: the screen must be
// drawn anew, from scratch, since the terminal may have wrapped it or the shell written over it.
volatile std::sig_atomic_t redraw_wanted = 0;

extern "C" void note_redraw_wanted(int /*signal_number*/) { redraw_wanted = 1; }

extern "C" void restore_terminal_and_reraise(int signal_number) {
  if (terminal_switched != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
  }
  // Default action, raised again, so the program ends with the status the signal would give.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Ctrl-Z during a key read: the shell gets the terminal back as it lent it, and when the program
// is continued (fg) the read goes on in single-key mode, so the next key acts without Enter.
extern "C" void stop_with_terminal_restored(int signal_number) {
  const int saved_errno = errno;
  const bool switched = terminal_switched != 0;
  if (switched) {
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
  }
  install_handler(signal_number, SIG_DFL);
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, signal_number);
  sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
  std::raise(signal_number);  // stopped here until continued
  install_handler(signal_number, stop_with_terminal_restored);
  if (switched && terminal_switched != 0) {
    tcsetattr(STDIN_FILENO, TCSANOW, &terminal_single_key);
  }
  errno = saved_errno;
}

void install_unless_ignored(int signal_number, void (*handler)(int)) {
  struct sigaction previous {};
  sigaction(signal_number, nullptr, &previous);
  if (previous.sa_handler == SIG_IGN) {
    return;  // started with this signal ignored (nohup, background job): keep it so
  }
  install_handler(signal_number, handler);
}

// The signals that ask for a redraw, blocked from a look at the flag to the wait that follows it.
sigset_t redraw_signals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGWINCH);
  sigaddset(&signals, SIGCONT);
  return signals;
}

// The time left until the deadline for ppoll, nullptr for no deadline; false when it has passed.
bool time_left(clock::time_point deadline, timespec& left, const timespec*& timeout) {
  timeout = nullptr;
  if (deadline == clock::time_point::max()) {
    return true;
  }
  const auto now = clock::now();
  if (now >= deadline) {
    return false;
  }
  const auto rest = std::chrono::ceil<std::chrono::nanoseconds>(deadline - now);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(rest);
  left.tv_sec = static_cast<std::time_t>(seconds.count());
  left.tv_nsec = static_cast<long>((rest - seconds).count());
  timeout = &left;
  return true;
}

enum class waited { input, deadline, redraw };

// Waits until standard input has something to read (a byte, end of input or an error; a failed
// wait too, left for the read to report as end of input), or the deadline passes; with
// wake_on_redraw, until a redraw is wanted too. The caller keeps the redraw signals blocked
// around the wait and its read: ppoll lets them in only while it waits, so one that comes after
// the caller's last look at the flag is still pending when the wait starts and ends it at once.
// One between that look and a plain blocking read would wait for the next key.
waited wait_for_input(clock::time_point deadline, bool wake_on_redraw) {
  sigset_t while_waiting;
  sigprocmask(SIG_SETMASK, nullptr, &while_waiting);
  if (wake_on_redraw) {
    sigdelset(&while_waiting, SIGWINCH);
    sigdelset(&while_waiting, SIGCONT);
  }
  for (;;) {
    timespec left{};
    const timespec* timeout = nullptr;
    if (!time_left(deadline, left, timeout)) {
      return waited::deadline;
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ppoll(&input, 1, timeout, &while_waiting);
    if (ready > 0 || (ready < 0 && errno != EINTR)) {
      return waited::input;
    }
    if (wake_on_redraw && redraw_wanted != 0) {
      return waited::redraw;  // the caller answers it before it reads
    }
  }
}

// How long a terminal may take between the bytes of one control sequence: it sends them
// together, so a longer pause means the player pressed ESC alone.
constexpr std::chrono::milliseconds sequence_pause{50};

// Piped input: the next byte of std::cin's buffer, the same stream that line reads use. Bytes
// that may continue a sequence are waited for like any other, so a script decodes exactly the
// same way on every run.
key_event stream_byte(clock::time_point deadline, bool /*after_escape*/) {
  std::streambuf* input = std::cin.rdbuf();
  if (input->in_avail() <= 0 && deadline != clock::time_point::max() &&
      wait_for_input(deadline, false) == waited::deadline) {
    return {key_status::timed_out, 0};
  }
  const int code = input->sbumpc();
  if (code == std::char_traits<char>::eof()) {
    return {key_status::end_of_input, 0};
  }
  return {key_status::key, code};
}

key_event terminal_byte_with_redraw_blocked(clock::time_point deadline, bool after_escape) {
  // A redraw is answered between keys, never inside a control sequence.
  if (!after_escape && redraw_wanted != 0) {
    redraw_wanted = 0;
    return {key_status::key, redraw_key};
  }
  switch (wait_for_input(deadline, !after_escape)) {
    case waited::deadline:
      return {key_status::timed_out, 0};
    case waited::redraw:
      redraw_wanted = 0;
      return {key_status::key, redraw_key};
    case waited::input:
      break;
  }
  unsigned char byte = 0;
  ssize_t got = 0;
  do {
    got = read(STDIN_FILENO, &byte, 1);  // Ctrl-Z's handler may interrupt it
  } while (got < 0 && errno == EINTR);
  // A closed terminal reads as 0 bytes or EIO: both mean no more keys will come. Line mode is off
  // during the read, so the terminal's end-of-file key arrives as a byte; it still means what the
  // player meant by it.
  const cc_t end_key = terminal_as_found.c_cc[VEOF];
  if (got != 1 || (end_key != _POSIX_VDISABLE && byte == end_key)) {
    return {key_status::end_of_input, 0};
  }
  return {key_status::key, byte};
}

key_event terminal_byte(clock::time_point deadline, bool after_escape) {
  if (after_escape && deadline - clock::now() > sequence_pause) {
    deadline = clock::now() + sequence_pause;
  }
  // From the look at the redraw flag to the end of the read, a resize or a continue waits (see
  // wait_for_input); one that comes during the read sets the flag when it is let in again, for
  // the next key read. A blocked SIGCONT still continues the program: only its handler waits.
  const sigset_t redraw = redraw_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &redraw, &before);
  const key_event event = terminal_byte_with_redraw_blocked(deadline, after_escape);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return event;
}

// Runs read(next_byte) with the terminal in single-key mode for exactly that long, or on the
// piped stream; next_byte(deadline, after_escape) gives one byte.
template <class Read>
auto read_in_single_key_mode(Read read) {
  termios as_found{};
  if (!input_is_terminal() || tcgetattr(STDIN_FILENO, &as_found) != 0) {
    std::cout.flush();
    return read(stream_byte);
  }
  // Line-mode reads (names, numbers) hand over whole lines and those are consumed whole, so
  // nothing meant as a key is ever left in the stream's buffer here.
  terminal_as_found = as_found;
  terminal_single_key = as_found;
  terminal_single_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  terminal_single_key.c_cc[VMIN] = 1;
  terminal_single_key.c_cc[VTIME] = 0;
  terminal_switched = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal_single_key);
  // Only now show the prompt: a key typed the moment it appears must already meet the switched
  // terminal, or it would be echoed and held back until Enter.
  std::cout.flush();
  const auto result = read(terminal_byte);
  tcsetattr(STDIN_FILENO, TCSANOW, &terminal_as_found);
  terminal_switched = 0;
  return result;
}

key_decoder decoder;

}  // namespace

void start() {
  std::ios::sync_with_stdio(false);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    install_unless_ignored(signal_number, restore_terminal_and_reraise);
  }
  install_unless_ignored(SIGTSTP, stop_with_terminal_restored);
}

key_event read_key(clock::time_point deadline) {
  return read_in_single_key_mode([deadline](auto next_byte) { return next_byte(deadline, false); });
}

key_press read_key_press(clock::time_point deadline) {
  return read_in_single_key_mode([deadline](auto next_byte) {
    return decoder.decode([&](bool after_escape) { return next_byte(deadline, after_escape); });
  });
}

void forget_read_ahead() { decoder = key_decoder{}; }

void watch_window_size() {
  // No SA_RESTART: a blocked key read must wake up to redraw.
  install_handler(SIGWINCH, note_redraw_wanted);
  install_handler(SIGCONT, note_redraw_wanted);
}

bool redraw_wanted_before(clock::time_point deadline) {
  const sigset_t redraw = redraw_signals();
  sigset_t before;
  sigprocmask(SIG_BLOCK, &redraw, &before);
  sigset_t while_waiting = before;
  sigdelset(&while_waiting, SIGWINCH);
  sigdelset(&while_waiting, SIGCONT);
  timespec left{};
  const timespec* timeout = nullptr;
  while (redraw_wanted == 0 && time_left(deadline, left, timeout)) {
    ppoll(nullptr, 0, timeout, &while_waiting);
  }
  const bool wanted = redraw_wanted != 0;
  redraw_wanted = 0;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return wanted;
}

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool input_is_terminal() { return isatty(STDIN_FILENO) == 1; }

void clear_screen() { std::cout << "\x1b[H\x1b[2J"; }

void cursor_up(int lines) { std::cout << "\x1b[" << lines << 'A'; }

}  // namespace quon::console
