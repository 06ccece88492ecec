// The console's single-key read shared by the programs: one key per call, no Enter, no echo at
// a terminal; the next byte of standard input otherwise, so a whole game can be piped in.
#ifndef QUON_PROGRAMS_CONSOLE_KEY_READ_H
#define QUON_PROGRAMS_CONSOLE_KEY_READ_H

#include <chrono>

namespace quon::console {

using clock = std::chrono::steady_clock;

enum class key_status { key, end_of_input, timed_out };

struct key_event {
  key_status status;
  int code;  // the byte read, 0..255, when status is key
};

// Call first thing in main, before any other I/O: unties std::cin and std::cout from C stdio so
// that output is written once per wait for a key and piped input can be checked for buffered
// bytes; arranges for the terminal to be restored when SIGINT, SIGTERM, SIGHUP or SIGQUIT end
// the program during a key read.
void start();

// Flushes std::cout, then waits for one key until the deadline. At a terminal the line mode and
// echo are switched off only for this read and restored before it returns; the terminal's
// end-of-file key (normally Ctrl-D) and a closed terminal count as the end of input.
key_event read_key(clock::time_point deadline = clock::time_point::max());

}  // namespace quon::console

#endif  // QUON_PROGRAMS_CONSOLE_KEY_READ_H
