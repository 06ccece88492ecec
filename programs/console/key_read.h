// The console layer shared by the programs: one key per call, no Enter, no echo at a terminal;
// the next byte of standard input otherwise, so a whole game can be piped in.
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

enum class arrow { none, up, down, right, left };

// One key as the player pressed it.
struct key_press {
  key_status status;
  // The byte, when status is key and the key was a single byte; -1 for an arrow key and for any
  // other control sequence (a function key, an arrow with a modifier), which is one key too.
  int code;
  arrow direction;
};

// Call first thing in main, before any other I/O: unties std::cin and std::cout from C stdio so
// that output is written once per wait for a key and piped input can be checked for buffered
// bytes; arranges for the terminal to be restored when SIGINT, SIGTERM, SIGHUP or SIGQUIT end
// the program during a key read, and for Ctrl-Z to stop it with the terminal restored and single
// keys working again at once when it is continued.
void start();

// Flushes std::cout, then waits for one byte until the deadline. At a terminal the line mode and
// echo are switched off only for this read and restored before it returns; the terminal's
// end-of-file key (normally Ctrl-D) and a closed terminal count as the end of input.
key_event read_key(clock::time_point deadline = clock::time_point::max());

// The same, but an arrow key, or any other control sequence, is one key press. The bytes of a
// sequence are decoded the same way whether they come from a terminal or a pipe; at a terminal a
// lone ESC is known after a few tens of milliseconds without a following byte.
key_press read_key_press(clock::time_point deadline = clock::time_point::max());

// Forgets a byte, or the end of input, that read_key_press read ahead of the key it returned; for
// a caller that starts over on new input.
void forget_read_ahead();

// True when standard output is a terminal, where a program may redraw the screen in place.
bool output_is_terminal();
// True when standard input is a terminal, where a player presses keys as the program goes on.
bool input_is_terminal();

// From now on a window resize (SIGWINCH), and the program being continued after a stop (SIGCONT,
// as after Ctrl-Z and fg, when the shell may have written over the screen), only set a flag, and
// the key read at a terminal that is waiting when it comes, or the next one to start, returns
// redraw_key at once, as if the player had asked for a redraw. For programs that draw a screen
// sized to the window.
void watch_window_size();

// Waits until the deadline, or until a resize or a continue comes first (see watch_window_size):
// then true, and the flag is cleared for the caller to redraw. For a pause without a key read.
bool redraw_wanted_before(clock::time_point deadline);

inline constexpr int redraw_key = 0x0c;  // Ctrl-L

// Writes the control sequence that clears a terminal screen and homes the cursor.
void clear_screen();

// Writes the control sequence that moves a terminal's cursor up by lines, to write over them.
void cursor_up(int lines);

}  // namespace quon::console

#endif  // QUON_PROGRAMS_CONSOLE_KEY_READ_H
