// The full screen of a one-player game at a terminal: a board of cells, a status block and a few
// lines of text, drawn into one buffer so that the terminal gets it in one write. The drawing
// knows nothing of the rules: it is given the cells' values and the lines to show. How it looks
// (size, character set, colour) is decided by pure functions of their inputs and handed in.
#ifndef QUON_PROGRAMS_CONSOLE_SCREEN_H
#define QUON_PROGRAMS_CONSOLE_SCREEN_H

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quon::console {

// --color, --color=always, --color=never, or no option at all.
enum class colour_flag { automatic, always, never };

enum class colour_mode { none, basic16, palette256 };

// The variables that bear on colour, nullptr where unset.
struct colour_environment {
  const char* no_color = nullptr;
  const char* term = nullptr;
  const char* colorterm = nullptr;
};

// The flag wins; without one, no colour where NO_COLOR is set and not empty, TERM is unset or
// "dumb", or the output is no terminal; 256 colours where TERM ends in "-256color" or COLORTERM
// is "truecolor" or "24bit"; the 16 ANSI colours otherwise. --color=always picks the 256
// colours where the environment allows them, else the 16.
colour_mode decide_colour(colour_flag flag, const colour_environment& environment,
                          bool output_is_terminal);

// This process's environment, as decide_colour reads it.
colour_environment environment_colour();

enum class charset { ascii, utf8 };

// UTF-8 box drawing where the locale's character set is UTF-8 (LC_CTYPE as the environment sets
// it), plain ASCII otherwise.
charset locale_charset();

struct screen_size {
  int columns = 80;
  int rows = 24;
};

// The terminal's size on standard output, or 80x24 when it cannot be known.
screen_size terminal_size();

struct screen_style {
  screen_size size;
  charset chars = charset::ascii;
  colour_mode colour = colour_mode::none;
};

// Where the cells of a board stand: row r holds row_lengths[r] cells, shifted right by
// row_shifts[r] half cells. A square board has no shifts; a hexagon shifts its short rows so
// that each cell sits between two of the row beside it. A board played in blocks of group rows
// by group cells (the quadrant board's 2 by 2) has them drawn apart, a blank column and a blank
// line between two blocks; 0 for one block.
struct board_shape {
  std::span<const int> row_lengths;
  std::span<const int> row_shifts;
  int group = 0;
};

// What goes on the screen besides the board. The status lines stand beside the board when the
// window is wide enough, under it otherwise; the message and the key lines go under everything.
struct screen_text {
  std::string_view title;
  std::span<const std::string> status;
  std::span<const std::string> message;
  std::string_view keys;  // one or more lines, separated by '\n'
  // The keys of the program's screen with the most lines of them (its play screen; empty: keys):
  // every screen keeps their rows, so that the board takes the same room on each of them.
  std::string_view most_keys;
};

// The width of every cell's inside on a board holding these values at the usual size: room for
// the widest number and a blank on each side, never less than six, and even plus its border, so
// that a half-cell shift falls on a whole column.
int cell_width(std::span<const int> cells);

// The whole screen: the cursor homed, every line written over the last screen's and cleared to
// its end, the rest of the window cleared. Every line fits the style's columns, and all of them
// fit its rows with one row left for a prompt. The cells are the largest that fit: larger in a
// larger window, one line high and as narrow as their numbers allow in a small one, with the
// status beside the board where there is room and under it otherwise. Where the board cannot fit
// even at its smallest, the screen is one line, in words that fit the window, saying how large
// the window must be: a size at which every screen with the same board, status and key rows fits.
// cells holds the rows one after the other; 0 is an empty cell.
std::string draw_screen(const board_shape& shape, std::span<const int> cells,
                        const screen_text& text, const screen_style& style);

// Clears the terminal's whole screen, for a redraw from scratch (a resize, Ctrl-L).
inline constexpr std::string_view clear_whole_screen = "\x1b[H\x1b[2J";

// The screen without its control sequences: what a player reads, line by line.
std::vector<std::string> visible_lines(std::string_view screen);

}  // namespace quon::console

#endif  // QUON_PROGRAMS_CONSOLE_SCREEN_H
