/*
 * Gives each refusal a fixed text equal to its enumerator's name, by a plain switch.
 */
#include "game/actions.h"

namespace quon::game {

std::string_view name_of(refusal why) {
  switch (why) {
    case refusal::none:
      return "none";
    case refusal::unchanged:
      return "unchanged";
    case refusal::nothing_to_undo:
      return "nothing_to_undo";
    case refusal::no_bombs_left:
      return "no_bombs_left";
    case refusal::no_magic_left:
      return "no_magic_left";
    case refusal::off_the_board:
      return "off_the_board";
    case refusal::cell_empty:
      return "cell_empty";
    case refusal::cell_taken:
      return "cell_taken";
    case refusal::value_not_allowed:
      return "value_not_allowed";
    case refusal::not_on_this_board:
      return "not_on_this_board";
    // game_over shares the final return, which also answers for a value outside the enum. Without
    // a default label, compilers can warn when a new enumerator is left out.
    case refusal::game_over:
      break;
  }
  return "game_over";
}

}  // namespace quon::game
