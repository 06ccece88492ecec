// Whole games replayed through the rules the way the programs play them, on key sequences from
// the input: in real play every tile stays 0 or a power of two, the score is exactly the sum of
// the tiles made by merges, a move never changes the sum of the tiles, a spawn puts one 2 or 4 on
// a cell that was empty, and the free-cell bookkeeping matches the board.
//
// Input: a seed for the spawns (4 bytes), then one key per byte. A square game (as quon_duel
// plays each board), a hex game and a quadrant game (as quon_4d plays it) all replay the same
// keys from the same seed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/library_moves.h"
#include "fuzz/reference_rules.h"
#include "programs/common/hex_game.h"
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

using quon::fuzz::square_moves;

// quon_duel's move sequence on one player's board, checked against the reference at each step.
void play_square(quon::fuzz::fuzz_input keys) {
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

constexpr void (*quad_moves[4])(int (*)[4], int&) = {tile_rules::left_move, tile_rules::right_move,
                                                     tile_rules::up_move, tile_rules::down_move};

// The quadrant programs' loop: a single tile to start, then move, reset, compare with the board
// as last shown, spawn or not, and ask game_over_4d after every key; at game over a new game
// starts with the keys that are left.
void play_quad(quon::fuzz::fuzz_input keys) {
  square_game game;
  game.board = {};
  game.reset_and_check();
  game.spawn_and_check();
  game.reset_and_check();
  square previous = game.board;
  std::uint32_t merged_total = 0;
  while (!keys.empty()) {
    const int direction = keys.byte() % 4;
    square expected = game.board;
    merged_total += quon::fuzz::move_quad(expected.cells, direction);

    quad_moves[direction](game.board.cells, game.score);
    require(same(game.board, expected), "quadrant move differs from the reference");
    require(game.score == static_cast<int>(merged_total),
            "quadrant score is not the sum of merged tiles");
    require(tile_sum(game.board) == tile_sum(previous),
            "a quadrant move changed the sum of the tiles");

    game.reset_and_check();
    if (tile_rules::check_array(game.board.cells, previous.cells)) {
      require(game.free_count > 0, "a quadrant move that changed the board left no empty cell");
      game.spawn_and_check();
    }
    require_tiles_of_play(game.board);
    previous = game.board;

    const square shown = game.board;
    const int score_shown = game.score;
    const bool over = tile_rules::game_over_4d(game.board.cells, previous.cells, game.score);
    require(same(game.board, shown) && same(previous, shown) && game.score == score_shown,
            "game_over_4d changed the board, its copy or the score");
    bool some_move_changes = false;
    for (int trial = 0; trial < 4; ++trial) {
      square moved = shown;
      quon::fuzz::move_quad(moved.cells, trial);
      some_move_changes = some_move_changes || !same(moved, shown);
    }
    require(over == !some_move_changes, "game_over_4d is not 'no move changes the board'");
    if (over) {
      game = square_game{};
      game.reset_and_check();
      game.spawn_and_check();
      game.reset_and_check();
      previous = game.board;
      merged_total = 0;
    }
  }
}

using quon::fuzz::hex_board;

long long tile_sum(const hex_board& h) {
  long long sum = 0;
  for (int row = 1; row <= 5; ++row) {
    for (int index = 0; index < quon::fuzz::hex_row_length[row - 1]; ++index) {
      sum += h.at(row, index);
    }
  }
  return sum;
}

// The free-list order: rows 1 and 5 interleaved, rows 2 and 4 interleaved, then row 3.
constexpr int hex_list_order[19][2] = {{1, 0}, {5, 0}, {1, 1}, {5, 1}, {1, 2}, {5, 2}, {2, 0},
                                       {4, 0}, {2, 1}, {4, 1}, {2, 2}, {4, 2}, {2, 3}, {4, 3},
                                       {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}};

// store_coord on the board as it is: the free list holds exactly its empty cells, in order.
void list_and_check(quon::hex_game& game) {
  hex_board& b = game.board;
  tile_rules::store_coord(b.r1, b.r2, b.r3, b.r4, b.r5, game.free_cells, game.free_count);
  int expected = 0;
  for (const auto& pair : hex_list_order) {
    if (b.at(pair[0], pair[1]) == 0) {
      require(game.free_cells[expected][0] == pair[0] && game.free_cells[expected][1] == pair[1],
              "store_coord: free list out of order");
      ++expected;
    }
  }
  require(game.free_count == expected, "store_coord: wrong count");
}

// One or two empty cells get a 2 or a 4 (two draws may pick the same cell: then one).
void spawn_and_check(quon::hex_game& game) {
  hex_board& b = game.board;
  const hex_board before = b;
  tile_rules::generate_hex(b.r1, b.r2, b.r3, b.r4, b.r5, game.free_cells, game.free_count);
  int changed = 0;
  for (int row = 1; row <= 5; ++row) {
    for (int index = 0; index < quon::fuzz::hex_row_length[row - 1]; ++index) {
      const int now = b.at(row, index);
      if (now != before.at(row, index)) {
        ++changed;
        require(before.at(row, index) == 0, "hex spawn on a cell that held a tile");
        require(now == 2 || now == 4, "hex spawn of a tile other than 2 or 4");
      }
    }
  }
  require(changed == 1 || changed == 2, "a hex spawn must fill one or two cells");
}

void play_hex(quon::fuzz::fuzz_input keys) {
  // The reference's direction order, which the corpus was made with.
  static constexpr char move_keys[6] = {'a', 'd', 'w', 'x', 'e', 'z'};
  quon::hex_game game;
  list_and_check(game);
  spawn_and_check(game);
  std::uint32_t merged_total = 0;
  while (!keys.empty()) {
    const char key = move_keys[keys.byte() % 6];
    hex_board& b = game.board;
    hex_board& previous = game.previous_board;
    previous = b;
    hex_board expected = b;
    merged_total += quon::fuzz::move_hex(expected, key);

    (*quon::find_key(quon::hex_moves, key))(b, game.score);
    require(b == expected, "hex move differs from the reference");
    require(game.score == static_cast<int>(merged_total),
            "hex score is not the sum of merged tiles");
    require(tile_sum(b) == tile_sum(previous), "a hex move changed the sum of the tiles");

    if (tile_rules::hex_check(b.r1, b.r2, b.r3, b.r4, b.r5, previous.r1, previous.r2, previous.r3,
                              previous.r4, previous.r5)) {
      list_and_check(game);
      require(game.free_count > 0, "a hex move that changed the board left no empty cell");
      spawn_and_check(game);
    } else {
      require(b == previous, "hex_check missed a change");
    }
    for (int row = 1; row <= 5; ++row) {
      for (int index = 0; index < quon::fuzz::hex_row_length[row - 1]; ++index) {
        require(quon::fuzz::tile_of_play(b.at(row, index)),
                "a hex tile that is neither 0 nor a power of two");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Random keys bring a game to its late stages in a few hundred moves; longer inputs would only
  // slow every run down, since each key is checked step by step in three games.
  constexpr std::size_t most_keys = 600;
  quon::fuzz::fuzz_input input(data, size < 4 + most_keys ? size : 4 + most_keys);
  const auto seed = static_cast<unsigned>(input.raw_int());
  // Both games replay the same keys, each from the same seed.
  std::srand(seed);
  play_square(input);
  std::srand(seed);
  play_hex(input);
  std::srand(seed);
  play_quad(input);
  return 0;
}
