// Quadrant board: the square 4 x 4 grid played as four 2 x 2 quadrants. Every move works on
// eight two-cell lines that never leave their quadrant, so one line routine and a table of lines
// per move are the whole of the moving rules.
#include <cstddef>
#include <iostream>
#include <utility>

#include "rules/tile_rules.h"
#include "rules/wrapping.h"

namespace tile_rules {
namespace {

struct cell {
  int row;
  int column;
};

// The target is the cell the move pushes towards, the source the other one.
struct two_cell_line {
  cell target;
  cell source;
};

using move_lines = two_cell_line[8];

// Horizontal moves take the rows from the top, vertical moves the columns from the left, and in
// each the line nearer to index 0 first. The lines share no cell, so the order cannot change the
// result; it is kept only so that the table reads like the board.
constexpr move_lines towards_left = {
    {{0, 0}, {0, 1}}, {{0, 2}, {0, 3}}, {{1, 0}, {1, 1}}, {{1, 2}, {1, 3}},
    {{2, 0}, {2, 1}}, {{2, 2}, {2, 3}}, {{3, 0}, {3, 1}}, {{3, 2}, {3, 3}},
};
constexpr move_lines towards_right = {
    {{0, 1}, {0, 0}}, {{0, 3}, {0, 2}}, {{1, 1}, {1, 0}}, {{1, 3}, {1, 2}},
    {{2, 1}, {2, 0}}, {{2, 3}, {2, 2}}, {{3, 1}, {3, 0}}, {{3, 3}, {3, 2}},
};
constexpr move_lines towards_up = {
    {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{0, 1}, {1, 1}}, {{2, 1}, {3, 1}},
    {{0, 2}, {1, 2}}, {{2, 2}, {3, 2}}, {{0, 3}, {1, 3}}, {{2, 3}, {3, 3}},
};
constexpr move_lines towards_down = {
    {{1, 0}, {0, 0}}, {{3, 0}, {2, 0}}, {{1, 1}, {0, 1}}, {{3, 1}, {2, 1}},
    {{1, 2}, {0, 2}}, {{3, 2}, {2, 2}}, {{1, 3}, {0, 3}}, {{3, 3}, {2, 3}},
};

// A slide into an empty target, or else a merge of two equal tiles, or nothing: a line changes
// at most once per move. Returns whether it changed. Two empty cells count as unchanged, since
// moving a 0 onto a 0 changes nothing.
inline bool settle(int (*b)[4], const two_cell_line& line, int& score) {
  int& target = b[line.target.row][line.target.column];
  int& source = b[line.source.row][line.source.column];
  const int front = target;
  const int back = source;
  if (front == 0) {
    if (back == 0) {
      return false;
    }
    target = back;
    source = 0;
    return true;
  }
  if (front != back) {
    return false;
  }
  const int made = detail::doubled(front);
  target = made;
  source = 0;
  detail::add_to(score, made);
  return true;
}

constexpr auto every_line = std::make_index_sequence<8>{};

// The lines are expanded at compile time rather than looped over, so that every cell address is
// a constant: a move is a handful of instructions per line, which keeps a key press instant.
// The score is kept in a local so that the compiler need not fear that it aliases a cell.
template <const move_lines& lines, std::size_t... k>
void apply_move(int (*b)[4], int& score, std::index_sequence<k...> /*every_line*/) {
  int total = score;
  (settle(b, lines[k], total), ...);
  score = total;
}

// Whether settling the line on trial, a copy of original, changes it; a changed line is put back
// from original at once, so trial stays equal to original whatever the answer.
inline bool line_changes(int (*original)[4], int (*trial)[4], const two_cell_line& line) {
  int ignored_score = 0;
  if (!settle(trial, line, ignored_score)) {
    return false;
  }
  trial[line.target.row][line.target.column] = original[line.target.row][line.target.column];
  trial[line.source.row][line.source.column] = original[line.source.row][line.source.column];
  return true;
}

// Stops at the first line that the move changes.
template <const move_lines& lines, std::size_t... k>
bool changes_board(int (*original)[4], int (*trial)[4], std::index_sequence<k...> /*every_line*/) {
  return (line_changes(original, trial, lines[k]) || ...);
}

}  // namespace

void left_move(int (*b)[4], int& score) { apply_move<towards_left>(b, score, every_line); }
void right_move(int (*b)[4], int& score) { apply_move<towards_right>(b, score, every_line); }
void up_move(int (*b)[4], int& score) { apply_move<towards_up>(b, score, every_line); }
void down_move(int (*b)[4], int& score) { apply_move<towards_down>(b, score, every_line); }

void display_4d_board(int (*b)[4], int& score) {
  std::ostream& out = std::cout;
  for (int row = 0; row < 4; ++row) {
    out << "    " << b[row][0] << "    " << b[row][1] << "   | " << "    " << b[row][2] << "    "
        << b[row][3] << '\n';
    out << "             |               \n";
    if (row == 1) {
      out << "  --------------------------\n\n";
    }
  }
  out << "                             SCORE : " << score << '\n';
}

// The trials run on second, which the caller gets back as a copy of the board anyway: the
// caller's board and score are never written, and no saved copy is needed to put them back.
bool game_over_4d(int (*b)[4], int (*second)[4], int& /*score*/) {
  copy_board(b, second);
  return !changes_board<towards_left>(b, second, every_line) &&
         !changes_board<towards_right>(b, second, every_line) &&
         !changes_board<towards_up>(b, second, every_line) &&
         !changes_board<towards_down>(b, second, every_line);
}

bool check_vacc(int (*b)[4]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (b[row][column] == 0) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace tile_rules
