// The programs' hex board as tests write it: as literals, compared whole, and printed row by row
// when they differ.
#ifndef QUON_TESTS_UNIT_HEX_TEST_BOARD_H
#define QUON_TESTS_UNIT_HEX_TEST_BOARD_H

#include <ostream>

#include "tests/support/library_hex_board.h"

namespace quon {

// Written as the boards are in the game's notes: row 1 / row 2 / ... / row 5. Beside the board's
// type, where GoogleTest looks for it.
inline void PrintTo(const hex_board& b, std::ostream* out) {
  const auto row = [out](const int* cells, int length) {
    for (int k = 0; k < length; ++k) {
      *out << (k == 0 ? "" : " ") << cells[k];
    }
  };
  row(b.r1, 3);
  *out << " / ";
  row(b.r2, 4);
  *out << " / ";
  row(b.r3, 5);
  *out << " / ";
  row(b.r4, 4);
  *out << " / ";
  row(b.r5, 3);
}

}  // namespace quon

namespace quon::testing {

using hex = hex_board;

// A board with every cell set to value.
inline hex filled_hex(int value) {
  return {{value, value, value},
          {value, value, value, value},
          {value, value, value, value, value},
          {value, value, value, value},
          {value, value, value}};
}

}  // namespace quon::testing

#endif  // QUON_TESTS_UNIT_HEX_TEST_BOARD_H
