// Whole games replayed through the rules the way the programs play them, on key sequences from
// the input: in real play every tile stays 0 or a power of two, the score is exactly the sum of
// the tiles made by merges, a move never changes the sum of the tiles, a spawn puts one 2 or 4 on
// a cell that was empty, and the free-cell bookkeeping matches the board.
//
// Input: a seed for the spawns (4 bytes), then one key per byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_rules.h"
#include "rules/tile_rules.h"

namespace {

using quon::fuzz::require;

struct square {
  int cells[4][4];
};

bool same(const square& a, const square& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

long long tile_sum(const square& s) {
  long long sum = 0;
  for (const auto& row : s.cells) {
    for (const int cell : row) {
      sum += cell;
    }
  }
  return sum;
}

void require_tiles_of_play(const square& s) {
  for (const auto& row : s.cells) {
    for (const int cell : row) {
      require(quon::fuzz::tile_of_play(cell), "a tile that is neither 0 nor a power of two");
    }
  }
}

// The square game's bookkeeping: free cells, their list and count as reset leaves them.
struct square_game {
  square board{};
  int free_count = 0;
  bool mask[4][4] = {};
  int free_cells[16][2] = {};
  int score = 0;

  void reset_and_check() {
    tile_rules::reset(&free_count, mask, board.cells, free_cells);
    int expected = 0;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        const bool empty = board.cells[row][column] == 0;
        require(mask[row][column] == !empty, "reset: mask does not match the board");
        if (empty) {
          require(free_cells[expected][0] == row && free_cells[expected][1] == column,
                  "reset: free list out of row-major order");
          ++expected;
        }
      }
    }
    require(free_count == expected, "reset: wrong free-cell count");
    for (int k = expected; k < 16; ++k) {
      require(free_cells[k][0] == -1 && free_cells[k][1] == -1, "reset: unused pair not (-1, -1)");
    }
  }

  // generate_tile on the current list: exactly one empty cell becomes a 2 or a 4.
  void spawn_and_check() {
    const square before = board;
    tile_rules::generate_tile(free_count, mask, board.cells, free_cells);
    int changed = 0;
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        if (board.cells[row][column] != before.cells[row][column]) {
          ++changed;
          require(before.cells[row][column] == 0, "spawn on a cell that held a tile");
          require(board.cells[row][column] == 2 || board.cells[row][column] == 4,
                  "spawned a tile other than 2 or 4");
          require(mask[row][column], "spawned cell not marked in the mask");
        }
      }
    }
    require(changed == 1, "a spawn must fill exactly one cell");
  }

  void start() {
    board = {};
    score = 0;
    reset_and_check();
    spawn_and_check();
    reset_and_check();
    spawn_and_check();
  }
};

struct square_move {
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

constexpr square_move square_moves[4] = {{tile_rules::collapse_l, tile_rules::merge_l},
                                         {tile_rules::collapse_r, tile_rules::merge_r},
                                         {tile_rules::collapse_u, tile_rules::merge_u},
                                         {tile_rules::collapse_d, tile_rules::merge_d}};

// quon_duel's move sequence on one player's board, checked against the reference at each step.
void play_square(quon::fuzz::fuzz_input& keys) {
  square_game game;
  game.start();
  std::uint32_t merged_total = 0;
  while (!keys.empty()) {
    const int direction = keys.byte() % 4;
    square previous = game.board;
    square expected = game.board;
    merged_total += quon::fuzz::move_square(expected.cells, direction);

    square_moves[direction].slide(game.board.cells);
    square_moves[direction].merge(game.board.cells, game.score);
    require(same(game.board, expected), "square move differs from the reference");
    require(game.score == static_cast<int>(merged_total), "score is not the sum of merged tiles");
    require(tile_sum(game.board) == tile_sum(previous), "a move changed the sum of the tiles");

    game.reset_and_check();
    if (tile_rules::check_array(game.board.cells, previous.cells)) {
      require(game.free_count > 0, "a move that changed the board left no empty cell");
      game.spawn_and_check();
    } else {
      require(same(game.board, previous), "check_array missed a change");
    }
    require_tiles_of_play(game.board);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::fuzz_input input(data, size);
  const auto seed = static_cast<unsigned>(input.raw_int());
  std::srand(seed);
  play_square(input);
  return 0;
}
