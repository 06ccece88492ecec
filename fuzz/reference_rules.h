// The move rule written a second time, as plainly as it can be said, for the fuzz targets to
// compare the library with: a line lists its cells from the end its tiles move towards; its tiles,
// taken in that order, join in pairs of equal neighbours (a joined tile takes part in nothing else
// in the move) and are packed against that end. The same rule serves the square, quadrant and hex
// boards; only the lines differ. Sums wrap modulo 2^32, as the library's merges do.
#ifndef QUON_FUZZ_REFERENCE_RULES_H
#define QUON_FUZZ_REFERENCE_RULES_H

#include <cstddef>
#include <cstdint>

#include "tests/support/library_hex_board.h"

namespace quon::fuzz {

// Board cells a line runs through, front first.
struct line {
  int length;
  int* cells[5];
};

// Moves one line; answers the sum of the tiles it joined, modulo 2^32.
inline std::uint32_t move_line(const line& l) {
  int tiles[5];
  int count = 0;
  for (int k = 0; k < l.length; ++k) {
    if (*l.cells[k] != 0) {
      tiles[count++] = *l.cells[k];
    }
  }
  int result[5] = {0, 0, 0, 0, 0};
  int made = 0;
  std::uint32_t joined = 0;
  for (int k = 0; k < count; ++k) {
    if (k + 1 < count && tiles[k] == tiles[k + 1]) {
      const std::uint32_t value = static_cast<std::uint32_t>(tiles[k]) * 2U;
      result[made++] = static_cast<int>(value);
      joined += value;
      ++k;
    } else {
      result[made++] = tiles[k];
    }
  }
  for (int k = 0; k < l.length; ++k) {
    *l.cells[k] = result[k];
  }
  return joined;
}

// The score after adding joined to it, as the library's wrapping addition gives it.
inline int score_after(int score, std::uint32_t joined) {
  return static_cast<int>(static_cast<std::uint32_t>(score) + joined);
}

// Square board: direction 0 left, 1 right, 2 up, 3 down; four lines of four cells.
inline std::uint32_t move_square(int b[4][4], int direction) {
  std::uint32_t joined = 0;
  for (int i = 0; i < 4; ++i) {
    line l{4, {}};
    for (int k = 0; k < 4; ++k) {
      switch (direction) {
        case 0:
          l.cells[k] = &b[i][k];
          break;
        case 1:
          l.cells[k] = &b[i][3 - k];
          break;
        case 2:
          l.cells[k] = &b[k][i];
          break;
        default:
          l.cells[k] = &b[3 - k][i];
          break;
      }
    }
    joined += move_line(l);
  }
  return joined;
}

// Quadrant board: the same directions; eight lines of two cells that never cross a quadrant's
// border.
inline std::uint32_t move_quad(int b[4][4], int direction) {
  std::uint32_t joined = 0;
  for (int i = 0; i < 4; ++i) {
    for (int half = 0; half < 4; half += 2) {
      line l{2, {}};
      switch (direction) {
        case 0:
          l.cells[0] = &b[i][half];
          l.cells[1] = &b[i][half + 1];
          break;
        case 1:
          l.cells[0] = &b[i][half + 1];
          l.cells[1] = &b[i][half];
          break;
        case 2:
          l.cells[0] = &b[half][i];
          l.cells[1] = &b[half + 1][i];
          break;
        default:
          l.cells[0] = &b[half + 1][i];
          l.cells[1] = &b[half][i];
          break;
      }
      joined += move_line(l);
    }
  }
  return joined;
}

// Hex board: the programs' own five rows of 3, 4, 5, 4 and 3 cells. Only where the cells are kept
// is shared; the lines and the rule below are written again.
using quon::hex_board;

inline constexpr int hex_row_length[5] = {3, 4, 5, 4, 3};

// The lines of w (up-left) and e (up-right), each from its target end, as (row, index) pairs;
// x and z run the same lines from the other end.
inline constexpr int hex_w_lines[5][5][2] = {{{1, 2}, {2, 3}, {3, 4}},
                                             {{1, 1}, {2, 2}, {3, 3}, {4, 3}},
                                             {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}},
                                             {{2, 0}, {3, 1}, {4, 1}, {5, 1}},
                                             {{3, 0}, {4, 0}, {5, 0}}};
inline constexpr int hex_e_lines[5][5][2] = {{{1, 0}, {2, 0}, {3, 0}},
                                             {{1, 1}, {2, 1}, {3, 1}, {4, 0}},
                                             {{1, 2}, {2, 2}, {3, 2}, {4, 1}, {5, 0}},
                                             {{2, 3}, {3, 3}, {4, 2}, {5, 1}},
                                             {{3, 4}, {4, 3}, {5, 2}}};

// Hex directions by their keys: 'a', 'd', 'w', 'x', 'e', 'z'.
inline std::uint32_t move_hex(hex_board& h, char key) {
  std::uint32_t joined = 0;
  for (int n = 0; n < 5; ++n) {
    const int length = hex_row_length[n];
    line l{length, {}};
    for (int k = 0; k < length; ++k) {
      const int back = length - 1 - k;
      switch (key) {
        case 'a':
          l.cells[k] = &h.at(n + 1, k);
          break;
        case 'd':
          l.cells[k] = &h.at(n + 1, back);
          break;
        case 'w':
          l.cells[k] = &h.at(hex_w_lines[n][k][0], hex_w_lines[n][k][1]);
          break;
        case 'x':
          l.cells[k] = &h.at(hex_w_lines[n][back][0], hex_w_lines[n][back][1]);
          break;
        case 'e':
          l.cells[k] = &h.at(hex_e_lines[n][k][0], hex_e_lines[n][k][1]);
          break;
        default:
          l.cells[k] = &h.at(hex_e_lines[n][back][0], hex_e_lines[n][back][1]);
          break;
      }
    }
    joined += move_line(l);
  }
  return joined;
}

// True for 0 and for the positive powers of two that real play makes.
inline bool tile_of_play(int value) {
  return value == 0 || (value > 0 && (value & (value - 1)) == 0);
}

}  // namespace quon::fuzz

#endif  // QUON_FUZZ_REFERENCE_RULES_H
