#include "programs/solo/solo_state.h"

#include <algorithm>
#include <array>
#include <iostream>

#include "programs/common/saved_game_check.h"
#include "programs/solo/engine_player.h"
#include "programs/solo/power_ups.h"
#include "programs/solo/score_record.h"

namespace quon::solo {
namespace {

using one_player::outcome;

constexpr std::array<int, 4> square_rows = {4, 4, 4, 4};
constexpr std::array<int, 4> square_shifts = {0, 0, 0, 0};

outcome move(solo_state& state, const square_move& chosen) {
  const int score_before = state.game.score;
  if (!move_and_spawn(state.game, chosen)) {
    state.last_gain = 0;
    state.message = say::invalid_move;
    return outcome::play_on;
  }
  state.last_gain = state.game.score - score_before;
  remember_position(state, state.game.previous_board, score_before);
  return outcome::changed;
}

outcome undo(solo_state& state) {
  state.message = state.undo_steps.undo([&state](solo_position& last) {
    tile_rules::undo_board(state.game.board, last.board);
    state.game.score = last.score;
    state.bombs_left = last.bombs_left;
    state.magic_left = last.magic_left;
  });
  state.last_gain = 0;
  return outcome::play_on;
}

// The byte of the move key an arrow stands for, or the key's own byte.
int key_code(const console::key_press& key) {
  switch (key.direction) {
    case console::arrow::up:
      return 'w';
    case console::arrow::down:
      return 's';
    case console::arrow::right:
      return 'd';
    case console::arrow::left:
      return 'a';
    case console::arrow::none:
      break;
  }
  return key.code;
}

}  // namespace

bool solo_state::read_saved_game(position& stored) {
  for (auto& row : stored.board) {
    std::ranges::fill(row, unread);
  }
  stored.score = unread;
  tile_rules::openfile(stored.board, stored.score);
  const tile_rules::board& b = stored.board;
  return holds_a_game({b[0], b[1], b[2], b[3]}, stored.score);
}

one_player::screen_view solo_state::view() {
  best = std::max(best.value_or(game.score), game.score);
  one_player::screen_view shown{say::title, {square_rows, square_shifts}, {}, {}};
  // Cell by cell into reserved room: GCC 12 at -O3 misreads a range insert here as an overflow.
  shown.cells.reserve(16);
  for (const auto& row : game.board) {
    for (const int cell : row) {
      shown.cells.push_back(cell);
    }
  }
  shown.status = {
      "Score        " + std::to_string(game.score),
      "Best         " + std::to_string(*best),
      "Last move    " + (last_gain > 0 ? '+' + std::to_string(last_gain) : std::string("-")),
      "",
      "Bombs left   " + std::to_string(bombs_left),
      "Magic left   " + std::to_string(magic_left),
  };
  return shown;
}

outcome solo_state::act_on(const console::key_press& key) {
  const int code = key_code(key);
  if (const square_move* chosen = find_key(square_moves, code)) {
    return move(*this, *chosen);
  }
  last_gain = 0;
  switch (code) {
    case 'u':
      return undo(*this);
    case 'b':
      return bomb(*this);
    case 'm':
      return magic(*this);
    case 'v':
      message = one_player::save_checked(*this);
      return outcome::play_on;
    case 'h':
      return record(*this);
    case '?':
      return hint(*this);
    case 'x':
      return outcome::quit;
    default:
      message = say::invalid_input;
      return outcome::play_on;
  }
}

void remember_position(solo_state& state, tile_rules::board& board, int score) {
  solo_position before{{}, score, state.bombs_left, state.magic_left};
  tile_rules::copy_board(board, before.board);
  state.undo_steps.remember(before);
}

bool read_line(std::string_view prompt, std::string& line) {
  std::cout << prompt;
  return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace quon::solo
