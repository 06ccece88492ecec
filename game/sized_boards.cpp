// The square boards of sides 3 and 5 to 8: the rules written once for every side (sized_rules.h),
// the power-ups and the plain display of the 4x4 board in the same manner, and the grid engine's
// players. The 4x4 board is the library's own (square_board.cpp).
#include <cstddef>
#include <memory>
#include <span>

#include "engine/grid_engine.h"
#include "game/board_entries.h"
#include "game/grid_player.h"
#include "game/sized_rules.h"
#include "game/square_family.h"

namespace quon::game {
namespace {

template <int side>
struct sized_square {
  static void move(std::span<int> cells, int direction, int& score) {
    sized::move(side, cells, direction, score);
  }
  static bool no_move_left(std::span<const int> cells, int /*score*/) {
    return sized::no_move_left(side, cells);
  }
  static void bomb(std::span<int> cells, int row, int column) {
    cells[static_cast<std::size_t>(side * (row - 1) + column - 1)] = 0;
  }
  static void magic(std::span<int> cells, int value, int row, int column) {
    cells[static_cast<std::size_t>(side * (row - 1) + column - 1)] = value;
  }
#if QUON_FILES_AND_TEXT
  static void print(std::span<const int> cells, const plain_status& status) {
    square_family::print_in_library_layout(cells, side, status, true);
  }
#endif
  static std::unique_ptr<board_player> make_player() {
    // Every side of this file has a grid player.
    return grid_player::make(engine::grid::square_of_side(side).value_or(engine::grid::board{}));
  }

  // name and title alike ("5x5"), number the side.
  static constexpr board entry(std::string_view name, std::string_view called, int goal) {
    return {
        .name = name,
        .title = name,
        .called = called,
        .number = side,
        .shape = square_family::shape<side>(),
        .first_spawns = 1,
        .first_draws = 2,
        .move = move,
        .spawn = sized::spawn,
        .no_move_left = no_move_left,
        .bombs_per_game = 5,
        .magic_per_game = 1,
        .bomb = bomb,
        .magic = magic,
        .goal_tile = goal,
        .saved_file = nullptr,
        .score_log = nullptr,
        .print = QUON_TERMINAL_ONLY(print),
        .make_player = make_player,
    };
  }
};

}  // namespace

const board entries::square_3x3 = sized_square<3>::entry("3x3", "the 3x3 board", 128);
const board entries::square_5x5 = sized_square<5>::entry("5x5", "the 5x5 board", 16384);
const board entries::square_6x6 = sized_square<6>::entry("6x6", "the 6x6 board", 131072);
const board entries::square_7x7 = sized_square<7>::entry("7x7", "the 7x7 board", 524288);
const board entries::square_8x8 = sized_square<8>::entry("8x8", "the 8x8 board", 1048576);

}  // namespace quon::game
