// The 4x4 square board: the library's own moves, spawns, game-over test, power-ups, saved game
// and display, and the engine of engine/engine.h.
#include <array>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <memory>
#include <span>

#include "engine/engine.h"
#include "game/board_entries.h"
#include "game/computer_player.h"
#include "game/square_family.h"
#include "rules/tile_rules.h"

namespace quon::game {
namespace {

using square_family::library_board;

// One direction's move in the library's two halves; the score goes only to merge, so sliding can
// never add to it.
struct library_move {
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

// In the geometry's order of directions.
constexpr library_move library_moves[] = {
    {tile_rules::collapse_l, tile_rules::merge_l},
    {tile_rules::collapse_r, tile_rules::merge_r},
    {tile_rules::collapse_u, tile_rules::merge_u},
    {tile_rules::collapse_d, tile_rules::merge_d},
};

void move(std::span<int> cells, int direction, int& score) {
  // The direction is not checked here and must be 0 to 3; session::act() refuses others before
  // calling.
  const library_move& chosen = library_moves[static_cast<std::size_t>(direction)];
  library_board board(cells);
  chosen.slide(board.b);
  chosen.merge(board.b, score);
  // The library works on its own 4x4 array, so the game's cells change only when the board is put
  // back.
  board.put(cells);
}

bool no_move_left(std::span<const int> cells, int score) {
  library_board board(cells);
  // Nothing is put back: the test runs on the library board and leaves the game's cells as they
  // were.
  return tile_rules::game_over(board.b, score);
}

void bomb(std::span<int> cells, int row, int column) {
  library_board board(cells);
  // The library call wants a bomb count, so it gets a throwaway 1; session::act() has already
  // checked the real count and lowers it after this returns.
  int left = 1;  // the game keeps its own count
  tile_rules::bomb_tile(board.b, row, column, left);
  board.put(cells);
}

void magic(std::span<int> cells, int value, int row, int column) {
  library_board board(cells);
  // Row and column go through as the player counts them, from 1; the cell and the value were
  // checked by session::act().
  tile_rules::magic_func(board.b, value, row, column);
  board.put(cells);
}

#if QUON_FILES_AND_TEXT
void read_saved(std::span<int> cells, int& score) {
  library_board board(cells);
  tile_rules::openfile(board.b, score);
  board.put(cells);
}

void write_saved(std::span<const int> cells, int score) {
  library_board board(cells);
  tile_rules::save(board.b, score);
}

void blank_saved() {
  // The library's call takes a board and a score, so it is given an empty board and 0 rather than
  // the game's own.
  int b[4][4] = {};
  int score = 0;
  tile_rules::delete_savedgame(b, score);
}

constexpr library_file library_saved_file = {"SAVED_GAME.txt", read_saved, write_saved,
                                             blank_saved};

void print(std::span<const int> cells, const plain_status& status) {
  library_board board(cells);
  int score = status.score;
  // The library is told of the first display by a count of 0; every later one passes 1, not a true
  // running count.
  int display_count = status.first ? 0 : 1;
  int bombs_left = status.bombs_left;
  tile_rules::display_board(board.b, score, display_count, bombs_left);
  // The library's display is given the bombs but not the magic, so that count is printed after it.
  square_family::print_magic_left(status.magic_left);
}
#endif

// The engine's answers as the core's choices; the geometry lists the directions in its order.
choice choice_of(const engine::decision& d) {
  choice made;
  made.depth = d.depth;
  made.positions = d.positions;
  // Filled in before the result is looked at, so a caller should read result first and use
  // direction only for a move.
  made.direction = static_cast<int>(d.best);
  switch (d.result) {
    case engine::outcome::move:
      made.result = choice::outcome::move;
      return made;
    case engine::outcome::no_move:
      made.result = choice::outcome::no_move;
      return made;
    case engine::outcome::unrepresentable:
      break;
  }
  made.result = choice::outcome::unreadable;
  // The engine counts rows and columns from 0 and the player from 1: its row 0, column 3 is
  // reported as row 1, column 4. The largest tile it can read is given as 1 << 15, that is 32768.
  made.row = d.row + 1;
  made.column = d.column + 1;
  made.largest_readable = 1 << 15;
  return made;
}

// Keeps one searcher for all its calls. Each call builds a temporary library board, which lives
// until the full expression ends, so the array stays valid throughout the search.
class player final : public board_player {
 public:
  choice decide(std::span<const int> cells, int depth) override {
    return choice_of(searcher_.decide(library_board(cells).b, depth));
  }
  choice decide(std::span<const int> cells) override {
    return choice_of(searcher_.decide(library_board(cells).b));
  }
  choice hint(std::span<const int> cells, std::chrono::milliseconds budget) override {
    return choice_of(searcher_.hint(library_board(cells).b, budget));
  }

 private:
  engine::searcher searcher_;
};

std::unique_ptr<board_player> make_player() { return std::make_unique<player>(); }

}  // namespace

// A new game here makes one spawn of two draws, so both opening tiles come from a single spawn
// number. The saved file and the display go through QUON_TERMINAL_ONLY because what they name is
// defined only under QUON_FILES_AND_TEXT.
const board entries::square_4x4 = {
    .name = "4x4",
    .title = "4x4",
    .called = "the 4x4 board",
    .number = 0,
    .shape = square_family::shape<4>(),
    .first_spawns = 1,
    .first_draws = 2,
    .move = move,
    .spawn = square_family::library_spawn,
    .no_move_left = no_move_left,
    .bombs_per_game = 5,
    .magic_per_game = 1,
    .bomb = bomb,
    .magic = magic,
    .goal_tile = 2048,
    .saved_file = QUON_TERMINAL_ONLY(&library_saved_file),
    .score_log = " highscores.txt ",
    .print = QUON_TERMINAL_ONLY(print),
    .make_player = make_player,
};

}  // namespace quon::game
