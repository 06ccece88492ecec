// Whole games replayed through the rules the way the programs play them, on key sequences from
// the input: in real play every tile stays 0 or a power of two, the score is exactly the sum of
// the tiles made by merges, a move never changes the sum of the tiles, a spawn puts one 2 or 4 on
// a cell that was empty, and the free-cell bookkeeping matches the board.
//
// Input: a seed for the spawns (4 bytes), then one key per byte. A square game (as quon_duel
// plays each board), the game core's square and hexagon games (as quon and quon_hex play them,
// with undo and power-ups) and a quadrant game (as quon_4d plays it) all replay the same keys
// from the same seed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/library_moves.h"
#include "fuzz/reference_rules.h"
#include "game/record.h"
#include "game/replay.h"
#include "game/session.h"
#include "programs/classic/square_game.h"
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

// The square board as a value, for the snapshots the checks compare.
square cells_of(const tile_rules::board& b) {
  square s{};
  std::memcpy(s.cells, b, sizeof s.cells);
  return s;
}

// reset on the programs' square game state, checked: the free cells, their list and count match
// the board.
void reset_and_check(quon::square_game& game) {
  tile_rules::reset(&game.free_count, game.mask, game.board, game.free_cells);
  int expected = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const bool empty = game.board[row][column] == 0;
      require(game.mask[row][column] == !empty, "reset: mask does not match the board");
      if (empty) {
        require(game.free_cells[expected][0] == row && game.free_cells[expected][1] == column,
                "reset: free list out of row-major order");
        ++expected;
      }
    }
  }
  require(game.free_count == expected, "reset: wrong free-cell count");
  for (int k = expected; k < 16; ++k) {
    require(game.free_cells[k][0] == -1 && game.free_cells[k][1] == -1,
            "reset: unused pair not (-1, -1)");
  }
}

// generate_tile on the current list: exactly one empty cell becomes a 2 or a 4.
void spawn_and_check(quon::square_game& game) {
  const square before = cells_of(game.board);
  tile_rules::generate_tile(game.free_count, game.mask, game.board, game.free_cells);
  int changed = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (game.board[row][column] != before.cells[row][column]) {
        ++changed;
        require(before.cells[row][column] == 0, "spawn on a cell that held a tile");
        require(game.board[row][column] == 2 || game.board[row][column] == 4,
                "spawned a tile other than 2 or 4");
        require(game.mask[row][column], "spawned cell not marked in the mask");
      }
    }
  }
  require(changed == 1, "a spawn must fill exactly one cell");
}

// An empty board and score, then one checked spawn: as many spawns as the game starts with.
void start_with_tiles(quon::square_game& game, int tiles) {
  game = quon::square_game{};
  for (int k = 0; k < tiles; ++k) {
    reset_and_check(game);
    spawn_and_check(game);
  }
  reset_and_check(game);
}

using quon::fuzz::square_moves;

// quon_duel's move sequence on one player's board, checked against the reference at each step.
void play_square(quon::fuzz::fuzz_input keys) {
  quon::square_game game;
  start_with_tiles(game, 2);
  std::uint32_t merged_total = 0;
  while (!keys.empty()) {
    const int direction = keys.byte() % 4;
    square previous = cells_of(game.board);
    square expected = previous;
    merged_total += quon::fuzz::move_square(expected.cells, direction);

    square_moves[direction].slide(game.board);
    square_moves[direction].merge(game.board, game.score);
    require(same(cells_of(game.board), expected), "square move differs from the reference");
    require(game.score == static_cast<int>(merged_total), "score is not the sum of merged tiles");
    require(tile_sum(cells_of(game.board)) == tile_sum(previous),
            "a move changed the sum of the tiles");

    reset_and_check(game);
    if (tile_rules::check_array(game.board, previous.cells)) {
      require(game.free_count > 0, "a move that changed the board left no empty cell");
      spawn_and_check(game);
    } else {
      require(same(cells_of(game.board), previous), "check_array missed a change");
    }
    require_tiles_of_play(cells_of(game.board));
  }
}

