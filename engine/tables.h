// The engine's per-line tables, shared by the moves and the search. A line is 16 bits of a packed
// board read with its front (the cell the tiles move to) in the lowest nibble: a row for left, a
// row read from column 0 for right, a column read from row 0 for up and down.
#ifndef QUON_ENGINE_TABLES_H
#define QUON_ENGINE_TABLES_H

#include <cstdint>

#include "engine/built_once.h"
#include "engine/engine.h"

namespace quon::engine::detail {

inline constexpr int line_count = 1 << 16;

struct line_tables {
  // A row after a left or right move, in place.
  std::uint16_t left[line_count];
  std::uint16_t right[line_count];
  // The score gain of that move; beyond_range_mark alone (and the row left as it was) when the
  // move merges two 32768 tiles. Up and down use the same gains as left and right.
  std::uint32_t gain_left[line_count];
  std::uint32_t gain_right[line_count];
  // A column (indexed by its cells from row 0 up) after an up or down move, spread out as it
  // stands in a packed board: row k's cell at bit 16 * k.
  std::uint64_t up[line_count];
  std::uint64_t down[line_count];
  // The evaluation's share of one line; a board's value adds it over its four rows and columns.
  float heuristic[line_count];
  // The value of a lost position, below the evaluation of every board.
  float lost;
};

// Fills the tables: every line moved by the game's rule, and the evaluation's table.
bool build_tables(line_tables& tables);

// Built by the first call of the_tables (see built_once.h).
extern built_once<line_tables, build_tables> tables_once;

inline const line_tables& the_tables() { return tables_once.get(); }

// Fills the evaluation's table (the evaluation's own unit); answers the value of a lost position.
float fill_heuristic(float (&heuristic)[line_count]);

// Rows become columns: cell (row, column) moves to (column, row).
constexpr packed_board transpose(packed_board b) {
  const packed_board a = (b & 0xF0F00F0FF0F00F0FULL) | ((b & 0x0000F0F00000F0F0ULL) << 12U) |
                         ((b & 0x0F0F00000F0F0000ULL) >> 12U);
  return (a & 0xFF00FF0000FF00FFULL) | ((a & 0x00FF00FF00000000ULL) >> 24U) |
         ((a & 0x00000000FF00FF00ULL) << 24U);
}

// A packed board's four rows as table indices. Read from its two 32-bit halves, each row costs
// one or two instructions instead of a 64-bit shift and a mask.
struct row_indices {
  unsigned r0;
  unsigned r1;
  unsigned r2;
  unsigned r3;

  explicit row_indices(packed_board b) {
    const auto low = static_cast<std::uint32_t>(b);
    const auto high = static_cast<std::uint32_t>(b >> 32U);
    r0 = low & 0xFFFFU;
    r1 = low >> 16U;
    r2 = high & 0xFFFFU;
    r3 = high >> 16U;
  }
};

// The four rows of b moved with one row table, as a left or right move moves them.
inline packed_board slide_rows(packed_board b, const std::uint16_t* row_table) {
  const row_indices r(b);
  return packed_board{row_table[r.r0]} | (packed_board{row_table[r.r1]} << 16U) |
         (packed_board{row_table[r.r2]} << 32U) | (packed_board{row_table[r.r3]} << 48U);
}

// The score gain of that move, with its gain table.
inline std::uint32_t row_gains(packed_board b, const std::uint32_t* gains) {
  const row_indices r(b);
  return gains[r.r0] + gains[r.r1] + gains[r.r2] + gains[r.r3];
}

inline moved move_rows(packed_board b, const std::uint16_t* row_table, const std::uint32_t* gains) {
  return {slide_rows(b, row_table), row_gains(b, gains)};
}

// True when b holds two 32768 tiles or more: only then can a move merge beyond the board's range.
constexpr bool two_tiles_32768(packed_board b) {
  const packed_board full = b & (b >> 1U) & (b >> 2U) & (b >> 3U) & 0x1111111111111111ULL;
  return (full & (full - 1)) != 0;
}

// A bit at 4 * k for every empty cell k.
constexpr packed_board empty_cells(packed_board b) {
  packed_board filled = b | (b >> 1U);
  filled |= filled >> 2U;
  return ~filled & 0x1111111111111111ULL;
}

// The evaluation of b with the heuristic table of the_tables(), for a caller that holds them.
inline float evaluate(const float* heuristic, packed_board b) {
  const row_indices rows(b);
  const row_indices columns(transpose(b));
  return heuristic[rows.r0] + heuristic[rows.r1] + heuristic[rows.r2] + heuristic[rows.r3] +
         heuristic[columns.r0] + heuristic[columns.r1] + heuristic[columns.r2] +
         heuristic[columns.r3];
}

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_TABLES_H
