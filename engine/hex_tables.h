// The hexagon engine's geometry and per-line tables, shared by the moves, the evaluation and the
// search.
//
// A packed board's rows are its lines for a and d: row 1 in bits 0-14 of low, row 2 in 15-34,
// row 3 in 35-59, row 4 in bits 0-19 of high, row 5 in 20-34, each with its left cell lowest.
// The lines of the other two directions are the rows of the board turned about the hexagon's
// centre: gather() with falling_order lays the up-left/down-right lines out as rows (w moves
// them to the low end, x to the high end), with rising_order the up-right/down-left ones (e to
// the low end, z to the high end). Both are symmetries of the hexagon, so a gathered board is the
// same position seen from another side: the evaluation and the spawns treat it alike, and the
// search goes on from whichever layout a move produced.
#ifndef QUON_ENGINE_HEX_TABLES_H
#define QUON_ENGINE_HEX_TABLES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/built_once.h"
#include "engine/hex_engine.h"

namespace quon::engine::hex::detail {

// --- geometry --------------------------------------------------------------------------------

// Each row's first cell in row order, and one past the last.
inline constexpr int row_first[6] = {0, 3, 7, 12, 16, 19};

constexpr int row_of(int cell) {
  int row = 0;
  while (cell >= row_first[row + 1]) {
    ++row;
  }
  return row;  // 0..4
}

// The cells in the order of another direction's lines, laid out as rows: cell k of the gathered
// board is cell order[k] of the board.
using cell_order = std::array<std::uint8_t, cell_count>;

// Lines from the upper-right edge to the lower-left one, each from its upper-left end.
inline constexpr cell_order falling_order = {2,  6,  11, 1, 5,  10, 15, 0,  4, 9,
                                             14, 18, 3,  8, 13, 17, 7,  12, 16};
// Lines from the upper-left edge to the lower-right one, each from its upper-right end.
inline constexpr cell_order rising_order = {0,  3,  7, 1,  4,  8,  12, 2,  5, 9,
                                            13, 16, 6, 10, 14, 17, 11, 15, 18};

// The order that undoes an order: gathering with it puts a gathered board's cells back.
constexpr cell_order inverse(const cell_order& order) {
  cell_order undone{};
  for (int k = 0; k < cell_count; ++k) {
    undone[order[k]] = static_cast<std::uint8_t>(k);
  }
  return undone;
}

inline constexpr cell_order falling_inverse = inverse(falling_order);
inline constexpr cell_order rising_inverse = inverse(rising_order);

// A cell's place in half-cells from the hexagon's left edge and in rows from the top.
constexpr int across(int cell) {
  const int row = row_of(cell);
  return (row < 2 ? 2 - row : row - 2) + 2 * (cell - row_first[row]);
}

// A slip in an order would move tiles across the board or break the evaluation's symmetry, so
// each is checked: a permutation, whose lines step one row down and `step` half-cells sideways,
// and which keeps every distance between cells (a symmetry of the hexagon).
constexpr bool is_line_order(const cell_order& order, int step) {
  bool seen[cell_count] = {};
  for (const std::uint8_t cell : order) {
    if (cell >= cell_count || seen[cell]) {
      return false;
    }
    seen[cell] = true;
  }
  for (int row = 0; row < 5; ++row) {
    for (int k = row_first[row] + 1; k < row_first[row + 1]; ++k) {
      const int before = order[k - 1];
      const int now = order[k];
      if (row_of(now) != row_of(before) + 1 || across(now) != across(before) + step) {
        return false;
      }
    }
  }
  const auto distance = [](int one, int other) {
    const int x = across(one) - across(other);
    const int y = row_of(one) - row_of(other);
    return x * x + 3 * y * y;
  };
  for (int one = 0; one < cell_count; ++one) {
    for (int other = 0; other < cell_count; ++other) {
      if (distance(order[one], order[other]) != distance(one, other)) {
        return false;
      }
    }
  }
  return true;
}

static_assert(is_line_order(falling_order, 1));
static_assert(is_line_order(rising_order, -1));

constexpr std::uint64_t word(const packed_board& b, int cell) { return cell < 12 ? b.low : b.high; }
constexpr unsigned shift_of(int cell) {
  return 5U * static_cast<unsigned>(cell < 12 ? cell : cell - 12);
}
constexpr unsigned exponent_at(const packed_board& b, int cell) {
  return static_cast<unsigned>(word(b, cell) >> shift_of(cell)) & 31U;
}

// The board with its cells laid out in the given order (see cell_order).
template <const cell_order& order>
packed_board gather(packed_board b) {
  const auto take = [&b]<std::size_t... k>(std::index_sequence<k...>) {
    return ((std::uint64_t{exponent_at(b, order[k])} << (5U * k)) | ...);
  };
  const auto take_high = [&b]<std::size_t... k>(std::index_sequence<k...>) {
    return ((std::uint64_t{exponent_at(b, order[12 + k])} << (5U * k)) | ...);
  };
  return {take(std::make_index_sequence<12>{}), take_high(std::make_index_sequence<7>{})};
}

// A bit at 5k for every empty cell k of the word's cells (low holds 12, high 7).
inline constexpr std::uint64_t low_cells = 0x0084210842108421ULL;
inline constexpr std::uint64_t high_cells = 0x0000000042108421ULL;

constexpr std::uint64_t empty_cells(std::uint64_t word, std::uint64_t cells) {
  return ~(word | (word >> 1U) | (word >> 2U) | (word >> 3U) | (word >> 4U)) & cells;
}

// --- tables ----------------------------------------------------------------------------------

inline constexpr int window_count = 1 << 15;  // three cells
inline constexpr int pair_count = 1 << 10;    // two cells

// A window entry: the window's three cells moved (bits 0-14), how many tiles it placed (bits
// 16-18), whether the last one placed may still take a merge (bit 19), and bit 31 when the move
// merges two 2^30 tiles.
inline constexpr std::uint32_t placed_shift = 16;
inline constexpr std::uint32_t open_bit = 1U << 19U;
inline constexpr std::uint32_t beyond_bit = 1U << 31U;

// The evaluation's share of neighbouring cells along a line, first to last: how far the line
// rises and falls there (a line's disorder is the smaller of its rises and falls) and the rest,
// which counts every cell's own terms but the first's (the line's first cell adds first_cell).
struct line_terms {
  float rise;
  float fall;
  float other;
  float unused;  // 16 bytes: an entry never straddles two cache lines

