/*
 * Bridges the core's flat cells and the tile_rules functions, which want a 4x4 array or five
 * separate rows. Each operation copies the cells into a local board, lets the library work on that
 * copy and, unless it only asks a question, puts the result back. No state is kept here between
 * calls, so the caller's cells, score and bomb count are the whole game.
 */
#include "game/board_rules.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "rules/tile_rules.h"

namespace quon::game::detail {
namespace {

struct square_move {
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

// In the geometry's order of directions.
constexpr square_move square_moves[] = {
    {tile_rules::collapse_l, tile_rules::merge_l},
    {tile_rules::collapse_r, tile_rules::merge_r},
    {tile_rules::collapse_u, tile_rules::merge_u},
    {tile_rules::collapse_d, tile_rules::merge_d},
};

using hex_move = void (*)(int*, int*, int*, int*, int*, int&);
// The direction is used directly as the index, so 3 is hcol_e and 5 is hcol_x; reordering the
// table would change which way a move goes.
constexpr hex_move hex_moves[] = {tile_rules::hcol_a, tile_rules::hcol_d, tile_rules::hcol_w,
                                  tile_rules::hcol_e, tile_rules::hcol_z, tile_rules::hcol_x};

}  // namespace

// Needs at least 19 cells. The rows start at flat cells 0, 3, 7, 12 and 16.
hex_board::hex_board(std::span<const int> cells) {
  auto in = cells.begin();
  for (int* row : {r1, r2, r3, r4, r5}) {
    // In this loop a row is a bare pointer without its length, so the length is found by comparing
    // addresses.
    const std::ptrdiff_t length = row == r3 ? 5 : row == r2 || row == r4 ? 4 : 3;
    std::copy(in, in + length, row);
    in += length;
  }
}

void hex_board::put(std::span<int> cells) const {
  auto out = std::copy(std::begin(r1), std::end(r1), cells.begin());
  out = std::copy(std::begin(r2), std::end(r2), out);
  out = std::copy(std::begin(r3), std::end(r3), out);
  out = std::copy(std::begin(r4), std::end(r4), out);
  std::copy(std::begin(r5), std::end(r5), out);
}

void apply_move(board_kind kind, std::span<int> cells, int direction, int& score) {
  // Not range-checked: a direction the board lacks would read past the table.
  const auto d = static_cast<std::size_t>(direction);
  if (kind == board_kind::square) {
    square_board board(cells);
    square_moves[d].slide(board.b);
    square_moves[d].merge(board.b, score);
    board.put(cells);
    return;
  }
  hex_board board(cells);
  hex_moves[d](board.r1, board.r2, board.r3, board.r4, board.r5, score);
  board.put(cells);
}

void spawn_once(board_kind kind, std::span<int> cells) {
  if (kind == board_kind::square) {
    square_board board(cells);
    bool mask[4][4];
    int list[16][2];
    int count = 0;
    // mask and list are still uninitialised here; reset has to rebuild the free list before
    // generate_tile draws from it.
    tile_rules::reset(&count, mask, board.b, list);
    tile_rules::generate_tile(count, mask, board.b, list);
    board.put(cells);
    return;
  }
  hex_board board(cells);
  int list[19][2] = {};
  int count = 0;
  tile_rules::store_coord(board.r1, board.r2, board.r3, board.r4, board.r5, list, count);
  tile_rules::generate_hex(board.r1, board.r2, board.r3, board.r4, board.r5, list, count);
  board.put(cells);
}

bool no_move_left(board_kind kind, std::span<const int> cells, int score) {
  if (kind == board_kind::square) {
    square_board board(cells);
    return tile_rules::game_over(board.b, score);
  }
  hex_board board(cells);
  // The library takes a second set of rows beside the board, so both start from the same cells.
  // Neither is put back, and score is this function's own copy, so asking leaves the caller's game
  // as it was.
  hex_board copy(cells);
  return tile_rules::game_overh(board.r1, board.r2, board.r3, board.r4, board.r5, score, copy.r1,
                                copy.r2, copy.r3, copy.r4, copy.r5);
}

void bomb(std::span<int> cells, int row, int column, int& bombs_left) {
  square_board board(cells);
  // bombs_left goes through by reference, so a change the library makes to it reaches the caller
  // directly, while the board returns only through put. Row and column stay 1-based.
  tile_rules::bomb_tile(board.b, row, column, bombs_left);
  board.put(cells);
}

void magic(std::span<int> cells, int value, int row, int column) {
  square_board board(cells);
  tile_rules::magic_func(board.b, value, row, column);
  board.put(cells);
}

}  // namespace quon::game::detail
