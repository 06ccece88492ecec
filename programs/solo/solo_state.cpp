/*
 * Turns key presses into actions on the game and shows the board, either printed as text or as a
 * view for the drawn screen. A press is tried as a direction first; only when it is none does the
 * letter switch in act_on run. Each path there hands back an outcome, and the paths that only
 * leave a message return play_on.
 */
#include "programs/solo/solo_state.h"

#include <iostream>

#include "game/board_rules.h"
#include "programs/common/engine_player.h"
#include "programs/solo/power_ups.h"
#include "programs/solo/score_record.h"
#include "rules/tile_rules.h"

namespace quon::solo {
namespace {

using one_player::outcome;

}  // namespace

int direction_of(const console::key_press& key) {
  namespace d = game::square_direction;
  switch (key.direction) {
    case console::arrow::up:
      return d::up;
    case console::arrow::down:
      return d::down;
    case console::arrow::right:
      return d::right;
    case console::arrow::left:
      return d::left;
    case console::arrow::none:
      break;
  }
  // Reached only by a press without an arrow.
  return game::square_geometry().direction_of_key(key.code);
}

void solo_state::draw_board() {
  // The library's display takes the board and the counts as its own variables.
  game::detail::square_board board(game.cells());
  int score = game.score();
  int bombs_left = game.bombs_left();
  tile_rules::display_board(board.b, score, display_count, bombs_left);
  // display_board prints its welcome only while this is 0, so later drawings of the same state go
  // without it.
  display_count = 1;
}

one_player::screen_view solo_state::view() const {
  return board_face::view(say::title, {
                                          "",
                                          "Bombs left   " + std::to_string(game.bombs_left()),
                                          "Magic left   " + std::to_string(game.magic_left()),
                                      });
}

outcome solo_state::act_on(const console::key_press& key) {
  if (const int direction = direction_of(key); direction >= 0) {
    return move(direction);
  }
  // Moves have returned by now; clearing the gain keeps an earlier move's points from standing
  // beside an undo, a bomb or a mistyped key.
  last_gain = 0;
  switch (key.code) {
    case 'u':
      return undo();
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

bool read_line(std::string_view prompt, std::string& line) {
  std::cout << prompt;
  // A last line without a line break still counts: at the end of input getline fails only when it
  // has read no character.
  return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace quon::solo
