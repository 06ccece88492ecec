// A square grid of tiles packed into words, the shape shared by the players of the square boards
// of sides 3 and 5 to 8 and of the quadrant board: its cells, its moves along lines, its
// transposition and its evaluation, for any side, cell width and line length.
//
// A cell holds bits bits: 0 for empty, k for the tile 2^k. Rows lie whole in a word, row r at
// row_bits * (r % rows_per_word) of word r / rows_per_word, column 0 lowest; so cell k of a word
// (counted across its rows) sits at bits * k. A move works on lines of line_length cells that
// cut each row (left, right) or each column (up, down) into equal pieces: the whole row on a
// square board, two cells on the quadrant board. The search moves the rows of the transpose for
// up and down and goes on from there (see chance_search.h); the evaluation and the spawns treat a
// board and its transpose alike, so it never transposes back.
#ifndef QUON_ENGINE_GRID_BOARD_H
#define QUON_ENGINE_GRID_BOARD_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/built_once.h"
#include "engine/tables.h"

namespace quon::engine::detail {

// The evaluation's weights: what makes a position alive (room, merges to come, tiles ordered along
// each line so that merges cascade towards one end) and what makes it merge rather than hoard.
struct grid_weights {
  float empty;        // per empty cell of a line
  float merge;        // per pair of equal neighbours along a line
  float disorder;     // per unit of the smaller of a line's rises and falls
  float order_power;  // a tile's weight in the disorder: its exponent to this power
  float mass;         // per unit of the tiles' mass
  float mass_power;   // a tile's mass: its exponent to this power
};

// A move's result on one line or row: the cells moved, the merged tiles' values, and whether it
// merged two tiles of the largest exponent a cell holds (then neither line nor gain is the move's).
struct line_moved {
  std::uint64_t line;
  std::uint64_t gain;
  bool beyond;
};

// The rule on one line of n cells of bits bits, fed its cells from the end the tiles move to
// (towards the first cell, or towards the last): each tile is packed behind the ones before it,
// except that a tile equal to the last one placed joins it instead, unless that one was itself
// made by a merge in this move or has reached the cap (2^cap). A merge of two tiles of the largest
// exponent a cell holds is flagged as beyond.
template <unsigned bits, unsigned cap, unsigned n, bool towards_back>
struct line_state {
  static constexpr std::uint64_t cell_mask = (std::uint64_t{1} << bits) - 1U;
  static constexpr unsigned highest = (1U << bits) - 1U;

  line_moved m{0, 0, false};
  unsigned placed = 0;
  bool open = false;  // whether the last tile placed may still take a merge

  constexpr void take(unsigned e) {
    // The last tile placed (when there is one), and where the next one goes. Written without
    // branches: whether a cell merges, moves or is empty is as good as random to a predictor.
    const unsigned last = towards_back ? n - placed : (placed == 0 ? 0U : placed - 1U);
    const unsigned next = towards_back ? n - 1 - placed : placed;
    const bool merges = open && e != 0 && e < cap && ((m.line >> (bits * last)) & cell_mask) == e;
    const bool places = e != 0 && !merges;
    m.line += merges ? std::uint64_t{1} << (bits * last) : std::uint64_t{e} << (bits * next);
    m.gain += merges ? std::uint64_t{1} << (e + 1U) : 0U;
    m.beyond = m.beyond || (merges && e == highest);
    placed += places ? 1U : 0U;
    open = places || (open && e == 0);
  }

  // Cell k counted from the end the tiles move to.
  static constexpr unsigned cell(std::uint64_t line, unsigned k) {
    return static_cast<unsigned>(line >> (bits * (towards_back ? n - 1 - k : k))) &
           static_cast<unsigned>(cell_mask);
  }
};

// Lines of more than three 5-bit cells move by a table of the three cells at the end the tiles
// move to, then each further cell by the rule's own step: a window entry holds the three cells
// moved (bits 0-14), how many tiles it placed (bits 16-17), whether the last one placed may still
// take a merge (bit 19) and bit 31 when it merged beyond; its gain stands beside it.
template <unsigned bits, unsigned cap>
struct window_tables {
  static constexpr std::uint32_t count = 1U << (3U * bits);
  static constexpr std::uint32_t placed_shift = 16;
  static constexpr std::uint32_t open_bit = 1U << 19U;
  static constexpr std::uint32_t beyond_bit = 1U << 31U;

  std::uint32_t front[count];
  std::uint32_t back[count];
  std::uint32_t gain_front[count];
  std::uint32_t gain_back[count];

