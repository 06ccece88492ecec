// Hexagonal board of 19 cells in rows of 3, 4, 5, 4 and 3: display, free-cell list, spawning,
// the six moves, copying, comparing and the game-over test.
//
// Cells are named (row number 1..5, index in the row). Cell (r, i) stands |3 - r| + 2 i half-cells
// from the left edge, so the board's lines run along the rows and along two diagonals.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <utility>

#include "rules/tile_rules.h"
#include "rules/wrapping.h"

namespace tile_rules {
namespace {

constexpr int row_length[5] = {3, 4, 5, 4, 3};

struct hex_cell {
  int row;  // 1..5
  int index;
};

// The caller's five arrays, addressed by row number.
struct hex_rows {
  int* row[5];

  int& operator[](hex_cell c) const { return row[c.row - 1][c.index]; }
};

// The order in which the free list names the empty cells, and in which the copy and the
// comparison visit the board: rows 1 and 5 interleaved, rows 2 and 4 interleaved, then row 3.
// The spawn's random pick indexes this order, so it is part of what a replay depends on.
// clang-format off
constexpr hex_cell list_order[19] = {
    {1, 0}, {5, 0}, {1, 1}, {5, 1}, {1, 2}, {5, 2},
    {2, 0}, {4, 0}, {2, 1}, {4, 1}, {2, 2}, {4, 2}, {2, 3}, {4, 3},
    {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};
// clang-format on

// ---------------------------------------------------------------------------------------------
// Moves. Each direction's five lines hold 3, 4, 5, 4 and 3 cells and lie back to back in a
// family of 19 cells; opposite directions share a family and walk its lines from opposite ends.

constexpr std::size_t line_start[6] = {0, 3, 7, 12, 16, 19};

using line_family = hex_cell[19];

// a from the front, d from the back.
constexpr line_family rows_family = {{1, 0}, {1, 1}, {1, 2},                  //
                                     {2, 0}, {2, 1}, {2, 2}, {2, 3},          //
                                     {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4},  //
                                     {4, 0}, {4, 1}, {4, 2}, {4, 3},          //
                                     {5, 0}, {5, 1}, {5, 2}};

// Upper left to lower right: w from the front (upper end), x from the back.
constexpr line_family falling_family = {{1, 2}, {2, 3}, {3, 4},                  //
                                        {1, 1}, {2, 2}, {3, 3}, {4, 3},          //
                                        {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2},  //
                                        {2, 0}, {3, 1}, {4, 1}, {5, 1},          //
                                        {3, 0}, {4, 0}, {5, 0}};

// Upper right to lower left: e from the front (upper end), z from the back.
constexpr line_family rising_family = {{1, 0}, {2, 0}, {3, 0},                  //
                                       {1, 1}, {2, 1}, {3, 1}, {4, 0},          //
                                       {1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 0},  //
                                       {2, 3}, {3, 3}, {4, 2}, {5, 1},          //
                                       {3, 4}, {4, 3}, {5, 2}};

constexpr int half_cells_from_left(hex_cell c) {
  return (c.row < 3 ? 3 - c.row : c.row - 3) + 2 * c.index;
}

// A typo in a table would silently move tiles across the board, so each family is checked
// against the geometry: every cell named once, and each step along a line goes one row down
// and `step` half-cells sideways (0 standing for "same row, next index").
constexpr bool is_family(const line_family& f, int step) {
  bool seen[5][5] = {};
  for (const hex_cell c : f) {
    if (c.row < 1 || c.row > 5 || c.index < 0 || c.index >= row_length[c.row - 1] ||
        seen[c.row - 1][c.index]) {
      return false;
    }
    seen[c.row - 1][c.index] = true;
  }
  for (std::size_t line = 0; line < 5; ++line) {
    for (std::size_t k = line_start[line] + 1; k < line_start[line + 1]; ++k) {
      const hex_cell before = f[k - 1];
      const hex_cell now = f[k];
      const bool next = step == 0
                            ? now.row == before.row && now.index == before.index + 1
                            : now.row == before.row + 1 &&
                                  half_cells_from_left(now) == half_cells_from_left(before) + step;
      if (!next) {
        return false;
      }
    }
  }
  return true;
}

static_assert(is_family(rows_family, 0));
static_assert(is_family(falling_family, 1));
static_assert(is_family(rising_family, -1));

// One line's slide and merge, fed the line's values from the end the tiles move to. Each tile
// is packed behind the ones before it, except that a tile equal to the last one placed joins it
// instead, unless that one was itself made by a merge in this move.
template <std::size_t n>
struct packed_line {
  int cells[n] = {};
  std::size_t placed = 0;
  // The last placed tile while it may still take a merge; 0 (never a tile) once it has merged.
  int open = 0;
  int gained = 0;

  void take(int value) {
    if (value == 0) {
      return;
    }
    if (value == open) {
      cells[placed - 1] = detail::doubled(value);
      detail::add_to(gained, cells[placed - 1]);
      open = 0;
    } else {
      cells[placed++] = value;
      open = value;
    }
  }
};

// Moves line `line` of the family towards its first cell, or towards its last one when
// `from_back`. The cells are read once into locals and written back once; the expansion over k
// unrolls the line, whose length is known here.
template <const line_family& f, bool from_back, std::size_t line>
void move_line(const hex_rows& rows, int& gained) {
  constexpr std::size_t first = line_start[line];
  constexpr std::size_t n = line_start[line + 1] - first;
  constexpr auto at = [](std::size_t k) { return f[from_back ? first + n - 1 - k : first + k]; };
  const auto move_cells = [&]<std::size_t... k>(std::index_sequence<k...>) {
    packed_line<n> result;
    (result.take(rows[at(k)]), ...);
    ((rows[at(k)] = result.cells[k]), ...);
    detail::add_to(gained, result.gained);
  };
  move_cells(std::make_index_sequence<n>{});
}

template <const line_family& f, bool from_back>
void move(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  const hex_rows rows{{r1, r2, r3, r4, r5}};
  // Summed apart from score so the compiler need not reload it after every store to the board
  // (they could alias); wrapping sums add up the same in any grouping.
  int gained = 0;
  move_line<f, from_back, 0>(rows, gained);
  move_line<f, from_back, 1>(rows, gained);
  move_line<f, from_back, 2>(rows, gained);
  move_line<f, from_back, 3>(rows, gained);
  move_line<f, from_back, 4>(rows, gained);
  detail::add_to(score, gained);
}

// ---------------------------------------------------------------------------------------------
// Display and spawning.

void print_row(std::ostream& out, const int* cells, int length, const char* before,
               const char* after) {
  for (int k = 0; k < length; ++k) {
    out << before << cells[k] << after;
  }
}

void print_rows(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  std::ostream& out = std::cout;
  print_row(out, r1, 3, "        ", "");
  out << "\n\n\n\n";
  print_row(out, r2, 4, "    ", "    ");
  out << "\n\n\n\n";
  print_row(out, r3, 5, "", "        ");
  out << "\n\n\n\n";
  print_row(out, r4, 4, "    ", "    ");
  out << "\n\n\n\n";
  print_row(out, r5, 3, "        ", "");
}

// Stores value in the cell a free-list pair names. A pair naming no cell of the board stores
// nothing: the list did not come from store_coord.
void place(const hex_rows& rows, const int pair[2], int value) {
  const int row = pair[0];
  const int index = pair[1];
  if (row < 1 || row > 5 || index < 0 || index >= row_length[row - 1]) {
    std::cout << "Coding Error! Check int 'generate_hex' function.";
    return;
  }
  rows[hex_cell{row, index}] = value;
}

bool unchanged_by_any_move(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  using hex_move = void (*)(int*, int*, int*, int*, int*, int&);
  constexpr hex_move moves[6] = {hcol_a, hcol_w, hcol_e, hcol_d, hcol_z, hcol_x};
  for (const hex_move try_move : moves) {
    int t1[3];
    int t2[4];
    int t3[5];
    int t4[4];
    int t5[3];
    copy_row(r1, r2, r3, r4, r5, t1, t2, t3, t4, t5);
    int ignored = 0;
    try_move(t1, t2, t3, t4, t5, ignored);
    if (hex_check(t1, t2, t3, t4, t5, r1, r2, r3, r4, r5)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void print_hex(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  std::cout << '\n';
  print_rows(r1, r2, r3, r4, r5);
  std::cout << "\n                                              Score=" << score << "\n\n\n\n";
}

void print_hex(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  print_rows(r1, r2, r3, r4, r5);
  std::cout << "\n\n\n\n";
}

void store_coord(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int list[19][2],
                 int& count) {
  const hex_rows rows{{r1, r2, r3, r4, r5}};
  int found = 0;
  for (const hex_cell c : list_order) {
    if (rows[c] == 0) {
      list[found][0] = c.row;
      list[found][1] = c.index;
      ++found;
    }
  }
  count = found;
}

void generate_hex(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int list[19][2],
                  int& count) {
  const hex_rows rows{{r1, r2, r3, r4, r5}};
  // A count outside 0..19 cannot have come from store_coord; reading pairs past the list's 19
  // would be out of bounds, so only the pairs that exist are drawn from.
  const int usable = count < 0 ? 0 : (count > 19 ? 19 : count);
  // The draws come in a fixed order whatever is placed, so a seeded replay stays in step: both
  // values first, then the two-tile chance. The second value is the first's reverse: usually a
  // 4, rarely a 2.
  const int first_value = std::rand() % 10 == 0 ? 4 : 2;
  const int second_value = std::rand() % 10 == 0 ? 2 : 4;
  const bool two_tiles = usable >= 2 && std::rand() % 10 == 0;
  if (two_tiles) {
    // Both positions are drawn before anything is placed, and may coincide: then the second
    // value simply overwrites the first.
    const int first_position = std::rand() % usable;
    const int second_position = std::rand() % usable;
    place(rows, list[first_position], first_value);
    place(rows, list[second_position], second_value);
    return;
  }
  if (usable == 0) {
    std::cout << "GAME OVER!!!";
    return;
  }
  place(rows, list[std::rand() % usable], first_value);
}

void hcol_a(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  move<rows_family, false>(r1, r2, r3, r4, r5, score);
}
void hcol_d(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  move<rows_family, true>(r1, r2, r3, r4, r5, score);
}
void hcol_w(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  move<falling_family, false>(r1, r2, r3, r4, r5, score);
}
void hcol_x(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  move<falling_family, true>(r1, r2, r3, r4, r5, score);
}
void hcol_e(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  move<rising_family, false>(r1, r2, r3, r4, r5, score);
}
void hcol_z(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score) {
  move<rising_family, true>(r1, r2, r3, r4, r5, score);
}

void hcol_a(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  int ignored = 0;
  hcol_a(r1, r2, r3, r4, r5, ignored);
}
void hcol_d(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  int ignored = 0;
  hcol_d(r1, r2, r3, r4, r5, ignored);
}
void hcol_w(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  int ignored = 0;
  hcol_w(r1, r2, r3, r4, r5, ignored);
}
void hcol_x(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  int ignored = 0;
  hcol_x(r1, r2, r3, r4, r5, ignored);
}
void hcol_e(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  int ignored = 0;
  hcol_e(r1, r2, r3, r4, r5, ignored);
}
void hcol_z(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]) {
  int ignored = 0;
  hcol_z(r1, r2, r3, r4, r5, ignored);
}

void copy_row(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int c1[3], int c2[4],
              int c3[5], int c4[4], int c5[3]) {
  const hex_rows from{{r1, r2, r3, r4, r5}};
  const hex_rows to{{c1, c2, c3, c4, c5}};
  for (const hex_cell c : list_order) {
    to[c] = from[c];
  }
}

bool hex_check(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int o1[3], int o2[4],
               int o3[5], int o4[4], int o5[3]) {
  const hex_rows one{{r1, r2, r3, r4, r5}};
  const hex_rows other{{o1, o2, o3, o4, o5}};
  // The iterator form: the page's WebAssembly build has a standard library without ranges::any_of.
  return std::any_of(std::begin(list_order), std::end(list_order),
                     [&](const hex_cell c) { return one[c] != other[c]; });
}

// The copy rows are not read: every trial is compared with the board itself, so a copy that
// has gone stale cannot change the answer.
bool game_overh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& /*score*/,
                int /*c1*/[3], int /*c2*/[4], int /*c3*/[5], int /*c4*/[4], int /*c5*/[3]) {
  return unchanged_by_any_move(r1, r2, r3, r4, r5);
}

bool game_overh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int /*c1*/[3], int /*c2*/[4],
                int /*c3*/[5], int /*c4*/[4], int /*c5*/[3]) {
  return unchanged_by_any_move(r1, r2, r3, r4, r5);
}

}  // namespace tile_rules
