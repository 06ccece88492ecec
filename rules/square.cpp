// Square 4 x 4 board: free-cell bookkeeping, spawning, copying, comparing, display, the slide
// and merge of the four moves, the game-over test, the power-ups and the waiting helper.
#include <bit>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <ratio>
#include <thread>

#include "rules/tile_rules.h"
#include "rules/wrapping.h"

namespace tile_rules {
namespace {

// Where a direction's lines lie: line `line`, position `pos` (0 = the front, where tiles go) is
// the cell [row0 + line * line_row + pos * pos_row][column0 + line * line_column + pos *
// pos_column].
struct direction {
  int row0;
  int column0;
  int line_row;
  int line_column;
  int pos_row;
  int pos_column;
};

constexpr direction towards_left{0, 0, 1, 0, 0, 1};
constexpr direction towards_right{0, 3, 1, 0, 0, -1};
constexpr direction towards_up{0, 0, 0, 1, 1, 0};
constexpr direction towards_down{3, 0, 0, 1, -1, 0};

using line = int[4];

template <const direction& d>
int& cell(int b[4][4], int line_index, int pos) {
  return b[d.row0 + line_index * d.line_row + pos * d.pos_row]
          [d.column0 + line_index * d.line_column + pos * d.pos_column];
}

// One line of the board seen from its front: v[0] is the cell the tiles move towards. The line
// routines below work on the board in place through it, or on a local copy (a plain int[4]).
// Their loops are unrolled (the pragmas): with every position a constant, each cell costs a load
// and a test, where a rolled loop spends more on counting and addressing than on the move.
template <const direction& d>
struct board_line {
  int (*b)[4];
  int index;

  int& operator[](int pos) const { return cell<d>(b, index, pos); }
};

// Tiles packed to the front in their order, zeros behind. A tile already in place is not
// written again: most cells of a mid-game line are.
template <typename Line>
void slide_line(Line&& v) {
  int next = 0;
#pragma GCC unroll 4
  for (int pos = 0; pos < 4; ++pos) {
    const int value = v[pos];
    if (value != 0) {
      if (next != pos) {
        v[next] = value;
        v[pos] = 0;
      }
      ++next;
    }
  }
}

// The pairs (0,1), (1,2), (2,3) in that order, each at most once; a merge closes up the cells
// behind it, so a made tile is never compared again. Gaps in front of a pair are not closed:
// callers that want a move slide first.
template <typename Line>
void merge_line(Line&& v, int& score) {
#pragma GCC unroll 3
  for (int pos = 0; pos < 3; ++pos) {
    const int value = v[pos];
    if (value != 0 && value == v[pos + 1]) {
      v[pos] = detail::doubled(value);
      detail::add_to(score, v[pos]);
      for (int behind = pos + 1; behind < 3; ++behind) {
        v[behind] = v[behind + 1];
      }
      v[3] = 0;
    }
  }
}

template <const direction& d>
void slide(int b[4][4]) {
  for (int index = 0; index < 4; ++index) {
    slide_line(board_line<d>{b, index});
  }
}

template <const direction& d>
void merge(int b[4][4], int& score) {
  for (int index = 0; index < 4; ++index) {
    merge_line(board_line<d>{b, index}, score);
  }
}

}  // namespace

void reset(int* count, bool mask[4][4], int b[4][4], int list[16][2]) {
  int found = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const bool filled = b[row][column] != 0;
      mask[row][column] = filled;
      if (!filled) {
        list[found][0] = row;
        list[found][1] = column;
        ++found;
      }
    }
  }
  for (int k = found; k < 16; ++k) {
    list[k][0] = -1;
    list[k][1] = -1;
  }
  *count = found;
}

void generate_tile(int& count, bool mask[4][4], int b[4][4], int list[16][2]) {
  // With nothing free there is no cell to draw; leave the generator untouched too, so a caller's
  // replay does not shift.
  if (count < 1) {
    return;
  }
  const int value = std::rand() % 10 == 0 ? 4 : 2;
  const int k = std::rand() % count;
  const int row = list[k][0];
  const int column = list[k][1];
  b[row][column] = value;
  mask[row][column] = true;
}

void generate_tile(int* count, bool mask[4][4], int b[4][4], int list[16][2]) {
  generate_tile(*count, mask, b, list);
}

void copy_board(int source[4][4], int destination[4][4]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      destination[row][column] = source[row][column];
    }
  }
}

void undo_board(int destination[4][4], int saved[4][4]) { copy_board(saved, destination); }

bool check_array(int first[4][4], int second[4][4]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (first[row][column] != second[row][column]) {
        return true;
      }
    }
  }
  return false;
}