  template <bool towards_back>
  static std::uint32_t entry(std::uint32_t window, std::uint32_t& gain) {
    line_state<bits, cap, 3, towards_back> s;
    for (unsigned k = 0; k < 3; ++k) {
      s.take(s.cell(window, k));
    }
    gain = static_cast<std::uint32_t>(s.m.gain);
    return static_cast<std::uint32_t>(s.m.line & (count - 1U)) | (s.placed << placed_shift) |
           (s.open ? open_bit : 0U) | (s.m.beyond ? beyond_bit : 0U);
  }

  static bool build(window_tables& t) {
    for (std::uint32_t window = 0; window < count; ++window) {
      t.front[window] = entry<false>(window, t.gain_front[window]);
      t.back[window] = entry<true>(window, t.gain_back[window]);
    }
    return true;
  }
};

template <unsigned bits, unsigned cap>
inline constinit built_once<window_tables<bits, cap>, window_tables<bits, cap>::build> windows;

// A grid's cells, words of whole rows (see grid).
template <int words>
struct packed_board {
  std::uint64_t word[words];

  friend bool operator==(const packed_board&, const packed_board&) = default;
};

// The evaluation's share of neighbouring cells along a line, first to last (see grid::line_value).
struct pair_terms {
  float rise;
  float fall;
  float other;
  float unused;  // 16 bytes: an entry never straddles two cache lines
};

// A grid's tables, for rows of row_count values (1 where rows are too long for tables).
template <unsigned bits, std::uint32_t row_count, unsigned cap>
struct grid_tables {
  // Whole rows moved (row tables only): the row, bit 31 when it merges beyond the largest tile.
  std::uint32_t left[row_count];
  std::uint32_t right[row_count];
  std::uint32_t gain_left[row_count];
  std::uint32_t gain_right[row_count];
  float row_value[row_count];
  // Two neighbouring cells, the first in the low bits, and a line's first cell.
  pair_terms pairs[std::size_t{1} << (2U * bits)];
  float first_cell[std::size_t{1} << bits];
  // Below the evaluation of every board.
  float lost;
  // The window tables longer rows move by, shared by every grid with this cell and cap.
  const window_tables<bits, cap>* windows;
};

template <int Side, int Bits, int LineLength, int Cap>
struct grid {
  static constexpr int side = Side;
  static constexpr unsigned bits = Bits;
  static constexpr int line_length = LineLength;
  // Two tiles of 2^cap or more do not merge; a cap past highest means every pair merges.
  static constexpr unsigned cap = Cap;
  static constexpr int cells = side * side;
  static constexpr unsigned highest = (1U << bits) - 1U;
  static constexpr unsigned row_bits = side * bits;
  static constexpr int rows_per_word = static_cast<int>(64U / row_bits);
  static constexpr int words = (side + rows_per_word - 1) / rows_per_word;
  static constexpr int lines_per_row = side / line_length;
  static constexpr unsigned line_bits = line_length * bits;
  static constexpr std::uint64_t cell_mask = (std::uint64_t{1} << bits) - 1U;
  static constexpr std::uint64_t line_mask = (std::uint64_t{1} << line_bits) - 1U;
  static constexpr std::uint64_t row_mask = (std::uint64_t{1} << row_bits) - 1U;
  // Rows of up to 16 bits move and evaluate by one look-up each; longer rows line by line.
  static constexpr bool row_tables = row_bits <= 16;
  static constexpr std::uint32_t row_count = row_tables ? 1U << row_bits : 1U;

  static_assert(side % line_length == 0 && line_length >= 2);
  // Rows too long for a table are whole lines of 5-bit cells, moved by windows.
  static_assert(row_bits <= 16 || (bits == 5 && line_length == side));
  static_assert(row_bits <= 40 && cap >= 1);

  using board = packed_board<words>;
  using tables = grid_tables<bits, row_count, cap>;

  static constexpr int word_of(int cell) { return cell / side / rows_per_word; }
  static constexpr unsigned shift_of(int cell) {
    return row_bits * static_cast<unsigned>(cell / side % rows_per_word) +
           bits * static_cast<unsigned>(cell % side);
  }
  static constexpr unsigned exponent(const board& b, int cell) {
    return static_cast<unsigned>(b.word[word_of(cell)] >> shift_of(cell)) & cell_mask;
  }
  // The board with the tile 2^e on an empty cell.
  static constexpr board with_tile(board b, int cell, unsigned e) {
    b.word[word_of(cell)] |= std::uint64_t{e} << shift_of(cell);
    return b;
  }
  static constexpr std::uint64_t row(const board& b, int r) {
    return (b.word[r / rows_per_word] >> (row_bits * static_cast<unsigned>(r % rows_per_word))) &
           row_mask;
  }

