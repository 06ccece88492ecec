#include "programs/console/screen.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quon::console {
namespace {

bool set_and_not_empty(const char* value) { return value != nullptr && value[0] != '\0'; }

bool richer_colours(const colour_environment& environment) {
  const std::string_view term = environment.term != nullptr ? environment.term : "";
  const std::string_view colorterm = environment.colorterm != nullptr ? environment.colorterm : "";
  return term.ends_with("-256color") || colorterm == "truecolor" || colorterm == "24bit";
}

// --- colours -------------------------------------------------------------------------------
// A tile's colour follows its value's power of two: cool and quiet for the small values, warmer
// and stronger as they grow, the largest ones deep and bold. Empty cells and the grid keep the
// terminal's own colours, so that light and dark backgrounds both work.

constexpr int palette_steps = 14;  // 2 up to 16384; larger values share the last step

// 256 colours: entries of the xterm 6x6x6 cube.
constexpr std::array<int, palette_steps> background_256 = {195, 159, 123, 86,  120, 148, 185,
                                                           215, 209, 168, 133, 97,  61,  53};

// 16 colours: SGR background codes, the bright ones first while the values are small.
struct basic_colour {
  int background;
  int foreground;
};
constexpr std::array<basic_colour, palette_steps> palette_16 = {{
    {106, 30},
    {46, 30},
    {102, 30},
    {42, 30},
    {103, 30},
    {43, 30},
    {105, 30},
    {45, 97},
    {101, 30},
    {41, 97},
    {104, 30},
    {44, 97},
    {40, 93},
    {40, 91},
}};

// How light a cube colour looks (0 to 255), by the weights of the eye's response.
int lightness_256(int colour) {
  constexpr std::array<int, 6> levels = {0, 95, 135, 175, 215, 255};
  const int cube = colour - 16;
  const int red = levels[static_cast<std::size_t>(cube / 36)];
  const int green = levels[static_cast<std::size_t>(cube / 6 % 6)];
  const int blue = levels[static_cast<std::size_t>(cube % 6)];
  return (red * 299 + green * 587 + blue * 114) / 1000;
}

// The step of a value: 2 is 0, 4 is 1, ... A value that is no power of two (a hand-made saved
// game can hold one) takes the step of the power below it.
std::size_t step_of(int value) {
  const auto magnitude = static_cast<unsigned>(value < 0 ? -(value + 1) : value);
  const auto width = static_cast<int>(std::bit_width(magnitude));
  return static_cast<std::size_t>(std::clamp(width - 2, 0, palette_steps - 1));
}

std::string tile_colour(int value, colour_mode mode) {
  const std::size_t step = step_of(value);
  const bool strong = step >= 10;
  std::string code = "\x1b[";
  if (strong) {
    code += "1;";
  }
  if (mode == colour_mode::palette256) {
    const int background = background_256[step];
    // Dark text on a light cell, white on a dark one: readable whatever the value.
    const int foreground = lightness_256(background) > 128 ? 16 : 231;
    code += "48;5;" + std::to_string(background) + ";38;5;" + std::to_string(foreground);
  } else {
    code += std::to_string(palette_16[step].background) + ';' +
            std::to_string(palette_16[step].foreground);
  }
  return code + 'm';
}

constexpr std::string_view reset = "\x1b[0m";
constexpr std::string_view faint = "\x1b[2m";
constexpr std::string_view bold = "\x1b[1m";

// --- the grid --------------------------------------------------------------------------------

// A line being built: its bytes and how many columns it takes.
struct screen_line {
  std::string bytes;
  int width = 0;