constexpr void (*quad_moves[4])(int (*)[4], int&) = {tile_rules::left_move, tile_rules::right_move,
                                                     tile_rules::up_move, tile_rules::down_move};

// The quadrant programs' loop: a single tile to start, then move, reset, compare with the board
// as last shown, spawn or not, and ask game_over_4d after every key; at game over a new game
// starts with the keys that are left.
void play_quad(quon::fuzz::fuzz_input keys) {
  quon::square_game game;
  start_with_tiles(game, 1);
  square previous = cells_of(game.board);
  std::uint32_t merged_total = 0;
  while (!keys.empty()) {
    const int direction = keys.byte() % 4;
    square expected = cells_of(game.board);
    merged_total += quon::fuzz::move_quad(expected.cells, direction);

    quad_moves[direction](game.board, game.score);
    require(same(cells_of(game.board), expected), "quadrant move differs from the reference");
    require(game.score == static_cast<int>(merged_total),
            "quadrant score is not the sum of merged tiles");
    require(tile_sum(cells_of(game.board)) == tile_sum(previous),
            "a quadrant move changed the sum of the tiles");

    reset_and_check(game);
    if (tile_rules::check_array(game.board, previous.cells)) {
      require(game.free_count > 0, "a quadrant move that changed the board left no empty cell");
      spawn_and_check(game);
    }
    require_tiles_of_play(cells_of(game.board));
    previous = cells_of(game.board);

    const square shown = previous;
    const int score_shown = game.score;
    const bool over = tile_rules::game_over_4d(game.board, previous.cells, game.score);
    require(same(cells_of(game.board), shown) && same(previous, shown) && game.score == score_shown,
            "game_over_4d changed the board, its copy or the score");
    bool some_move_changes = false;
    for (int trial = 0; trial < 4; ++trial) {
      square moved = shown;
      quon::fuzz::move_quad(moved.cells, trial);
      some_move_changes = some_move_changes || !same(moved, shown);
    }
    require(over == !some_move_changes, "game_over_4d is not 'no move changes the board'");
    if (over) {
      start_with_tiles(game, 1);
      previous = cells_of(game.board);
      merged_total = 0;
    }
  }
}

// The game core's session on either board, as quon and quon_hex play it: every carried-out move
// is the reference's move plus one spawn (square) or one or two (hexagon) on cells the move left
// empty; a refused action changes nothing; undo brings back the position before; magic and bombs
// keep their counts; game over is "no move changes the board"; and the game's record plays back
// to the same position from both of its encodings.
quon::game::position reference_move(const quon::game::position& before, int direction,
                                    std::uint32_t& gain) {
  quon::game::position moved = before;
  if (before.on == &quon::game::first_board()) {
    int b[4][4];
    for (std::size_t k = 0; k < 16; ++k) {
      b[k / 4][k % 4] = before.cells[k];
    }
    gain = quon::fuzz::move_square(b, direction);
    for (std::size_t k = 0; k < 16; ++k) {
      moved.cells[k] = b[k / 4][k % 4];
    }
    return moved;
  }
  quon::fuzz::hex_board h;
  std::size_t k = 0;
  for (int row = 1; row <= 5; ++row) {
    for (int index = 0; index < quon::fuzz::hex_row_length[row - 1]; ++index) {
      h.at(row, index) = before.cells[k++];
    }
  }
  gain =
      quon::fuzz::move_hex(h, before.on->shape.directions[static_cast<std::size_t>(direction)].key);
  k = 0;
  for (int row = 1; row <= 5; ++row) {
    for (int index = 0; index < quon::fuzz::hex_row_length[row - 1]; ++index) {
      moved.cells[k++] = h.at(row, index);
    }
  }
  return moved;
}

bool no_move_changes(const quon::game::position& p) {
  for (int d = 0; d < p.on->shape.direction_count(); ++d) {
    std::uint32_t gain = 0;
    if (reference_move(p, d, gain) != p) {
      return false;
    }
  }
  return true;
}

