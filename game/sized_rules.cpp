// Square boards of every side: one table of lines per side and direction, and one line routine
// that slides and then merges, as the library's 4 x 4 rules are written.
#include "game/sized_rules.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace quon::game::sized {
namespace {

// Where a direction's lines lie on a board of side n: line `line`, position `pos` (0 = the front,
// where tiles go) is the cell (row0 + line * line_row + pos * pos_row, column0 + line *
// line_column + pos * pos_column), with row0 and column0 either 0 or n - 1.
struct direction {
  bool front_on_last_row;
  bool front_on_last_column;
  int line_row;
  int line_column;
  int pos_row;
  int pos_column;
};

// In the geometry's order: left, right, up, down.
constexpr direction directions[4] = {{false, false, 1, 0, 0, 1},
                                     {false, true, 1, 0, 0, -1},
                                     {false, false, 0, 1, 1, 0},
                                     {true, false, 0, 1, -1, 0}};

// The cells of every line of one side and direction, each line from its front: cell[line][pos].
struct line_cells {
  std::uint8_t cell[largest_side][largest_side];
};

constexpr line_cells lines_of(int side, const direction& d) {
  line_cells lines{};
  const int row0 = d.front_on_last_row ? side - 1 : 0;
  const int column0 = d.front_on_last_column ? side - 1 : 0;
  for (int line = 0; line < side; ++line) {
    for (int pos = 0; pos < side; ++pos) {
      const int row = row0 + line * d.line_row + pos * d.pos_row;
      const int column = column0 + line * d.line_column + pos * d.pos_column;
      lines.cell[line][pos] = static_cast<std::uint8_t>(side * row + column);
    }
  }
  return lines;
}

// Every side's four directions, side 3 first.
struct side_tables {
  line_cells of[largest_side - smallest_side + 1][4];
};

constexpr side_tables make_tables() {
  side_tables tables{};
  for (int side = smallest_side; side <= largest_side; ++side) {
    for (int d = 0; d < 4; ++d) {
      tables.of[side - smallest_side][d] = lines_of(side, directions[d]);
    }
  }
  return tables;
}

constexpr side_tables tables = make_tables();

// A slip in the table would move tiles across lines or off the board: every direction's lines
// cover each cell once, and each line steps between neighbouring cells.
constexpr bool lines_are_sound() {
  for (int side = smallest_side; side <= largest_side; ++side) {
    for (const line_cells& lines : tables.of[side - smallest_side]) {
      bool seen[most_cells] = {};
      for (int line = 0; line < side; ++line) {
        for (int pos = 0; pos < side; ++pos) {
          const int cell = lines.cell[line][pos];
          if (cell >= side * side || seen[cell]) {
            return false;
          }
          seen[cell] = true;
          const int step = pos == 0 ? 1 : cell - lines.cell[line][pos - 1];
          if (step != 1 && step != -1 && step != side && step != -side) {
            return false;
          }
        }
      }
    }
  }
  return true;
}
static_assert(lines_are_sound());

// One line's cells from its front, copied out of the board.
struct line {
  int v[largest_side];

  friend bool operator==(const line&, const line&) = default;
};

// The line's n tiles packed to the front in their order, then the pairs (0,1), (1,2), ... in that
// order, each at most once; a merge closes up the cells behind it, so that a made tile is never
// compared again. Answers the merged values' sum (at most n / 2 merges of merge_cap: no overflow).
int settle(line& l, int n) {
  int* const v = l.v;
  int next = 0;
  for (int pos = 0; pos < n; ++pos) {
    const int value = v[pos];
    if (value != 0) {
      v[pos] = 0;
      v[next++] = value;
    }
  }
  int gain = 0;
  for (int pos = 0; pos + 1 < next; ++pos) {
    const int value = v[pos];
    if (value > 0 && value < merge_cap && value == v[pos + 1]) {
      v[pos] = 2 * value;
      gain += 2 * value;
      for (int behind = pos + 1; behind + 1 < next; ++behind) {
        v[behind] = v[behind + 1];
      }
      v[--next] = 0;
    }
  }
  return gain;
}

// The board's lines of one direction, or nullptr for a side, a board or a direction the rules
// refuse.
const line_cells* lines_for(int side, std::size_t cell_count, int d) {
  if (!playable_side(side) ||
      cell_count != static_cast<std::size_t>(side) * static_cast<std::size_t>(side) || d < 0 ||
      d > 3) {
    return nullptr;
  }
  return &tables.of[side - smallest_side][d];
}

line read(std::span<const int> cells, const std::uint8_t (&at)[largest_side], int n) {
  line l{};
  for (int pos = 0; pos < n; ++pos) {
    l.v[pos] = cells[at[pos]];
  }
  return l;
}

}  // namespace

bool move(int side, std::span<int> cells, int direction, int& score) {
  const line_cells* lines = lines_for(side, cells.size(), direction);
  if (lines == nullptr) {
    return false;
  }
  bool changed = false;
  long long gain = 0;
  for (int index = 0; index < side; ++index) {
    const auto& at = lines->cell[index];
    line l = read(cells, at, side);
    gain += settle(l, side);
    for (int pos = 0; pos < side; ++pos) {
      int& cell = cells[at[pos]];
      changed = changed || cell != l.v[pos];
      cell = l.v[pos];
    }
  }
  const long long total = static_cast<long long>(score) + gain;
  score = total > INT_MAX ? INT_MAX : static_cast<int>(total);
  return changed;
}

bool no_move_left(int side, std::span<const int> cells) {
  for (int d = 0; d < 4; ++d) {
    const line_cells* lines = lines_for(side, cells.size(), d);
    if (lines == nullptr) {
      return false;
    }
    // Lines never interact, so a move changes the board exactly when it changes one of its lines:
    // each is tried on a copy, and the first change answers.
    for (int index = 0; index < side; ++index) {
      line l = read(cells, lines->cell[index], side);
      const line before = l;
      settle(l, side);
      if (l != before) {
        return false;
      }
    }
  }
  return true;
}

void spawn(std::span<int> cells) {
  if (cells.size() > static_cast<std::size_t>(most_cells)) {
    return;
  }
  std::size_t empty[most_cells];
  int count = 0;
  for (std::size_t k = 0; k < cells.size(); ++k) {
    if (cells[k] == 0) {
      empty[count++] = k;
    }
  }
  // With nothing free there is no cell to draw; the generator is left untouched too, so that a
  // replay does not shift.
  if (count == 0) {
    return;
  }
  const int value = std::rand() % 10 == 0 ? 4 : 2;
  cells[empty[std::rand() % count]] = value;
}

}  // namespace quon::game::sized
