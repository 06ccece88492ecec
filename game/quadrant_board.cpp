// The quadrant board: the 4x4 grid played as four 2x2 quadrants that all move at once, with the
// library's own moves (left_move ... down_move), game-over test and display, the square board's
// spawn (a new game starts with one tile), and the grid engine's player.
#include <cstddef>
#include <memory>
#include <span>

#include "engine/grid_engine.h"
#include "game/board_entries.h"
#include "game/grid_player.h"
#include "game/square_family.h"
#include "rules/tile_rules.h"

namespace quon::game {
namespace {

using square_family::library_board;

using library_move = void (*)(int (*)[4], int&);
// In the geometry's order of directions.
constexpr library_move library_moves[] = {tile_rules::left_move, tile_rules::right_move,
                                          tile_rules::up_move, tile_rules::down_move};

void move(std::span<int> cells, int direction, int& score) {
  library_board board(cells);
  library_moves[static_cast<std::size_t>(direction)](board.b, score);
  board.put(cells);
}

bool no_move_left(std::span<const int> cells, int score) {
  library_board board(cells);
  int second[4][4];
  return tile_rules::game_over_4d(board.b, second, score);
}

#if QUON_FILES_AND_TEXT
// The library's quadrant display.
void print(std::span<const int> cells, const plain_status& status) {
  library_board board(cells);
  int score = status.score;
  tile_rules::display_4d_board(board.b, score);
}
#endif

std::unique_ptr<board_player> make_player() {
  return grid_player::make(engine::grid::board::quadrant);
}

}  // namespace

const board entries::quadrant = {
    .name = "quadrant",
    .title = "QUADRANT",
    .called = "the quadrant board",
    .number = 2,
    .shape = square_family::shape<4>(2),
    .first_spawns = 1,
    .first_draws = 1,
    .move = move,
    .spawn = square_family::library_spawn,
    .no_move_left = no_move_left,
    .bombs_per_game = 0,
    .magic_per_game = 0,
    .bomb = nullptr,
    .magic = nullptr,
    .goal_tile = 32,
    .saved_file = nullptr,
    .score_log = nullptr,
    .print = QUON_TERMINAL_ONLY(print),
    .make_player = make_player,
};

}  // namespace quon::game
