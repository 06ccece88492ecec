// The packed hexagon: conversion from and to the rules' cells, and the six moves.
#include <algorithm>
#include <bit>
#include <iterator>

#include "engine/hex_engine.h"
#include "engine/hex_tables.h"

namespace quon::engine::hex {
namespace {

template <bool towards_back>
moved move_gathered(packed_board b) {
  detail::move_notes notes;
  const packed_board after = detail::move_rows<towards_back, true>(detail::the_tables(), b, notes);
  return {after, notes.gain, (notes.flags & detail::beyond_bit) != 0};
}

// A move along another direction's lines: gathered into rows, moved, put back.
template <const detail::cell_order& order, const detail::cell_order& undo, bool towards_back>
moved move_along(packed_board b) {
  moved m = move_gathered<towards_back>(detail::gather<order>(b));
  m.board = detail::gather<undo>(m.board);
  return m;
}

moved move_any(packed_board board, direction d) {
  using detail::falling_inverse;
  using detail::falling_order;
  using detail::rising_inverse;
  using detail::rising_order;
  switch (d) {
    case direction::a:
      return move_gathered<false>(board);
    case direction::d:
      return move_gathered<true>(board);
    case direction::w:
      return move_along<falling_order, falling_inverse, false>(board);
    case direction::x:
      return move_along<falling_order, falling_inverse, true>(board);
    case direction::e:
      return move_along<rising_order, rising_inverse, false>(board);
    case direction::z:
      break;
  }
  return move_along<rising_order, rising_inverse, true>(board);
}

}  // namespace

packing pack(const int cells[cell_count]) {
  packed_board packed{0, 0};
  for (int k = 0; k < cell_count; ++k) {
    const int value = cells[k];
    // 1 is a power of two too, but exponent 0 means an empty cell.
    if (value != 0 &&
        (value < 2 || value > (1 << highest_exponent) || !std::has_single_bit(unsigned(value)))) {
      return {false, {0, 0}, k};
    }
    const auto exponent =
        static_cast<std::uint64_t>(value == 0 ? 0 : std::countr_zero(unsigned(value)));
    (k < 12 ? packed.low : packed.high) |= exponent << detail::shift_of(k);
  }
  return {true, packed, -1};
}

void unpack(packed_board packed, int cells[cell_count]) {
  for (int k = 0; k < cell_count; ++k) {
    const unsigned exponent = detail::exponent_at(packed, k);
    cells[k] = exponent == 0 ? 0 : 1 << exponent;
  }
}

moved move(packed_board board, direction d) {
  moved m = move_any(board, d);
  if (m.beyond_range) {
    m.board = board;
    m.score_gain = 0;
  }
  return m;
}

bool no_move_left(packed_board board) {
  // A board with a tile and an empty cell can always slide some tile into a gap, since every two
  // neighbouring cells share a line; an empty board has nothing to move. A full board changes
  // moving one way along a direction exactly when it changes moving the other way (both need two
  // equal neighbours on a line), so a, w and e tell for all six.
  if (detail::empty_cells(board.low, detail::low_cells) != 0 ||
      detail::empty_cells(board.high, detail::high_cells) != 0) {
    return board == packed_board{0, 0};
  }
  constexpr direction one_way[3] = {direction::a, direction::w, direction::e};
  // The iterator form: the page's WebAssembly build has a standard library without ranges::none_of.
  return std::none_of(std::begin(one_way), std::end(one_way), [board](direction d) {
    const moved m = move_any(board, d);
    return m.beyond_range || m.board != board;
  });
}

}  // namespace quon::engine::hex
