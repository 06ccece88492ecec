// The terminal screen of the one-player games: the colour decision, the cells' width, and boards
// drawn and read back as a player reads them.
#include "programs/console/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using quon::console::board_shape;
using quon::console::charset;
using quon::console::colour_environment;
using quon::console::colour_flag;
using quon::console::colour_mode;
using quon::console::screen_style;

// One row of the decision table. A null pointer means the variable is unset, which differs from
// set but empty: NO_COLOR as "" leaves colour on, while "1" turns it off.
struct colour_case {
  colour_flag flag;
  const char* no_color;
  const char* term;
  const char* colorterm;
  bool terminal;
  colour_mode expected;
};

// Prints an unset variable as "-" in a failure message, so that it can be told from one set to the
// empty string.
const char* shown(const char* variable) { return variable != nullptr ? variable : "-"; }

TEST(ColourDecision, FollowsTheFlagThenTheEnvironmentThenTheTerminal) {
  using enum colour_flag;
  using enum colour_mode;
  // The never rows stay at none whatever the environment offers. The always rows override
  // NO_COLOR, a dumb TERM and output that is no terminal, but the environment still picks the
  // palette: "dumb" gives basic16 and "xterm-256color" gives palette256. The near misses matter as
  // well, since "xterm-256colour" and a COLORTERM of "yes" must not be taken for 256 colours.
  const colour_case cases[] = {
      {automatic, nullptr, "xterm-256color", nullptr, true, palette256},
      {automatic, nullptr, "screen-256color", nullptr, true, palette256},
      {automatic, nullptr, "tmux-256color", nullptr, true, palette256},
      {automatic, nullptr, "rxvt-unicode-256color", nullptr, true, palette256},
      {automatic, nullptr, "xterm-256colour", nullptr, true, basic16},
      {automatic, nullptr, "xterm", nullptr, true, basic16},
      {automatic, nullptr, "xterm", "truecolor", true, palette256},
      {automatic, nullptr, "xterm", "24bit", true, palette256},
      {automatic, nullptr, "xterm", "yes", true, basic16},
      {automatic, "", "xterm-256color", nullptr, true, palette256},  // set but empty: ignored
      {automatic, "1", "xterm-256color", nullptr, true, none},
      {automatic, nullptr, "dumb", nullptr, true, none},
      {automatic, nullptr, nullptr, nullptr, true, none},
      {automatic, nullptr, "xterm-256color", nullptr, false, none},
      {always, "1", "dumb", nullptr, false, basic16},
      {always, "1", "xterm-256color", nullptr, false, palette256},
      {always, nullptr, "screen-256color", nullptr, false, palette256},
      {always, nullptr, nullptr, "truecolor", true, palette256},
      {never, nullptr, "xterm-256color", "truecolor", true, none},
      {never, nullptr, "xterm", nullptr, false, none},
  };
  for (const colour_case& c : cases) {
    // The variables are passed in as plain values, so the result does not depend on the
    // environment the test runs in.
    const colour_environment environment{c.no_color, c.term, c.colorterm};
    EXPECT_EQ(quon::console::decide_colour(c.flag, environment, c.terminal), c.expected)
        << "flag " << static_cast<int>(c.flag) << " NO_COLOR " << shown(c.no_color) << " TERM "
        << shown(c.term) << " COLORTERM " << shown(c.colorterm) << " terminal " << c.terminal;
  }
}

// The expected widths are the longest number plus two, rounded up to an odd number and never below
// 7. 131072 has 6 characters, so 8 becomes 9; INT_MIN has 11 with its sign, which gives 13; 16384
// has 5 and gets exactly 7.
TEST(CellWidth, FitsTheWidestTileWithAHalfCellOnAWholeColumn) {
  const struct {
    std::vector<int> cells;
    int inside;
  } cases[] = {
      {{0, 0, 2}, 7}, {{2, 1024}, 7}, {{16384, 4}, 7}, {{131072, 2}, 9}, {{-2147483647 - 1}, 13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quon::console::cell_width(c.cells), c.inside) << c.cells.front();
    // A cell and one bar make the pitch from cell to cell. It must be even, or the half-cell shift
    // of a hexagon's row would fall between two columns.
    EXPECT_EQ((c.inside + 1) % 2, 0);
  }
}

constexpr std::array<int, 4> square_rows = {4, 4, 4, 4};
constexpr std::array<int, 4> square_shifts = {0, 0, 0, 0};
constexpr board_shape square{square_rows, square_shifts};
constexpr std::array<int, 5> hex_rows = {3, 4, 5, 4, 3};
// Counted in half cells: a row of 3 is two cells shorter than the middle row of 5, one on each
// side, so it starts two half cells in.
constexpr std::array<int, 5> hex_shifts = {2, 1, 0, 1, 2};
constexpr board_shape hexagon{hex_rows, hex_shifts};