  void add(std::string_view text, int columns) {
    bytes += text;
    width += columns;
  }
  void add_plain(std::string_view text) { add(text, static_cast<int>(text.size())); }
  void add_code(std::string_view code) { bytes += code; }
  void pad_to(int column) {
    if (width < column) {
      add(std::string(static_cast<std::size_t>(column - width), ' '), column - width);
    }
  }
};

// The columns a piece of UTF-8 text takes: one per character, no character being wide here.
int columns_of(std::string_view text) {
  return static_cast<int>(std::ranges::count_if(
      text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// The text cut to at most columns, never inside a character.
std::string_view cut(std::string_view text, int columns) {
  int seen = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0U) != 0x80U && seen++ == columns) {
      return text.substr(0, at);
    }
  }
  return text;
}

// Box-drawing pieces by the arms they have: up, down, left, right.
std::string_view junction(bool up, bool down, bool left, bool right, charset chars) {
  const bool across = left || right;
  const bool vertical = up || down;
  if (chars == charset::ascii) {
    return across && vertical ? "+" : across ? "-" : vertical ? "|" : " ";
  }
  static constexpr std::array<std::string_view, 16> pieces = {
      " ", "─", "─", "─", "│", "┌", "┐", "┬", "│", "└", "┘", "┴", "│", "├", "┤", "┼"};
  const int index = (up ? 8 : 0) + (down ? 4 : 0) + (left ? 2 : 0) + (right ? 1 : 0);
  return pieces[static_cast<std::size_t>(index)];
}

// How large a board's cells are drawn: the inside's columns and lines, and whether two rows
// whose cells line up are parted by a rule (the densest boards leave it out).
struct cell_size {
  int inside;
  int height;
  bool inner_rules = true;
};

// Between two blocks of cells: the one's right border, a blank column, the other's left border.
constexpr int block_gap = 2;

struct grid {
  const board_shape& shape;
  std::span<const int> cells;
  cell_size size;
  charset chars;
  colour_mode colour;

  int pitch() const { return size.inside + 1; }
  int rows() const { return static_cast<int>(shape.row_lengths.size()); }
  int length(int row) const { return shape.row_lengths[static_cast<std::size_t>(row)]; }
  bool starts_block(int index) const {
    return shape.group > 0 && index > 0 && index % shape.group == 0;
  }
  // The column of the left border of cell `index` of `row`; its right border is a pitch further.
  int left(int row, int index) const {
    const int gaps = shape.group > 0 ? index / shape.group : 0;
    return shape.row_shifts[static_cast<std::size_t>(row)] * pitch() / 2 + index * pitch() +
           gaps * block_gap;
  }
  int width() const {
    int widest = 0;
    for (int row = 0; row < rows(); ++row) {
      widest = std::max(widest, left(row, length(row) - 1) + pitch() + 1);
    }
    return widest;
  }
  bool covers(int row, int x) const {
    if (row < 0 || row >= rows()) {
      return false;
    }
    for (int k = 0; k < length(row); ++k) {
      if (x >= left(row, k) && x <= left(row, k) + pitch()) {
        return true;
      }
    }
    return false;
  }
  bool border_at(int row, int x) const {
    if (row < 0 || row >= rows()) {
      return false;
    }
    for (int k = 0; k < length(row); ++k) {
      if (x == left(row, k) || x == left(row, k) + pitch()) {
        return true;
      }
    }
    return false;
  }
  // The rule lines above `row` (0 for the top, rows() for the bottom rule): two where a block of
  // rows starts, a block's bottom and the next one's top; none between rows that line up when
  // the size leaves inner rules out.
  int rules_above(int row) const {
    if (row == 0 || row == rows()) {
      return 1;
    }
    if (starts_block(row)) {
      return 2;
    }
    const bool lined_up =
        length(row - 1) == length(row) && shape.row_shifts[static_cast<std::size_t>(row - 1)] ==
                                              shape.row_shifts[static_cast<std::size_t>(row)];
    return size.inner_rules || !lined_up ? 1 : 0;
  }
  int lines() const {
    int count = rules_above(rows());
    for (int row = 0; row < rows(); ++row) {
      count += rules_above(row) + size.height;
    }
    return count;
  }

  // The rule between row `above` and row `below`, either of them -1 for none.
  screen_line rule(int above, int below) const {
    screen_line line;
    const int last = width();
    for (int x = 0; x < last; ++x) {
      const bool here = covers(above, x) || covers(below, x);
      const bool left_arm = here && (covers(above, x - 1) || covers(below, x - 1));
      const bool right_arm = here && (covers(above, x + 1) || covers(below, x + 1));
      line.add(junction(border_at(above, x), border_at(below, x), left_arm, right_arm, chars), 1);
    }
    return line;
  }