void display_board(int b[4][4], int& score, int& display_count, int& bombs_left) {
  std::ostream& out = std::cout;
  for (int row = 0; row < 4; ++row) {
    if (row == 0 && display_count == 0) {
      out << "\n\n     *****Welcome to Quon*****\n\n\n";
    } else {
      out << "\n\n\n\n";
    }
    for (int column = 0; column < 4; ++column) {
      out << "      " << b[row][column];
    }
  }
  // Row 3 has no line end of its own: the score stands to the right of its last value.
  out << "                 Score: " << score << '\n';
  out << "                                             Bombs left: " << bombs_left << "\n\n";
}

void display_board(int b[4][4], int* score) {
  std::ostream& out = std::cout;
  out << "\n -----------------\n";
  for (int row = 0; row < 4; ++row) {
    out << " | ";
    for (int column = 0; column < 4; ++column) {
      out << b[row][column] << " | ";
    }
    out << "\n -----------------\n";
  }
  out << "                 Score: " << *score << '\n';
}

void collapse_l(int b[4][4]) { slide<towards_left>(b); }
void collapse_r(int b[4][4]) { slide<towards_right>(b); }
void collapse_u(int b[4][4]) { slide<towards_up>(b); }
void collapse_d(int b[4][4]) { slide<towards_down>(b); }

void merge_l(int b[4][4], int& score) { merge<towards_left>(b, score); }
void merge_r(int b[4][4], int& score) { merge<towards_right>(b, score); }
void merge_u(int b[4][4], int& score) { merge<towards_up>(b, score); }
void merge_d(int b[4][4], int& score) { merge<towards_down>(b, score); }

void swapper_rl(int b[4][4], int* row, int* first_column, int* second_column) {
  const int kept = b[*row][*first_column];
  b[*row][*first_column] = b[*row][*second_column];
  b[*row][*second_column] = kept;
}

void swapper_ud(int b[4][4], int* first_row, int* column, int* second_row) {
  const int kept = b[*first_row][*column];
  b[*first_row][*column] = b[*second_row][*column];
  b[*second_row][*column] = kept;
}

namespace {

// Lines never interact, so a move changes the board exactly when it changes one of its lines.
// Trying each line on a local copy and stopping at the first change gives the same answer as
// moving whole trial boards, without copying any.
template <const direction& d>
bool move_changes(int b[4][4], int& trial_score) {
  for (int index = 0; index < 4; ++index) {
    line moved = {cell<d>(b, index, 0), cell<d>(b, index, 1), cell<d>(b, index, 2),
                  cell<d>(b, index, 3)};
    slide_line(moved);
    merge_line(moved, trial_score);
    for (int pos = 0; pos < 4; ++pos) {
      if (moved[pos] != cell<d>(b, index, pos)) {
        return true;
      }
    }
  }
  return false;
}

bool no_move_left(int b[4][4], int trial_score) {
  return !(move_changes<towards_left>(b, trial_score) || move_changes<towards_up>(b, trial_score) ||
           move_changes<towards_down>(b, trial_score) ||
           move_changes<towards_right>(b, trial_score));
}

bool on_board(int row, int column) { return row >= 1 && row <= 4 && column >= 1 && column <= 4; }

}  // namespace

bool game_over(int b[4][4], int score) { return no_move_left(b, score); }

bool game_over(int b[4][4], int second[4][4], int& score) {
  copy_board(b, second);
  return no_move_left(b, score);
}

void bomb_tile(int b[4][4], int& row, int& column, int& bombs_left) {
  if (!on_board(row, column)) {
    return;
  }
  // The count is not checked (that is the caller's business), so it may go below zero and, from
  // INT_MIN, must wrap rather than overflow.
  detail::add_to(bombs_left, -1);
  --row;
  --column;
  b[row][column] = 0;
}

void magic_func(int b[4][4], int& value, int& row, int& column) {
  if (on_board(row, column)) {
    b[row - 1][column - 1] = value;
  }
}

bool isPowerOfTwo(int& value) {
  return value > 0 && std::has_single_bit(static_cast<unsigned>(value));
}

void delay(unsigned int ticks) {
  // Ticks keep clock()'s length, but the wait is slept on a wall clock: clock() counts processor
  // time, which only a busy loop would advance.
  using clock_ticks = std::chrono::duration<unsigned long long, std::ratio<1, CLOCKS_PER_SEC>>;
  std::this_thread::sleep_for(clock_ticks(ticks));
  std::cout << "Game over";
}

}  // namespace tile_rules
