#include "bench/mid_game_boards.h"

#include <cstdlib>

#include "programs/classic/square_game.h"
#include "rules/tile_rules.h"
#include "tests/support/library_hex_board.h"

namespace quon::bench {
namespace {

// Plays random moves, drawn by draw(), until `moves` of them changed the board; false when the
// game got stuck first.
template <class Game, class Draw>
bool play_random(Game& game, int moves, Draw draw) {
  int made = 0;
  int refused_in_a_row = 0;
  while (made < moves) {
    if (move_and_spawn(game, draw())) {
      ++made;
      refused_in_a_row = 0;
    } else if (++refused_in_a_row == 64) {
      return false;  // as good as over: no random move has changed it for a long while
    }
  }
  return true;
}

bool play_square(square_position& position, int moves) {
  square_game game;
  set_up_two_tiles(game);
  if (!play_random(game, moves, [] { return square_moves[std::rand() % 4]; })) {
    return false;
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

// The order the moves are drawn in, kept so that every run measures the boards earlier runs did.
constexpr char hex_draw_order[] = {'a', 'd', 'w', 'x', 'e', 'z'};

bool play_hex(hex_board& board, int moves) {
  hex_game game;
  spawn(game);
  if (!play_random(game, moves,
                   [] { return *find_key(hex_moves, hex_draw_order[std::rand() % 6]); })) {
    return false;
  }
  board = game.board;
  return true;
}

// count positions, each from a game that play(position, moves) stopped after fewest to
// fewest + spread - 1 changing moves; a game that got stuck first is played again.
template <class Position>
std::vector<Position> positions(int count, unsigned seed, bool (*play)(Position&, int), int fewest,
                                int spread) {
  std::srand(seed);
  std::vector<Position> played(static_cast<std::size_t>(count));
  for (Position& position : played) {
    while (!play(position, fewest + std::rand() % spread)) {
    }
  }
  return played;
}

}  // namespace

std::vector<square_position> quad_boards(int count, unsigned seed) {
  return positions(count, seed, play_quad, 8, 53);
}

std::vector<hex_board> hex_boards(int count, unsigned seed) {
  return positions(count, seed, play_hex, 8, 73);
}

std::vector<square_position> square_boards(int count, unsigned seed) {
  return positions(count, seed, play_square, 16, 145);
}

}  // namespace quon::bench