  // Line `part` (0 to height - 1) of the cells of `row`.
  screen_line cell_line(int row, int part, std::size_t first_cell) const {
    screen_line line;
    const std::string_view bar = junction(true, true, false, false, chars);
    const int inside = size.inside;
    for (int k = 0; k < length(row); ++k) {
      if (line.width <= left(row, k)) {  // the row's first cell, or the first of a block
        line.pad_to(left(row, k));
        line.add(bar, 1);
      }
      const int value = cells[first_cell + static_cast<std::size_t>(k)];
      const bool middle = part == size.height / 2;
      std::string text;
      int text_columns = 0;
      if (middle && value != 0) {
        text = std::to_string(value);
        text_columns = static_cast<int>(text.size());
      } else if (middle) {
        text = chars == charset::utf8 ? "·" : ".";
        text_columns = 1;
      }
      const int left_pad = (inside - text_columns + 1) / 2;
      const int right_pad = inside - text_columns - left_pad;
      const bool coloured = colour != colour_mode::none;
      if (coloured && value != 0) {
        line.add_code(tile_colour(value, colour));
      } else if (coloured && !text.empty()) {
        line.add_code(faint);
      }
      line.add(std::string(static_cast<std::size_t>(left_pad), ' '), left_pad);
      line.add(text, text_columns);
      line.add(std::string(static_cast<std::size_t>(right_pad), ' '), right_pad);
      if (coloured && (value != 0 || !text.empty())) {
        line.add_code(reset);
      }
      line.add(bar, 1);
    }
    return line;
  }

  std::vector<screen_line> draw() const {
    std::vector<screen_line> out;
    std::size_t first_cell = 0;
    for (int row = 0; row <= rows(); ++row) {
      const int above = row - 1;
      const int below = row < rows() ? row : -1;
      if (rules_above(row) == 2) {
        out.push_back(rule(above, -1));
        out.push_back(rule(-1, below));
      } else if (rules_above(row) == 1) {
        out.push_back(rule(above, below));
      }
      if (row == rows()) {
        break;
      }
      for (int part = 0; part < size.height; ++part) {
        out.push_back(cell_line(row, part, first_cell));
      }
      first_cell += static_cast<std::size_t>(length(row));
    }
    return out;
  }
};

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

// The longest start of line, ending before a run of `apart`, that fits the columns; npos where
// none does.
std::size_t fitting_end(std::string_view line, std::string_view apart, int columns) {
  std::size_t end = std::string_view::npos;
  for (std::size_t next = line.find(apart); next != std::string_view::npos;
       next = line.find(apart, next + apart.size())) {
    if (columns_of(line.substr(0, next)) > columns) {
      break;
    }
    end = next;
  }
  return end;
}

// The key lines as the window's width allows: a line too wide goes on over as many lines as it
// needs, broken between its entries (six blanks apart: "u  undo      b  bomb"), an entry too wide
// between its words; a line that starts with a blank is part of a picture of keys and stays as it
// is.
std::vector<std::string_view> fitted_key_lines(std::string_view keys, int columns) {
  std::vector<std::string_view> lines;
  for (std::string_view line : split_lines(keys)) {
    if (line.starts_with(' ')) {
      lines.push_back(line);
      continue;
    }
    while (columns_of(line) > columns) {
      std::size_t end = fitting_end(line, "      ", columns);
      if (end == std::string_view::npos) {
        end = fitting_end(line, " ", columns);
      }
      if (end == std::string_view::npos) {
        break;  // one word wider than the window: cut where it is drawn
      }
      lines.push_back(line.substr(0, end));
      line.remove_prefix(std::min(line.size(), line.find_first_not_of(' ', end)));
    }
    lines.push_back(line);
  }
  return lines;
}

// The widest entry of the keys (six blanks apart), or picture line, that fitted_key_lines keeps
// whole.
int widest_key_entry(std::string_view keys) {
  int widest = 0;
  for (std::string_view line : split_lines(keys)) {
    if (line.starts_with(' ')) {
      widest = std::max(widest, columns_of(line));
      continue;
    }
    for (std::size_t end = line.find("      "); !line.empty(); end = line.find("      ")) {
      widest = std::max(widest, columns_of(line.substr(0, end)));
      line.remove_prefix(end == std::string_view::npos ? line.size()
                                                       : line.find_first_not_of(' ', end));
    }
  }
  return widest;
}

constexpr int gap_beside_board = 3;

int widest_number(std::span<const int> cells) {
  std::size_t widest = 1;
  for (const int value : cells) {
    widest = std::max(widest, std::to_string(value).size());
  }
  return static_cast<int>(widest);
}

// The least odd width of at least `columns` and `least`: with its border a cell's pitch is then
// even, so that a half-cell shift falls on a whole column.
int odd_at_least(int columns, int least) {
  const int width = std::max(columns, least);
  return width % 2 == 0 ? width + 1 : width;
}

// The largest cells first: square-looking ones (a terminal's character is about twice as tall as
// it is wide) that grow with the window, the first of them the usual size at 80x24; then one line
// per cell, with a blank on each side of the widest number, then with the number alone; then the
// same without rules between rows that line up.
std::vector<cell_size> sizes_to_try(std::span<const int> cells) {
  constexpr int largest_scale = 3;
  const int roomy = cell_width(cells);
  const int tight = odd_at_least(widest_number(cells), 3);
  std::vector<cell_size> sizes;
  for (int scale = largest_scale; scale >= 1; --scale) {
    sizes.push_back({odd_at_least(roomy, 4 * scale + 3), 2 * scale + 1});
  }
  for (const bool inner_rules : {true, false}) {
    sizes.push_back({roomy, 1, inner_rules});
    sizes.push_back({tight, 1, inner_rules});
  }
  return sizes;
}

}  // namespace

