#include "programs/hex/hex_game.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "programs/common/hex_game.h"
#include "programs/common/key_table.h"
#include "programs/common/one_player.h"
#include "programs/common/saved_game_check.h"
#include "programs/console/key_read.h"
#include "rules/tile_rules.h"

namespace quon {
namespace {

using one_player::outcome;

constexpr key_help keys[] = {
    {"a", "move left"},          {"d", "move right"},
    {"w", "move up-left"},       {"e", "move up-right"},
    {"z", "move down-left"},     {"x", "move down-right"},
    {"u", "undo the last move"}, {"v", "save the game in \"SAVED GAMEH.txt\""},
    {"q", "quit at once"},
};

// Everything the game says, in one place: its own words and those of every one-player game.
namespace say {
using namespace one_player::say;
// Each move key stands where its direction points from the middle of a hexagon.
constexpr std::string_view keys =
    "Keys:   w   e\n"
    "      a       d    u undo, v save, q quit\n"
    "        z   x";
}  // namespace say

// The rows print_hex leaves empty under the score line.
constexpr int empty_lines_under_board = 3;

std::array<std::span<int>, 5> rows_of(hex_board& b) { return {b.r1, b.r2, b.r3, b.r4, b.r5}; }

// What undo brings back.
struct hex_position {
  hex_board board;
  int score = 0;
};

// Reads the saved game into board and score; true when the file holds a whole game.
bool read_hex_game(hex_board& board, int& score) {
  for (const std::span<int> row : rows_of(board)) {
    std::ranges::fill(row, unread);
  }
  score = unread;
  tile_rules::openh(board.r1, board.r2, board.r3, board.r4, board.r5, score);
  return holds_a_game({board.r1, board.r2, board.r3, board.r4, board.r5}, score);
}

// The hexagon as the one-player loop drives it.
struct hex_state {
  static constexpr const char* saved_game_file = "SAVED GAMEH.txt";
  static constexpr std::string_view keys = say::keys;
  using position = hex_position;

  hex_game game;
  one_player::undo_stack<position> undo_steps;
  std::string message;

  static bool read_saved_game(position& stored) {
    return read_hex_game(stored.board, stored.score);
  }
  void write_saved_game() {
    hex_board& b = game.board;
    tile_rules::saveh(b.r1, b.r2, b.r3, b.r4, b.r5, game.score);
  }
  bool is_current(position& stored) {
    return !hex_boards_differ(stored.board, game.board) && stored.score == game.score;
  }
  void resume(position& stored) {
    copy_hex_board(stored.board, game.board);
    game.score = stored.score;
  }
  void blank_saved_game() {
    hex_board& b = game.board;
    tile_rules::deleteh(b.r1, b.r2, b.r3, b.r4, b.r5, game.score);
  }
  // An empty hexagon and two spawns, the free list rebuilt for the second.
  void start_new() {
    game.board = {};
    game.score = 0;
    spawn(game);
    spawn(game);
  }
  // The test reads nothing from the copy of the board it is handed, so the board itself serves.
  bool over() {
    hex_board& b = game.board;
    return tile_rules::game_overh(b.r1, b.r2, b.r3, b.r4, b.r5, game.score, b.r1, b.r2, b.r3, b.r4,
                                  b.r5);
  }
  int score() const { return game.score; }
  void draw_board() {
    hex_board& b = game.board;
    tile_rules::print_hex(b.r1, b.r2, b.r3, b.r4, b.r5, game.score);
    // At a terminal what follows is written over the empty lines under the score, so that the
    // board, the message and the key map fit a screen of 24 lines.
    if (console::output_is_terminal()) {
      console::cursor_up(empty_lines_under_board);
    }
  }
  // The score is on the board's last line; nothing else is counted.
  void draw_status() const {}
  outcome act_on(const console::key_press& key);
};

outcome move(hex_state& state, const hex_move& apply) {
  const int score_before = state.game.score;
  if (!move_and_spawn(state.game, apply)) {
    state.message = say::invalid_move;
    return outcome::play_on;
  }
  state.undo_steps.remember({state.game.previous_board, score_before});
  return outcome::changed;
}

outcome undo(hex_state& state) {
  state.message = state.undo_steps.undo([&state](hex_position& last) {
    copy_hex_board(last.board, state.game.board);
    state.game.score = last.score;
  });
  return outcome::play_on;
}

outcome hex_state::act_on(const console::key_press& key) {
  if (const hex_move* chosen = find_key(hex_moves, key.code)) {
    return move(*this, *chosen);
  }
  switch (key.code) {
    case 'u':
      return undo(*this);
    case 'v':
      message = one_player::save_checked(*this);
      return outcome::play_on;
    case 'q':
      return outcome::quit;
    default:
      message = say::invalid_input;
      return outcome::play_on;
  }
}

}  // namespace

const program_description hex_program = {
    "quon_hex",
    "One player slides numbered tiles on a hexagon of 19 cells in six directions; equal tiles "
    "merge.",
    keys};

int play_hex(const one_player::settings& settings) {
  hex_state state;
  one_player::play(state, settings);
  return 0;
}

}  // namespace quon