  line_terms& operator+=(const line_terms& more) {
    rise += more.rise;
    fall += more.fall;
    other += more.other;
    return *this;
  }
};

struct line_tables {
  // Three cells moved towards cell 0 (front) or towards cell 2 (back), placed counted from there.
  std::uint32_t front[window_count];
  std::uint32_t back[window_count];
  std::uint32_t gain_front[window_count];
  std::uint32_t gain_back[window_count];
  // The evaluation: two cells, three cells, and a whole line of three.
  line_terms pairs[pair_count];
  line_terms windows[window_count];
  float line_of_three[window_count];
  float first_cell[32];
  // The value of a lost position, below the evaluation of every board.
  float lost;
};

// Fills the tables: every window moved by the game's rule, and the evaluation's tables.
bool build_tables(line_tables& tables);

// Built by the first call of the_tables (see built_once.h).
extern quon::engine::detail::built_once<line_tables, build_tables> tables_once;

inline const line_tables& the_tables() { return tables_once.get(); }

// Fills the evaluation's tables (the evaluation's own unit); answers the value of a lost position.
float fill_evaluation(line_tables& tables);

// --- moves -----------------------------------------------------------------------------------

// What a move found beside its board: the beyond_bit when it merges two 2^30 tiles, and its
// score gain when counted.
struct move_notes {
  std::uint32_t flags = 0;
  std::uint64_t gain = 0;
};

// One line of n cells (cell 0 in the lowest bits) moved to its low end or, towards_back, to its
// high end: the window of the three cells at that end by table, then each further cell as the
// rules take it, joining the last tile placed when equal to it and not made by a merge.
template <unsigned n, bool towards_back, bool count_gain>
inline std::uint32_t move_line(const line_tables& t, std::uint32_t line, move_notes& notes) {
  constexpr unsigned window_shift = towards_back ? 5U * (n - 3U) : 0U;
  const std::uint32_t window = (line >> window_shift) & 0x7FFFU;
  const std::uint32_t entry = towards_back ? t.back[window] : t.front[window];
  notes.flags |= entry;
  if constexpr (count_gain) {
    notes.gain += towards_back ? t.gain_back[window] : t.gain_front[window];
  }
  std::uint32_t out = (entry & 0x7FFFU) << window_shift;
  unsigned placed = (entry >> placed_shift) & 7U;
  bool open = (entry & open_bit) != 0;
  for (unsigned k = 3; k < n; ++k) {
    const unsigned from = towards_back ? n - 1U - k : k;
    const unsigned exponent = (line >> (5U * from)) & 31U;
    // The last tile placed (when there is one), and where the next one goes. Written without
    // branches: whether a cell merges, moves or is empty is as good as random to a predictor.
    const unsigned last = towards_back ? n - placed : (placed == 0 ? 0U : placed - 1U);
    const unsigned next = towards_back ? n - 1U - placed : placed;
    const bool merges = open && exponent != 0 && ((out >> (5U * last)) & 31U) == exponent;
    const bool places = exponent != 0 && !merges;
    out += merges ? 1U << (5U * last) : exponent << (5U * next);
    placed += places ? 1U : 0U;
    open = places || (open && exponent == 0);
    notes.flags |= merges && exponent == highest_exponent ? beyond_bit : 0U;
    if constexpr (count_gain) {
      notes.gain += merges ? std::uint64_t{1} << (exponent + 1U) : 0U;
    }
  }
  return out;
}

// The five rows of a packed board moved together, as a and d move them.
template <bool towards_back, bool count_gain>
inline packed_board move_rows(const line_tables& t, packed_board b, move_notes& notes) {
  const auto r1 = static_cast<std::uint32_t>(b.low & 0x7FFFU);
  const auto r2 = static_cast<std::uint32_t>((b.low >> 15U) & 0xFFFFFU);
  const auto r3 = static_cast<std::uint32_t>((b.low >> 35U) & 0x1FFFFFFU);
  const auto r4 = static_cast<std::uint32_t>(b.high & 0xFFFFFU);
  const auto r5 = static_cast<std::uint32_t>((b.high >> 20U) & 0x7FFFU);
  const std::uint64_t low =
      std::uint64_t{move_line<3, towards_back, count_gain>(t, r1, notes)} |
      (std::uint64_t{move_line<4, towards_back, count_gain>(t, r2, notes)} << 15U) |
      (std::uint64_t{move_line<5, towards_back, count_gain>(t, r3, notes)} << 35U);
  const std::uint64_t high =
      std::uint64_t{move_line<4, towards_back, count_gain>(t, r4, notes)} |
      (std::uint64_t{move_line<3, towards_back, count_gain>(t, r5, notes)} << 20U);
  return {low, high};
}

// --- evaluation ------------------------------------------------------------------------------

// The evaluation's share of one line of n cells: its terms less the smaller of its rises and falls,
// the same read from either end.
template <unsigned n>
inline float line_value(const line_tables& t, std::uint32_t line) {
  if constexpr (n == 3) {
    return t.line_of_three[line];
  } else {
    line_terms terms = t.windows[line & 0x7FFFU];
    if constexpr (n == 4) {
      terms += t.pairs[line >> 10U];
    } else {
      terms += t.windows[line >> 10U];
    }
    return t.first_cell[line & 31U] + terms.other -
           (terms.rise < terms.fall ? terms.rise : terms.fall);
  }
}

inline float line_value(const line_tables& t, std::uint32_t line, unsigned n) {
  return n == 3 ? line_value<3>(t, line) : n == 4 ? line_value<4>(t, line) : line_value<5>(t, line);
}

// The rows' share of the evaluation.
inline float rows_value(const line_tables& t, packed_board b) {
  return line_value<3>(t, static_cast<std::uint32_t>(b.low & 0x7FFFU)) +
         line_value<4>(t, static_cast<std::uint32_t>((b.low >> 15U) & 0xFFFFFU)) +
         line_value<5>(t, static_cast<std::uint32_t>((b.low >> 35U) & 0x1FFFFFFU)) +
         line_value<4>(t, static_cast<std::uint32_t>(b.high & 0xFFFFFU)) +
         line_value<3>(t, static_cast<std::uint32_t>((b.high >> 20U) & 0x7FFFU));
}

// The whole evaluation: every line of the three directions.
inline float evaluate(const line_tables& t, packed_board b) {
  return rows_value(t, b) + rows_value(t, gather<falling_order>(b)) +
         rows_value(t, gather<rising_order>(b));
}

}  // namespace quon::engine::hex::detail

#endif  // QUON_ENGINE_HEX_TABLES_H
