/*
 * Moves boards between the core's flat cells and the library's 4x4 array, and prints boards as
 * text. A spawn copies the cells into a library_board, lets tile_rules change that copy and writes
 * all 16 cells back, so the span must hold at least 16.
 */
#include "game/square_family.h"

#include <iostream>

#include "rules/tile_rules.h"

namespace quon::game::square_family {
namespace {

// Where the library's display puts its bombs-left line.
constexpr std::string_view power_up_indent = "                                             ";

}  // namespace

void library_spawn(std::span<int> cells) {
  library_board board(cells);
  bool mask[4][4];
  int list[16][2];
  int count = 0;
  // reset gets count by address and generate_tile takes it by value, so reset has to run first.
  tile_rules::reset(&count, mask, board.b, list);
  tile_rules::generate_tile(count, mask, board.b, list);
  board.put(cells);
}

void print_magic_left(int magic_left) {
  std::cout << power_up_indent << "Magic left: " << magic_left << '\n';
}

void print_in_library_layout(std::span<const int> cells, int side, const plain_status& status,
                             bool with_power_ups) {
  std::ostream& out = std::cout;
  const auto width = static_cast<std::size_t>(side);
  for (std::size_t row = 0; row < width; ++row) {
    out << (row == 0 && status.first ? "\n\n     *****Welcome to Quon*****\n\n\n" : "\n\n\n\n");
    for (std::size_t column = 0; column < width; ++column) {
      // Cells lie row by row: with side 4, row 2 and column 1 print cells[9].
      out << "      " << cells[width * row + column];
    }
  }
  out << "                 Score: " << status.score << '\n';
  if (with_power_ups) {
    out << power_up_indent << "Bombs left: " << status.bombs_left << "\n\n";
    print_magic_left(status.magic_left);
  } else {
    out << '\n';
  }
}

}  // namespace quon::game::square_family
