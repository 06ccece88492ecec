// The packed board: conversion from and to the rules' square board, and the four moves.
#include <bit>

#include "engine/engine.h"
#include "engine/tables.h"

namespace quon::engine {
namespace {

// The cells of one column, row 0's in the lowest nibble, as an index into the column tables: the
// column's four nibbles (16 bits apart) masked out, then gathered into the top 16 bits by one
// multiplication whose partial products never overlap.
unsigned column_index(packed_board b, unsigned column) {
  constexpr packed_board column0 = 0x000F000F000F000FULL;
  constexpr packed_board gather = 0x0001001001001000ULL;
  return static_cast<unsigned>((((b >> (4U * column)) & column0) * gather) >> 48U);
}

moved move_columns(packed_board b, const std::uint64_t* column_table, const std::uint32_t* gains) {
  const unsigned c0 = column_index(b, 0);
  const unsigned c1 = column_index(b, 1);
  const unsigned c2 = column_index(b, 2);
  const unsigned c3 = column_index(b, 3);
  return {column_table[c0] | (column_table[c1] << 4U) | (column_table[c2] << 8U) |
              (column_table[c3] << 12U),
          gains[c0] + gains[c1] + gains[c2] + gains[c3]};
}

}  // namespace

packing pack(const int b[4][4]) {
  packed_board packed = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const int value = b[row][column];
      // 1 is a power of two too, but exponent 0 means an empty cell.
      if (value != 0 && (value < 2 || value > 32768 || !std::has_single_bit(unsigned(value)))) {
        return {false, 0, row, column};
      }
      const auto exponent =
          static_cast<packed_board>(value == 0 ? 0 : std::countr_zero(unsigned(value)));
      packed |= exponent << (4U * static_cast<unsigned>(4 * row + column));
    }
  }
  return {true, packed, -1, -1};
}

void unpack(packed_board packed, int b[4][4]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const auto exponent =
          static_cast<unsigned>(packed >> (4U * static_cast<unsigned>(4 * row + column))) & 0xFU;
      b[row][column] = exponent == 0 ? 0 : 1 << exponent;
    }
  }
}

moved move_left(packed_board board) {
  const detail::line_tables& t = detail::the_tables();
  return detail::move_rows(board, t.left, t.gain_left);
}
moved move_right(packed_board board) {
  const detail::line_tables& t = detail::the_tables();
  return detail::move_rows(board, t.right, t.gain_right);
}
moved move_up(packed_board board) {
  const detail::line_tables& t = detail::the_tables();
  return move_columns(board, t.up, t.gain_left);
}
moved move_down(packed_board board) {
  const detail::line_tables& t = detail::the_tables();
  return move_columns(board, t.down, t.gain_right);
}

bool no_move_left(packed_board board) {
  // A board with a tile and an empty cell can always slide some tile into a gap; an empty board
  // has nothing to move. A full board
  // changes moving right exactly when it changes moving left (both need two equal neighbours),
  // and down exactly when up.
  if (detail::empty_cells(board) != 0) {
    return board == 0;
  }
  const moved across = move_left(board);
  const moved along = move_up(board);
  return across.board == board && !across.beyond_range() && along.board == board &&
         !along.beyond_range();
}

}  // namespace quon::engine
