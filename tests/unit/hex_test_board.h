// A hex board held as one value, so tests can write boards as literals, compare them whole and
// see them printed row by row when they differ.
#ifndef QUON_TESTS_UNIT_HEX_TEST_BOARD_H
#define QUON_TESTS_UNIT_HEX_TEST_BOARD_H

#include <ostream>

namespace quon::testing {

struct hex {
  int r1[3];
  int r2[4];
  int r3[5];
  int r4[4];
  int r5[3];

  // Cell (row number 1..5, index in the row).
  int& at(int row, int index) {
    int* const rows[5] = {r1, r2, r3, r4, r5};
    return rows[row - 1][index];
  }

  friend bool operator==(const hex&, const hex&) = default;
};

// A board with every cell set to value.
inline hex filled_hex(int value) {
  return {{value, value, value},
          {value, value, value, value},
          {value, value, value, value, value},
          {value, value, value, value},
          {value, value, value}};
}

// Written as the boards are in the game's notes: row 1 / row 2 / ... / row 5.
inline void PrintTo(const hex& b, std::ostream* out) {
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

}  // namespace quon::testing

#endif  // QUON_TESTS_UNIT_HEX_TEST_BOARD_H