colour_mode decide_colour(colour_flag flag, const colour_environment& environment,
                          bool output_is_terminal) {
  const colour_mode richest =
      richer_colours(environment) ? colour_mode::palette256 : colour_mode::basic16;
  switch (flag) {
    case colour_flag::always:
      return richest;
    case colour_flag::never:
      return colour_mode::none;
    case colour_flag::automatic:
      break;
  }
  const std::string_view term = environment.term != nullptr ? environment.term : "";
  if (!output_is_terminal || set_and_not_empty(environment.no_color) || term.empty() ||
      term == "dumb") {
    return colour_mode::none;
  }
  return richest;
}

colour_environment environment_colour() {
  return {std::getenv("NO_COLOR"), std::getenv("TERM"), std::getenv("COLORTERM")};
}

charset locale_charset() {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr &&
                    (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  // The programs write their numbers and messages themselves; only the character set was wanted.
  std::setlocale(LC_CTYPE, "C");
  return utf8 ? charset::utf8 : charset::ascii;
}

screen_size terminal_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return {};
  }
  return {size.ws_col, size.ws_row};
}

int cell_width(std::span<const int> cells) { return odd_at_least(widest_number(cells) + 2, 6); }

std::string draw_screen(const board_shape& shape, std::span<const int> cells,
                        const screen_text& text, const screen_style& style) {
  const int columns = style.size.columns;
  // The rows kept for keys at a width: the most lines of keys any screen shows there.
  const auto key_rows_at = [&text](int width) {
    return static_cast<int>(std::max(fitted_key_lines(text.keys, width).size(),
                                     fitted_key_lines(text.most_keys, width).size()));
  };
  const std::vector<std::string_view> key_lines = fitted_key_lines(text.keys, columns);
  const int key_rows = key_rows_at(columns);
  const int status_width = [&text] {
    int widest = 0;
    for (const std::string& line : text.status) {
      widest = std::max(widest, columns_of(line));
    }
    return widest;
  }();
  const auto status_count = static_cast<int>(text.status.size());
  // Beside the board the status starts level with the first cells, on its second line.
  const auto block_lines = [&](const grid& board, bool beside) {
    return beside ? std::max(board.lines(), 1 + status_count) : board.lines() + status_count;
  };
  // The title, the board and its status, a blank line, one message line, the keys, and a row
  // for a prompt.
  const auto rows_needed = [&](const grid& board, bool beside) {
    return 1 + block_lines(board, beside) + 1 + 1 + key_rows + 1;
  };

  std::string out = "\x1b[H";
  const auto emit = [&out, columns](const screen_line& line) {
    if (line.width <= columns) {
      out += line.bytes;
    } else {
      out += cut(line.bytes, columns);  // plain text only: board lines always fit
    }
    out += "\x1b[K\n";
  };
  const auto emit_text = [&](std::string_view line, std::string_view code = {}) {
    screen_line piece;
    if (!code.empty() && style.colour != colour_mode::none) {
      piece.add_code(code);
    }
    piece.add(cut(line, columns), columns_of(cut(line, columns)));
    if (!code.empty() && style.colour != colour_mode::none) {
      piece.add_code(reset);
    }
    out += piece.bytes;
    out += "\x1b[K\n";
  };

  const std::vector<cell_size> sizes = sizes_to_try(cells);
  for (const cell_size& size : sizes) {
    const grid board{shape, cells, size, style.chars, style.colour};
    for (const bool beside : {true, false}) {
      const int width = beside ? board.width() + gap_beside_board + status_width : board.width();
      if (width > columns || rows_needed(board, beside) > style.size.rows) {
        continue;
      }
      emit_text(text.title, bold);
      std::vector<screen_line> lines = board.draw();
      if (beside) {
        lines.resize(static_cast<std::size_t>(block_lines(board, true)));
        for (int k = 0; k < status_count; ++k) {
          screen_line& line = lines[static_cast<std::size_t>(k) + 1];
          line.pad_to(board.width() + gap_beside_board);
          line.add_plain(text.status[static_cast<std::size_t>(k)]);
        }
      }
      for (const screen_line& line : lines) {
        emit(line);
      }
      if (!beside) {
        for (const std::string& line : text.status) {
          emit_text(line);
        }
      }
      emit_text("");
      // The message may take the rows the layout leaves, those of keys this screen lacks too.
      const int room = style.size.rows - rows_needed(board, beside) + 1 + key_rows -
                       static_cast<int>(key_lines.size());
      for (int k = 0; k < static_cast<int>(text.message.size()) && k < room; ++k) {
        emit_text(text.message[static_cast<std::size_t>(k)]);
      }
      for (const std::string_view line : key_lines) {
        emit_text(line);
      }
      return out + "\x1b[J";
    }
  }
  // The size asked for holds the smallest board, with its status under it, and the play screen's
  // keys with no entry cut; the same whatever this screen shows, whose keys fit those rows.
  const grid smallest{shape, cells, sizes.back(), style.chars, style.colour};
  const int width = std::max(smallest.width(), widest_key_entry(text.most_keys));
  const std::string needed =
      std::to_string(width) + "x" +
      std::to_string(rows_needed(smallest, false) - key_rows + key_rows_at(width));
  // The longest of these that fits the window, so that no word is cut while a shorter one fits.
  const std::string too_small[] = {
      "Make the window at least " + needed + " to see the board.",
      "Make the window at least " + needed + ".",
      "Needs at least " + needed + ".",
      "At least " + needed + ".",
  };
  const std::string* chosen = &needed;
  for (const std::string& line : too_small) {
    if (columns_of(line) <= columns) {
      chosen = &line;
      break;
    }
  }
  emit_text(*chosen);
  return out + "\x1b[J";
}

std::vector<std::string> visible_lines(std::string_view screen) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < screen.size(); ++at) {
    if (screen[at] == '\x1b' && at + 1 < screen.size() && screen[at + 1] == '[') {
      at += 2;
      while (at < screen.size() && (screen[at] < 0x40 || screen[at] > 0x7e)) {
        ++at;
      }
    } else if (screen[at] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += screen[at];
    }
  }
  if (lines.back().empty()) {
    lines.pop_back();
  }
  return lines;
}

}  // namespace quon::console