const std::vector<std::string> status = {"Score 1234", "Best  99999", "Bombs 5"};
const std::vector<std::string> message = {"Invalid move!"};

// Fixes the title, status, message and key help, so that the tests differ only in shape, cells and
// style. The help text spans two lines, which count towards the heights checked below.
std::string draw(const board_shape& shape, const std::vector<int>& cells, screen_style style) {
  return quon::console::draw_screen(shape, cells, {"quon", status, message, "keys one\nkeys two"},
                                    style);
}

// Counts the bytes that do not continue a UTF-8 character, those not of the form 10xxxxxx, so the
// three bytes of "│" count as one column. It expects a line without escape codes, made of
// characters one column wide.
int display_columns(const std::string& line) {
  int columns = 0;
  for (const char c : line) {
    columns += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  }
  return columns;
}

// The values of the cell lines' middles, read back from the screen as a player reads them: the
// text between two bars, blank for an empty cell; and where each row's first bar stands.
struct read_board {
  std::vector<std::vector<std::string>> rows;
  std::vector<int> first_bar;
};

read_board read_back(const std::string& screen, charset chars) {
  const std::string bar = chars == charset::utf8 ? "│" : "|";
  const std::string dot = chars == charset::utf8 ? "·" : ".";
  read_board shown;
  for (const std::string& line : quon::console::visible_lines(screen)) {
    const std::size_t first = line.find(bar);
    // A board row has nothing but spaces before its first bar; a line with other text in front of
    // a bar is passed over.
    if (first == std::string::npos || line.find_first_not_of(' ') != first) {
      continue;
    }
    std::vector<std::string> cells;
    std::size_t at = first + bar.size();
    // The bar that closes one cell opens the next, so five bars give four cells, and whatever
    // follows the last bar is dropped.
    for (std::size_t next; (next = line.find(bar, at)) != std::string::npos;
         at = next + bar.size()) {
      std::string cell = line.substr(at, next - at);
      // For a blank cell the search finds nothing and the whole text is erased; the next line then
      // adds 1 to npos, which wraps to 0 and is harmless on an empty string.
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      // A dot becomes "", the form expected_rows gives a zero. The test below still looks for dots
      // in the line itself, so a row of empty cells is kept.
      cells.push_back(cell == dot ? "" : cell);
    }
    // Only the lines with something in a cell: a tall cell's blank lines carry no value.
    if (std::ranges::any_of(cells, [](const std::string& c) { return !c.empty(); }) ||
        line.find(dot) != std::string::npos) {
      shown.rows.push_back(cells);
      shown.first_bar.push_back(display_columns(line.substr(0, first)));
    }
  }
  return shown;
}

// The cells lie row after row in one flat list, and the index runs on across the rows, so the list
// needs as many values as the row lengths add up to: 16 for the square, 19 for the hexagon.
std::vector<std::vector<std::string>> expected_rows(const board_shape& shape,
                                                    const std::vector<int>& cells) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  for (const int length : shape.row_lengths) {
    std::vector<std::string> row;
    for (int k = 0; k < length; ++k, ++at) {
      row.push_back(cells[at] == 0 ? "" : std::to_string(cells[at]));
    }
    rows.push_back(row);
  }
  return rows;
}

const std::vector<int> square_cells = {2, 0, 0, 131072, 0, 4, 8, 0, 16, 0, 0, 1024, 0, 0, 0, 32};
const std::vector<int> hex_cells = {2,   0, 4,   0,   8, 16,   0,    32, 64,  0,
                                    128, 0, 256, 512, 0, 1024, 2048, 0,  4096};

