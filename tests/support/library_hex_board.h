// The hexagon as the library's calls take it, for tests, fuzz targets and benchmarks that drive
// the library directly: its five rows, and the step of a move (the board changed, so tiles spawn;
// it did not, so nothing does).
#ifndef QUON_TESTS_SUPPORT_LIBRARY_HEX_BOARD_H
#define QUON_TESTS_SUPPORT_LIBRARY_HEX_BOARD_H

#include "programs/common/key_table.h"
#include "rules/tile_rules.h"

namespace quon {

// The five rows of a hexagon, in the order every library call takes them.
struct hex_board {
  int r1[3]{};
  int r2[4]{};
  int r3[5]{};
  int r4[4]{};
  int r5[3]{};

  // Cell (row number 1..5, index in the row).
  int& at(int row, int index) {
    int* const rows[5] = {r1, r2, r3, r4, r5};
    return rows[row - 1][index];
  }
  int at(int row, int index) const {
    const int* const rows[5] = {r1, r2, r3, r4, r5};
    return rows[row - 1][index];
  }

  friend bool operator==(const hex_board&, const hex_board&) = default;
};

inline void copy_hex_board(hex_board& from, hex_board& to) {
  tile_rules::copy_row(from.r1, from.r2, from.r3, from.r4, from.r5, to.r1, to.r2, to.r3, to.r4,
                       to.r5);
}

inline bool hex_boards_differ(hex_board& one, hex_board& other) {
  return tile_rules::hex_check(one.r1, one.r2, one.r3, one.r4, one.r5, other.r1, other.r2, other.r3,
                               other.r4, other.r5);
}

struct hex_game {
  hex_board board;
  hex_board previous_board;
  tile_rules::hex_free_list free_cells{};
  int free_count = 0;
  int score = 0;
};

// A new tile, or now and then two, on the cells that are empty now: the free list is rebuilt
// first, so spawns in a row never pick a cell the one before filled.
inline void spawn(hex_game& game) {
  hex_board& b = game.board;
  tile_rules::store_coord(b.r1, b.r2, b.r3, b.r4, b.r5, game.free_cells, game.free_count);
  tile_rules::generate_hex(b.r1, b.r2, b.r3, b.r4, b.r5, game.free_cells, game.free_count);
}

// Plays apply(board, score) as a move: previous_board keeps the board as it was, and tiles spawn
// when the move changed the board. Returns whether it did.
template <class Move>
bool move_and_spawn(hex_game& game, Move&& apply) {
  copy_hex_board(game.board, game.previous_board);
  apply(game.board, game.score);
  if (!hex_boards_differ(game.board, game.previous_board)) {
    return false;
  }
  spawn(game);
  return true;
}

// The six hex moves by their keys (found with find_key).
struct hex_move {
  int key;
  void (*apply)(int*, int*, int*, int*, int*, int&);

  void operator()(hex_board& b, int& score) const { apply(b.r1, b.r2, b.r3, b.r4, b.r5, score); }
};

inline constexpr hex_move hex_moves[] = {
    {'a', tile_rules::hcol_a}, {'d', tile_rules::hcol_d}, {'w', tile_rules::hcol_w},
    {'e', tile_rules::hcol_e}, {'z', tile_rules::hcol_z}, {'x', tile_rules::hcol_x},
};

}  // namespace quon

#endif  // QUON_TESTS_SUPPORT_LIBRARY_HEX_BOARD_H
