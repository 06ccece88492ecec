// The family of boards, each one entry of facts and functions: its geometry, its moves, its
// spawns, its game-over test, its power-ups, its goal, the library's saved-game file and text
// display where the library has them, and its computer player. The rest of the core and every
// face reach a board only through its entry, so a new board is one new entry and its rules.
#ifndef QUON_GAME_BOARD_H
#define QUON_GAME_BOARD_H

#include <memory>
#include <span>
#include <string_view>

#include "game/geometry.h"

namespace quon::game {

class board_player;

// What the text display shows beside the cells.
struct plain_status {
  int score = 0;
  int bombs_left = 0;
  int magic_left = 0;
  bool first = false;  // the first board of the run: the title banner goes above it
};

// A saved-game file of the library's: read and written by its own calls, in the working folder.
struct library_file {
  const char* name;
  // Reads the cells (the geometry's order) and the score; a value it could not read is left as
  // it was.
  void (*read)(std::span<int> cells, int& score);
  void (*write)(std::span<const int> cells, int score);
  // Writes the library's "no game" form, never offered again.
  void (*blank)();
};

struct board {
  // A stable name for options, the page's address and storage: "4x4", "hexagon".
  std::string_view name;
  // The board as a screen's title names it ("QUON  4x4"), and as a sentence does ("the 4x4
  // board").
  std::string_view title;
  std::string_view called;
  // What a record stores for the board; never given to another.
  int number;
  geometry shape;

  // A new game: first_spawns spawns on the empty board, each of first_draws tiles drawn one after
  // the other (with the continuous source the same thing; a per_spawn game seeds each spawn).
  int first_spawns;
  int first_draws;
  // The move in a direction of the shape (slide then merge), adding merged values to score.
  void (*move)(std::span<int> cells, int direction, int& score);
  // One spawn after a move that changed the board: one tile, or as the board has it more, on
  // empty cells, drawn from std::rand.
  void (*spawn)(std::span<int> cells);
  // True when no move changes the board.
  bool (*no_move_left)(std::span<const int> cells, int score);

  // Power-ups at the start of a game; their calls take rows and columns from 1 and are null
  // where the board has none.
  int bombs_per_game;
  int magic_per_game;
  void (*bomb)(std::span<int> cells, int row, int column);
  void (*magic)(std::span<int> cells, int value, int row, int column);

  // The tile that wins a game: about one careful game in three reaches it.
  int goal_tile;

  // The library's saved-game file for this board, or null.
  const library_file* saved_file;
  // The library's high-score log that the board's scores are recorded in, or null.
  const char* score_log;
  // Writes the board and status as plain text to standard output (the library's display where
  // it has one).
  void (*print)(std::span<const int> cells, const plain_status& status);
  // The board's computer player.
  std::unique_ptr<board_player> (*make_player)();
};

// Every board, in the order a face lists them.
std::span<const board* const> boards();
// The board of that name, or null.
const board* board_named(std::string_view name);
// The board a record numbers so, or null.
const board* board_numbered(int number);
// The board a player gets without asking: the 4x4 square.
const board& first_board();

}  // namespace quon::game

#endif  // QUON_GAME_BOARD_H
