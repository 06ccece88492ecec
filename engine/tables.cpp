// Builds the line tables on first use: every 16-bit line moved by the game's rule, once.
#include "engine/tables.h"

namespace quon::engine::detail {

// 2 MiB of zeroes until built.
constinit built_once<line_tables, build_tables> tables_once;

namespace {

struct line {
  unsigned cells[4];  // exponents, cells[0] the front
};

line read_line(unsigned bits) {
  return {{bits & 0xFU, (bits >> 4U) & 0xFU, (bits >> 8U) & 0xFU, (bits >> 12U) & 0xFU}};
}

unsigned line_bits(const line& l) {
  return l.cells[0] | (l.cells[1] << 4U) | (l.cells[2] << 8U) | (l.cells[3] << 12U);
}

line reversed(const line& l) { return {{l.cells[3], l.cells[2], l.cells[1], l.cells[0]}}; }

// The game's move on one line, towards cells[0]: the slide packs the tiles to the front in their
// order, then one pass merges the pairs (0,1), (1,2), (2,3) in that order, a merge closing up
// the cells behind it, so that a merged tile is never compared again. Answers the score gain, or
// beyond_range_mark with the line left as it was when two 32768 tiles would merge.
std::uint32_t move_line(line& l) {
  line moved{};
  int next = 0;
  for (const unsigned cell : l.cells) {
    if (cell != 0) {
      moved.cells[next++] = cell;
    }
  }
  std::uint32_t gain = 0;
  for (int pos = 0; pos < 3; ++pos) {
    const unsigned exponent = moved.cells[pos];
    if (exponent != 0 && exponent == moved.cells[pos + 1]) {
      if (exponent == 15) {
        return beyond_range_mark;
      }
      moved.cells[pos] = exponent + 1;
      gain += 1U << (exponent + 1);
      for (int behind = pos + 1; behind < 3; ++behind) {
        moved.cells[behind] = moved.cells[behind + 1];
      }
      moved.cells[3] = 0;
    }
  }
  l = moved;
  return gain;
}

std::uint64_t spread(unsigned bits) {
  const line l = read_line(bits);
  return std::uint64_t{l.cells[0]} | (std::uint64_t{l.cells[1]} << 16U) |
         (std::uint64_t{l.cells[2]} << 32U) | (std::uint64_t{l.cells[3]} << 48U);
}

}  // namespace

bool build_tables(line_tables& tables) {
  for (unsigned bits = 0; bits < line_count; ++bits) {
    line towards_front = read_line(bits);
    const std::uint32_t gain = move_line(towards_front);
    tables.left[bits] = static_cast<std::uint16_t>(line_bits(towards_front));
    tables.gain_left[bits] = gain;
    tables.up[bits] = spread(line_bits(towards_front));

    // Right and down have their front in the highest nibble: the same rule read backwards.
    line towards_back = reversed(read_line(bits));
    tables.gain_right[bits] = move_line(towards_back);
    const unsigned back_bits = line_bits(reversed(towards_back));
    tables.right[bits] = static_cast<std::uint16_t>(back_bits);
    tables.down[bits] = spread(back_bits);
  }
  tables.lost = fill_heuristic(tables.heuristic);
  return true;
}

}  // namespace quon::engine::detail
