#include "bench/mid_game_boards.h"

#include <cstdlib>

#include "programs/common/square_game.h"
#include "rules/tile_rules.h"

namespace quon::bench {
namespace {

// One random game up to `moves` changing moves; false when it got stuck first.
bool play_square(square_position& position, int moves) {
  square_game game;
  set_up_two_tiles(game);
  int made = 0;
  int refused_in_a_row = 0;
  while (made < moves) {
    if (move_and_spawn(game, square_moves[std::rand() % 4])) {
      ++made;
      refused_in_a_row = 0;
    } else if (++refused_in_a_row == 64) {
      return false;  // as good as over: no random move has changed it for a long while
    }
  }
  tile_rules::copy_board(game.board, position.cells);
  return true;
}

constexpr void (*quad_moves[])(int (*)[4], int&) = {tile_rules::left_move, tile_rules::right_move,
                                                    tile_rules::up_move, tile_rules::down_move};

bool play_quad(square_position& position, int moves) {
  position = square_position{};
  int(&b)[4][4] = position.cells;
  int previous[4][4] = {};
  int free_count = 0;
  bool mask[4][4] = {};
  int free_cells[16][2] = {};
  int score = 0;
  tile_rules::reset(&free_count, mask, b, free_cells);
  tile_rules::generate_tile(&free_count, mask, b, free_cells);
  tile_rules::copy_board(b, previous);
  int made = 0;
  while (made < moves) {
    quad_moves[std::rand() % 4](b, score);
    tile_rules::reset(&free_count, mask, b, free_cells);
    if (tile_rules::check_array(b, previous)) {
      tile_rules::generate_tile(&free_count, mask, b, free_cells);
      ++made;
    }
    tile_rules::copy_board(b, previous);
    if (tile_rules::game_over_4d(b, previous, score)) {
      return false;
    }
  }
  return true;
}

using hex_move = void (*)(int*, int*, int*, int*, int*, int&);
constexpr hex_move hex_moves[] = {tile_rules::hcol_a, tile_rules::hcol_d, tile_rules::hcol_w,
                                  tile_rules::hcol_x, tile_rules::hcol_e, tile_rules::hcol_z};

bool play_hex(hex_position& h, int moves) {
  h = hex_position{};
  int free_cells[19][2] = {};
  int free_count = 0;
  int score = 0;
  tile_rules::store_coord(h.r1, h.r2, h.r3, h.r4, h.r5, free_cells, free_count);
  tile_rules::generate_hex(h.r1, h.r2, h.r3, h.r4, h.r5, free_cells, free_count);
  int made = 0;
  int refused_in_a_row = 0;
  while (made < moves) {
    hex_position before = h;
    hex_moves[std::rand() % 6](h.r1, h.r2, h.r3, h.r4, h.r5, score);
    if (tile_rules::hex_check(h.r1, h.r2, h.r3, h.r4, h.r5, before.r1, before.r2, before.r3,
                              before.r4, before.r5)) {
      tile_rules::store_coord(h.r1, h.r2, h.r3, h.r4, h.r5, free_cells, free_count);
      tile_rules::generate_hex(h.r1, h.r2, h.r3, h.r4, h.r5, free_cells, free_count);
      ++made;
      refused_in_a_row = 0;
    } else if (++refused_in_a_row == 64) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<square_position> quad_boards(int count, unsigned seed) {
  std::srand(seed);
  std::vector<square_position> positions(static_cast<std::size_t>(count));
  for (square_position& position : positions) {
    while (!play_quad(position, 8 + std::rand() % 53)) {
    }
  }
  return positions;
}

std::vector<hex_position> hex_boards(int count, unsigned seed) {
  std::srand(seed);
  std::vector<hex_position> positions(static_cast<std::size_t>(count));
  for (hex_position& position : positions) {
    while (!play_hex(position, 8 + std::rand() % 73)) {
    }
  }
  return positions;
}

std::vector<square_position> square_boards(int count, unsigned seed) {
  std::srand(seed);
  std::vector<square_position> positions(static_cast<std::size_t>(count));
  for (square_position& position : positions) {
    while (!play_square(position, 16 + std::rand() % 145)) {
    }
  }
  return positions;
}

}  // namespace quon::bench