TEST(Screen, BoardsReadBackCellByCellInEveryStyle) {
  for (const charset chars : {charset::utf8, charset::ascii}) {
    for (const colour_mode colour :
         {colour_mode::none, colour_mode::basic16, colour_mode::palette256}) {
      for (const auto& [shape, cells] :
           {std::pair{square, square_cells}, std::pair{hexagon, hex_cells}}) {
        const std::string screen = draw(shape, cells, {{80, 24}, chars, colour});
        const read_board shown = read_back(screen, chars);
        EXPECT_EQ(shown.rows, expected_rows(shape, cells));
        // A hexagon's rows stand half a cell apart, so that its six directions show.
        const int pitch = quon::console::cell_width(cells) + 1;
        for (std::size_t r = 0; r < shown.first_bar.size(); ++r) {
          // For these hexagon cells the width is 7 and the pitch 8, so the first bars stand at
          // columns 8, 4, 0, 4 and 8.
          EXPECT_EQ(shown.first_bar[r], shape.row_shifts[r] * pitch / 2) << "row " << r;
        }
        const std::vector<std::string> lines = quon::console::visible_lines(screen);
        EXPECT_LE(lines.size(), 23U);  // a row stays free for a prompt
        for (const std::string& line : lines) {
          EXPECT_LE(display_columns(line), 80) << line;
        }
        EXPECT_EQ(screen.find("\x1b[0m") != std::string::npos, colour != colour_mode::none);
        // "38;5;" starts a foreground colour from the 256-colour palette, which a 16-colour
        // terminal may not understand, so basic16 must not send it.
        EXPECT_EQ(screen.find("38;5;") != std::string::npos, colour == colour_mode::palette256);
        EXPECT_EQ(screen.find("─") != std::string::npos, chars == charset::utf8);
        EXPECT_NE(screen.find("Invalid move!"), std::string::npos);
        EXPECT_NE(screen.find("Best  99999"), std::string::npos);
      }
    }
  }
}

TEST(Screen, ASmallerWindowGetsTheCompactBoardOrOneLineSayingWhatItNeeds) {
  const std::string roomy = draw(square, square_cells, {{80, 24}, charset::ascii, {}});
  // Exactly as many rows as the compact layout needs, the prompt's row included.
  const std::string compact = draw(square, square_cells, {{50, 18}, charset::ascii, {}});
  EXPECT_LT(quon::console::visible_lines(compact).size(),
            quon::console::visible_lines(roomy).size());
  EXPECT_LE(quon::console::visible_lines(compact).size(), 17U);
  EXPECT_EQ(read_back(compact, charset::ascii).rows, expected_rows(square, square_cells));
  for (const std::string& line : quon::console::visible_lines(compact)) {
    EXPECT_LE(display_columns(line), 50) << line;
  }
  // A window just tall enough for a layout still has the room for its message line.
  for (const auto& [size, lines] : {std::pair{quon::console::screen_size{50, 18}, 17U},
                                    std::pair{quon::console::screen_size{80, 23}, 22U}}) {
    const std::vector<std::string> shown =
        quon::console::visible_lines(draw(square, square_cells, {size, charset::ascii, {}}));
    EXPECT_EQ(shown.size(), lines) << size.columns << 'x' << size.rows;
    EXPECT_TRUE(std::ranges::find(shown, "Invalid move!") != shown.end())
        << "no message line at " << size.columns << 'x' << size.rows;
  }

  // The first window is too narrow and the second too short; either alone is enough to replace the
  // board by the one line.
  for (const quon::console::screen_size tiny :
       {quon::console::screen_size{30, 24}, quon::console::screen_size{80, 8}}) {
    const std::vector<std::string> lines =
        quon::console::visible_lines(draw(square, square_cells, {tiny, charset::ascii, {}}));
    ASSERT_EQ(lines.size(), 1U);
    // The text is cut to the window's width: 30 columns keep "Make the window at least 41x18",
    // while 80 keep all of it. The 41 matches four cells of 9, the width 131072 needs, with five
    // bars.
    EXPECT_EQ(lines[0], std::string("Make the window at least 41x18 to see the board.")
                            .substr(0, static_cast<std::size_t>(tiny.columns)));
  }
}

TEST(Screen, ColoursTellValuesApartAndEmptyCellsKeepTheTerminalsColours) {
  const std::string screen = draw(square, {2, 4, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                  {{80, 24}, charset::utf8, colour_mode::palette256});
  // Every cell's colour code in the order drawn: the top row's 2 and 4 on each of their three
  // lines, then the second row's 2 on its three. The empty cells have none.
  std::vector<std::string> codes;
  // Stepping on by one after each match keeps the search from finding the same code again.
  for (std::size_t at = 0; (at = screen.find("\x1b[48;5;", at)) != std::string::npos; ++at) {
    // Keeps the code from its escape character up to and including the closing "m", so two codes
    // are equal only if their whole colour is.
    codes.push_back(screen.substr(at, screen.find('m', at) + 1 - at));
  }
  // Stops the test here on a wrong count, because the lines below index into the list.
  ASSERT_EQ(codes.size(), 3U * 3U);
  const std::string& two = codes[0];
  const std::string& four = codes[1];
  EXPECT_NE(two, four);
  EXPECT_EQ(codes, (std::vector<std::string>{two, four, two, four, two, four, two, two, two}));
  // Code 2 is the faint attribute, which dims text without choosing a colour.
  EXPECT_NE(screen.find("\x1b[2m"), std::string::npos);
}

}  // namespace