void play_core(const quon::game::board& on, std::uint32_t seed, quon::fuzz::fuzz_input keys) {
  using quon::game::action;
  quon::game::session game(on, quon::game::spawn_source::per_spawn, seed);
  game.start();
  const bool square = &on == &quon::game::first_board();
  const int directions = game.shape().direction_count();
  std::vector<quon::game::position> history;
  while (!keys.empty()) {
    const quon::game::position before = game.current();
    const int key = keys.byte();
    const int choice = key % 8;
    if (choice < 6) {
      const int direction = choice % directions;
      std::uint32_t gain = 0;
      const quon::game::position expected = reference_move(before, direction, gain);
      const quon::game::action_result result = game.act(action::move(direction));
      if (expected == before) {
        require(!result.changed && game.current() == before, "a move that changes nothing did");
        continue;
      }
      require(result.changed && result.over == game.over(), "a move that changes was refused");
      require(result.gain == static_cast<int>(gain), "the gain is not the merged tiles' sum");
      require(game.score() == before.score + static_cast<int>(gain), "score and gain disagree");
      int spawned = 0;
      for (std::size_t k = 0; k < game.cells().size(); ++k) {
        if (result.trace.spawned[k]) {
          ++spawned;
          require(expected.cells[k] == 0 && (game.cells()[k] == 2 || game.cells()[k] == 4),
                  "a spawn off an empty cell, or not a 2 or a 4");
        } else {
          require(game.cells()[k] == expected.cells[k], "the core's move is not the reference's");
        }
      }
      require(square ? spawned == 1 : spawned == 1 || spawned == 2, "wrong number of spawns");
      history.push_back(before);
    } else if (choice == 6) {
      const quon::game::action_result result = game.act(action::undo());
      require(result.changed == !history.empty(), "undo disagrees with the steps taken");
      if (!history.empty()) {
        require(game.current() == history.back(), "undo did not bring back the position before");
        history.pop_back();
      }
    } else if (!keys.empty()) {
      const int where = keys.byte();
      const int row = where % 6;  // 0 and 5 are off the board
      const int column = where / 6 % 6;
      const bool magic = where >= 128;
      const int value = 1 << (where % 5);
      const quon::game::action_result result =
          game.act(magic ? action::magic(value, row, column) : action::bomb(row, column));
      if (result.changed) {
        require(square && row >= 1 && row <= 4 && column >= 1 && column <= 4,
                "a power-up off the board or on the hexagon");
        require(magic ? game.magic_left() == before.magic_left - 1
                      : game.bombs_left() == before.bombs_left - 1,
                "a power-up's count did not go down by one");
        history.push_back(before);
      } else {
        require(game.current() == before, "a refused power-up changed the game");
      }
    }
    require(game.over() == no_move_changes(game.current()), "game over is not 'no move changes'");
    for (const int cell : game.cells()) {
      require(quon::fuzz::tile_of_play(cell), "a tile that is neither 0 nor a power of two");
    }
  }
  const quon::game::record made = game.to_record();
  for (const std::optional<quon::game::record>& decoded :
       {quon::game::decode_ints(quon::game::encode_ints(made)),
        quon::game::decode_line(quon::game::encode_line(made))}) {
    if (!decoded) {
      require(false, "a record that does not decode");
      continue;
    }
    const std::optional<quon::game::session> again = quon::game::replay(*decoded);
    require(again.has_value() && again->current() == game.current(),
            "a record that does not play back to its game");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Random keys bring a game to its late stages in a few hundred moves; longer inputs would only
  // slow every run down, since each key is checked step by step in three games.
  constexpr std::size_t most_keys = 600;
  quon::fuzz::fuzz_input input(data, size < 4 + most_keys ? size : 4 + most_keys);
  const auto seed = static_cast<unsigned>(input.raw_int());
  // Every game replays the same keys, each from the same seed.
  std::srand(seed);
  play_square(input);
  play_core(quon::game::first_board(), seed, input);
  play_core(*quon::game::board_named("hexagon"), seed, input);
  std::srand(seed);
  play_quad(input);
  return 0;
}
