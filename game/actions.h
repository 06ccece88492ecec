// What a player does to a one-player game and what comes of it, in one vocabulary for every board
// and every face. A face turns keys (or clicks) into actions and the results into its own words;
// it decides no rule.
#ifndef QUON_GAME_ACTIONS_H
#define QUON_GAME_ACTIONS_H

#include <array>
#include <cstdint>
#include <string_view>

namespace quon::game {

// The most cells a board has (the 8x8 square's 64); every per-cell array is this long.
inline constexpr int max_cells = 64;

// Why an action changed nothing. One set for every board and both faces.
enum class refusal : std::uint8_t {
  none,               // the action was carried out
  unchanged,          // a move that changes nothing
  nothing_to_undo,    // back at the start of the game, or where a resumed game was resumed
  no_bombs_left,      //
  no_magic_left,      //
  off_the_board,      // a row or column outside the board (they count from 1)
  cell_empty,         // a bomb aimed at an empty cell
  cell_taken,         // magic aimed at a cell that holds a tile
  value_not_allowed,  // magic's value is not a power of two from 2 to the largest tile
  not_on_this_board,  // a power-up, or a direction, the board has not
  game_over,          // a move, bomb or magic after the game ended
};

// Every refusal, in the enum's order (for tables and tests).
inline constexpr refusal all_refusals[] = {
    refusal::none,
    refusal::unchanged,
    refusal::nothing_to_undo,
    refusal::no_bombs_left,
    refusal::no_magic_left,
    refusal::off_the_board,
    refusal::cell_empty,
    refusal::cell_taken,
    refusal::value_not_allowed,
    refusal::not_on_this_board,
    refusal::game_over,
};

// A stable lower_snake_case name per reason ("off_the_board"), for the page's binding and logs;
// never shown to a player as it is.
std::string_view name_of(refusal why);

enum class action_kind : std::uint8_t { move, undo, bomb, magic };

// What a player did. direction indexes the board's geometry().directions; row and column are
// 1-based for bomb and magic; value is magic's tile.
struct action {
  action_kind kind = action_kind::move;
  int direction = 0;
  int value = 0;
  int row = 0;
  int column = 0;

  static constexpr action move(int direction) { return {action_kind::move, direction, 0, 0, 0}; }
  static constexpr action undo() { return {action_kind::undo, 0, 0, 0, 0}; }
  static constexpr action bomb(int row, int column) {
    return {action_kind::bomb, 0, 0, row, column};
  }
  static constexpr action magic(int value, int row, int column) {
    return {action_kind::magic, 0, value, row, column};
  }

  friend constexpr bool operator==(const action&, const action&) = default;
};

// Where the tiles of the new board came from, per cell of the board in the geometry's order.
// Filled for a move that changed the board; after any other action every source is -1 and no
// flag is set.
struct trace {
  // The cell the tile now here stood on before the move: for a merge the farther of the two
  // tiles from the front, the one that travelled; -1 for an empty cell or a spawned tile.
  std::array<std::int8_t, max_cells> source{};
  // True where two tiles merged into this one.
  std::array<bool, max_cells> merged{};
  // True where a spawn after the move put a new tile.
  std::array<bool, max_cells> spawned{};
};

struct action_result {
  refusal why = refusal::none;  // none when the action was carried out
  bool changed = false;         // the board, the score or a count changed
  int gain = 0;                 // points the action scored (merges of a move; 0 otherwise)
  bool over = false;            // no move is left after the action, whatever the action was
  bool goal = false;            // the move made the board's goal tile, for the first time this game
  struct trace trace;

  bool refused() const { return why != refusal::none; }
};

}  // namespace quon::game

#endif  // QUON_GAME_ACTIONS_H