  // A bit at bits * k of each word for every cell k it holds.
  static constexpr std::uint64_t cell_bits(int word) {
    std::uint64_t found = 0;
    for (int cell = 0; cell < cells; ++cell) {
      if (word_of(cell) == word) {
        found |= std::uint64_t{1} << shift_of(cell);
      }
    }
    return found;
  }

  // The empty cells in order, into list; answers how many.
  static int empty_cells(const board& b, std::uint8_t (&list)[cells]) {
    int count = 0;
    for (int w = 0; w < words; ++w) {
      std::uint64_t filled = b.word[w];
      for (unsigned k = 1; k < bits; ++k) {
        filled |= b.word[w] >> k;
      }
      const int first = w * rows_per_word * side;
      for (std::uint64_t empty = ~filled & cell_bits(w); empty != 0; empty &= empty - 1) {
        list[count++] =
            static_cast<std::uint8_t>(first + std::countr_zero(empty) / static_cast<int>(bits));
      }
    }
    return count;
  }

  static constexpr board transpose(const board& b) {
    if constexpr (side == 4 && bits == 4) {
      // The square board's own: one word, by masks and shifts.
      return {{detail::transpose(b.word[0])}};
    } else {
      board t{};
      for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
          t = with_tile(t, c * side + r, exponent(b, r * side + c));
        }
      }
      return t;
    }
  }

  // One line of line_length cells moved by the rule (see line_state).
  template <bool towards_back>
  static constexpr line_moved move_line(std::uint64_t line) {
    line_state<bits, cap, line_length, towards_back> s;
    for (int k = 0; k < line_length; ++k) {
      s.take(s.cell(line, static_cast<unsigned>(k)));
    }
    return s.m;
  }

  // The same by the window tables: the three cells at the end the tiles move to at once.
  template <bool towards_back>
  static line_moved move_line(const window_tables<bits, cap>& w, std::uint64_t line) {
    using windows_of = window_tables<bits, cap>;
    constexpr unsigned window_shift = towards_back ? bits * (line_length - 3U) : 0U;
    const auto window = static_cast<std::uint32_t>(line >> window_shift) & (windows_of::count - 1U);
    const std::uint32_t entry = towards_back ? w.back[window] : w.front[window];
    line_state<bits, cap, line_length, towards_back> s;
    s.m.line = std::uint64_t{entry & (windows_of::count - 1U)} << window_shift;
    s.m.gain = towards_back ? w.gain_back[window] : w.gain_front[window];
    s.m.beyond = (entry & windows_of::beyond_bit) != 0;
    s.placed = (entry >> windows_of::placed_shift) & 3U;
    s.open = (entry & windows_of::open_bit) != 0;
    for (int k = 3; k < line_length; ++k) {
      s.take(s.cell(line, static_cast<unsigned>(k)));
    }
    return s.m;
  }

  // One row's lines moved.
  template <bool towards_back>
  static constexpr line_moved move_row_by_lines(std::uint64_t r) {
    line_moved m{0, 0, false};
    for (int k = 0; k < lines_per_row; ++k) {
      const unsigned shift = line_bits * static_cast<unsigned>(k);
      const line_moved l = move_line<towards_back>((r >> shift) & line_mask);
      m.line |= l.line << shift;
      m.gain += l.gain;
      m.beyond = m.beyond || l.beyond;
    }
    return m;
  }

  static constexpr std::uint32_t beyond_bit = 1U << 31U;

  // A line's share of the evaluation: its cells' terms less the smaller of its rises and falls.
  static float line_value(const tables& t, std::uint64_t line) {
    float rise = 0.0F;
    float fall = 0.0F;
    float value = t.first_cell[line & cell_mask];
    for (int k = 0; k + 1 < line_length; ++k) {
      const pair_terms& p =
          t.pairs[(line >> (bits * static_cast<unsigned>(k))) & ((cell_mask << bits) | cell_mask)];
      rise += p.rise;
      fall += p.fall;
      value += p.other;
    }
    return value - std::min(rise, fall);
  }

  static float row_value_by_lines(const tables& t, std::uint64_t r) {
    float value = 0.0F;
    for (int k = 0; k < lines_per_row; ++k) {
      value += line_value(t, (r >> (line_bits * static_cast<unsigned>(k))) & line_mask);
    }
    return value;
  }

  static float row_value(const tables& t, std::uint64_t r) {
    if constexpr (row_tables) {
      return t.row_value[r];
    } else {
      return row_value_by_lines(t, r);
    }
  }

  static float rows_value(const tables& t, const board& b) {
    float value = 0.0F;
    for (int r = 0; r < side; ++r) {
      value += row_value(t, row(b, r));
    }
    return value;
  }

  // Every line of both directions.
  static float evaluate(const tables& t, const board& b) {
    return rows_value(t, b) + rows_value(t, transpose(b));
  }

  // Every row moved one way; beyond when some row merges beyond highest.
  template <bool towards_back>
  static board move_rows(const tables& t, const board& b, bool& beyond, std::uint64_t* gain) {
    board after{};
    for (int w = 0; w < words; ++w) {
      const int first_row = w * rows_per_word;
      for (int k = 0; k < rows_per_word && first_row + k < side; ++k) {
        const unsigned shift = row_bits * static_cast<unsigned>(k);
        const std::uint64_t r = (b.word[w] >> shift) & row_mask;
        std::uint64_t moved = 0;
        if constexpr (row_tables) {
          const std::uint32_t entry = towards_back ? t.right[r] : t.left[r];
          beyond = beyond || (entry & beyond_bit) != 0;
          moved = entry & ~beyond_bit;
          if (gain != nullptr) {
            *gain += towards_back ? t.gain_right[r] : t.gain_left[r];
          }
        } else {
          const line_moved m = move_line<towards_back>(*t.windows, r);
          beyond = beyond || m.beyond;
          moved = m.line;
          if (gain != nullptr) {
            *gain += m.gain;
          }
        }
        after.word[w] |= moved << shift;
      }
    }
    return after;
  }

  static bool build(tables& t, const grid_weights& w) {
    if constexpr (!row_tables) {
      t.windows = &windows<bits, cap>.get();
    }
    if constexpr (row_tables) {
      for (std::uint32_t r = 0; r < row_count; ++r) {
        const line_moved l = move_row_by_lines<false>(r);
        const line_moved b = move_row_by_lines<true>(r);
        t.left[r] = static_cast<std::uint32_t>(l.line) | (l.beyond ? beyond_bit : 0U);
        t.right[r] = static_cast<std::uint32_t>(b.line) | (b.beyond ? beyond_bit : 0U);
        t.gain_left[r] = static_cast<std::uint32_t>(l.gain);
        t.gain_right[r] = static_cast<std::uint32_t>(b.gain);
      }
    }
    const auto cell_terms = [&w](unsigned e) {
      return e == 0 ? w.empty : -w.mass * std::pow(static_cast<float>(e), w.mass_power);
    };
    float lowest_first = 0.0F;
    for (unsigned e = 0; e <= highest; ++e) {
      t.first_cell[e] = cell_terms(e);
      lowest_first = std::min(lowest_first, t.first_cell[e]);
    }
    float lowest_pair = 0.0F;
    for (unsigned pair = 0; pair < (1U << (2U * bits)); ++pair) {
      const unsigned first = pair & cell_mask;
      const unsigned second = pair >> bits;
      const float here = w.disorder * std::pow(static_cast<float>(first), w.order_power);
      const float next = w.disorder * std::pow(static_cast<float>(second), w.order_power);
      pair_terms& p = t.pairs[pair];
      p.rise = std::max(0.0F, next - here);
      p.fall = std::max(0.0F, here - next);
      p.other =
          cell_terms(second) + (first != 0 && first == second && first < cap ? w.merge : 0.0F);
      p.unused = 0.0F;
      lowest_pair = std::min(lowest_pair, p.other - p.rise - p.fall);
    }
    if constexpr (row_tables) {
      for (std::uint32_t r = 0; r < row_count; ++r) {
        t.row_value[r] = row_value_by_lines(t, r);
      }
    }
    // Every line is worth at least its first cell's terms and its pairs' worst.
    const int lines = 2 * side * lines_per_row;
    t.lost = static_cast<float>(lines) *
                 (lowest_first + static_cast<float>(line_length - 1) * lowest_pair) -
             1.0F;
    return true;
  }
};

}  // namespace quon::engine::detail

#endif  // QUON_ENGINE_GRID_BOARD_H
