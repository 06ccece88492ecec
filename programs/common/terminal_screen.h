// How a one-player game's turns reach the player: the drawn screen where the output is a
// terminal (or --color=always asks for it), redrawn in place at every key, or the library's plain
// text through a pipe. One object per run, handed to the loops that show the game.
#ifndef QUON_PROGRAMS_COMMON_TERMINAL_SCREEN_H
#define QUON_PROGRAMS_COMMON_TERMINAL_SCREEN_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "programs/console/key_read.h"
#include "programs/console/screen.h"

namespace quon::one_player {

// What a game puts on the drawn screen besides the message and the keys: its board, cell by
// cell, row after row, and the lines of its status block.
struct screen_view {
  std::string title;
  console::board_shape shape;
  std::vector<int> cells;
  std::vector<std::string> status;
};

class terminal_screen {
 public:
  // Chooses, once, how the turns are shown: colour and characters as the terminal and the
  // environment allow; at a terminal a resize from now on asks for a redraw.
  explicit terminal_screen(console::colour_flag flag);

  // Whether the turns are shown on the drawn screen.
  bool drawn() const { return drawn_; }

  // Lines said on standard error before the first screen, which would clear them away: shown on
  // that screen too.
  void keep_notices(std::vector<std::string> notices) { notices_ = std::move(notices); }

  // Writes the whole screen at once: the game's view, the message lines and the keys. most_keys
  // are the keys of the program's screen with the most lines of them (its play screen): every
  // screen keeps their rows, so that the board keeps its size whatever a screen shows under it,
  // and a window too small for the board is asked for one size that holds every screen.
  void write(const screen_view& view, std::span<const std::string> message, std::string_view keys,
             std::string_view most_keys);
  // Writes the last screen again, on a cleared terminal at the window's size now (after a resize,
  // Ctrl-L, or the program continued after a stop); before the first screen, only clears the
  // terminal.
  void redraw();
  // Writes question and reads its answer; false at the end of input. On the drawn screen a
  // redraw (a resize, Ctrl-L, the program continued) is no answer: the screen is redrawn and the
  // question asked again.
  bool ask(std::string_view question, console::key_press& answer);

  // Starts the plain text of a turn: at a terminal it replaces the last one, through a pipe it
  // follows it.
  static void start_plain();

 private:
  bool drawn_ = false;
  bool at_terminal_ = false;
  console::charset chars_ = console::charset::ascii;
  console::colour_mode colour_ = console::colour_mode::none;
  bool clear_first_ = true;  // the first screen clears what the shell left
  // The last screen written, for a redraw: its view (whose shape is the board's geometry, which
  // lasts as long as the program), its lines of message, its keys and the play screen's keys.
  bool written_ = false;
  screen_view last_view_;
  std::vector<std::string> last_lines_;
  std::string last_keys_;
  std::string most_keys_;
  std::vector<std::string> notices_;

  void write_last();
};

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_TERMINAL_SCREEN_H
