// Realistic mid-game positions for measuring the rules: each one is what a game of random moves
// has reached after a random number of moves, drawn from a fixed seed so that every run measures
// the same boards.
#ifndef QUON_BENCH_MID_GAME_BOARDS_H
#define QUON_BENCH_MID_GAME_BOARDS_H

#include <vector>

#include "tests/support/library_hex_board.h"

namespace quon::bench {

struct square_position {
  int cells[4][4];
};

// count square-board positions, each a game played with the square moves, reset and generate_tile
// as quon_duel plays them, stopped after 16 to 160 moves that changed the board and before it was
// over.
std::vector<square_position> square_boards(int count, unsigned seed);

// count quadrant-board positions, each a game played as quon_4d plays it, stopped after 8 to 60
// moves that changed the board and while game_over_4d still answers false.
std::vector<square_position> quad_boards(int count, unsigned seed);

// count hex-board positions, each a game of random hex moves with store_coord and generate_hex
// after every move that changed the board, stopped after 8 to 80 such moves and before it was
// over.
std::vector<hex_board> hex_boards(int count, unsigned seed);

}  // namespace quon::bench

#endif  // QUON_BENCH_MID_GAME_BOARDS_H
