// The classic programs' square board, driven by the library's calls as they are (quon_duel's two
// boards, the quadrant programs' one): the state each keeps for a board, and the step each takes
// for a move: the board changed, so a tile spawns; it did not, so nothing does. The one-player
// games play through the game core instead (game/).
#ifndef QUON_PROGRAMS_CLASSIC_SQUARE_GAME_H
#define QUON_PROGRAMS_CLASSIC_SQUARE_GAME_H

#include "programs/common/key_table.h"
#include "rules/tile_rules.h"

namespace quon {

struct square_game {
  tile_rules::board board{};
  tile_rules::board previous_board{};
  tile_rules::filled_mask mask{};
  tile_rules::free_cell_list free_cells{};
  int free_count = 0;
  int score = 0;
};

// An empty board with two tiles on two different cells: the reset between the spawns takes the
// first one's cell off the list.
inline void set_up_two_tiles(square_game& game) {
  for (auto& row : game.board) {
    for (int& cell : row) {
      cell = 0;
    }
  }
  tile_rules::reset(&game.free_count, game.mask, game.board, game.free_cells);
  tile_rules::generate_tile(game.free_count, game.mask, game.board, game.free_cells);
  tile_rules::reset(&game.free_count, game.mask, game.board, game.free_cells);
  tile_rules::generate_tile(game.free_count, game.mask, game.board, game.free_cells);
}

// Plays apply(board, score) as a move: previous_board keeps the board as it was, and one tile
// spawns when the move changed the board. Returns whether it did.
template <class Move>
bool move_and_spawn(square_game& game, Move&& apply) {
  tile_rules::copy_board(game.board, game.previous_board);
  apply(game.board, game.score);
  tile_rules::reset(&game.free_count, game.mask, game.board, game.free_cells);
  if (!tile_rules::check_array(game.board, game.previous_board)) {
    return false;
  }
  tile_rules::generate_tile(game.free_count, game.mask, game.board, game.free_cells);
  return true;
}

// The four square moves by their keys (found with find_key): slide, then merge the same way.
struct square_move {
  int key;
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);

  void operator()(int b[4][4], int& score) const {
    slide(b);
    merge(b, score);
  }
};

inline constexpr square_move square_moves[] = {
    {'a', tile_rules::collapse_l, tile_rules::merge_l},
    {'w', tile_rules::collapse_u, tile_rules::merge_u},
    {'d', tile_rules::collapse_r, tile_rules::merge_r},
    {'s', tile_rules::collapse_d, tile_rules::merge_d},
};

}  // namespace quon

#endif  // QUON_PROGRAMS_CLASSIC_SQUARE_GAME_H
