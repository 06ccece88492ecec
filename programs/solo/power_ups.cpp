#include "programs/solo/power_ups.h"

#include <span>
#include <string>
#include <string_view>

#include "programs/solo/whole_numbers.h"

namespace quon::solo {
namespace {

using game::refusal;
using one_player::outcome;

// What quon says for each refusal of a bomb or magic aimed at a cell.
std::string refused_words(const solo_state& state, refusal why, int row, int column) {
  switch (why) {
    case refusal::no_bombs_left:
      return std::string(say::no_bombs);
    case refusal::no_magic_left:
      return std::string(say::no_magic);
    case refusal::off_the_board:
      return std::string(say::off_board);
    case refusal::cell_empty:
      return say::nothing_to_bomb(row, column);
    case refusal::cell_taken:
      return say::cell_taken(row, column);
    case refusal::value_not_allowed:
      return say::magic_value(state.game.largest_tile());
    default:
      break;
  }
  return std::string(say::invalid_input);
}

// With the power-up available, asks for one line of numbers.size() whole numbers (the last two
// a row and a column) and hands them to the game; what is refused leaves its reason in the
// message. quit at the end of input.
template <class Done>
outcome use(solo_state& state, game::action_kind kind, std::string_view prompt,
            std::string_view format, std::span<int> numbers, Done&& done) {
  if (const refusal why = state.game.available(kind); why != refusal::none) {
    state.message = refused_words(state, why, 0, 0);
    return outcome::play_on;
  }
  std::string line;
  if (!read_line(prompt, line)) {
    return outcome::quit;
  }
  if (!parse_numbers(line, numbers)) {
    state.message = format;
    return outcome::play_on;
  }
  const int row = numbers[numbers.size() - 2];
  const int column = numbers[numbers.size() - 1];
  game::action chosen = kind == game::action_kind::bomb
                            ? game::action::bomb(row, column)
                            : game::action::magic(numbers[0], row, column);
  if (const game::action_result result = state.game.act(chosen); result.refused()) {
    state.message = refused_words(state, result.why, row, column);
    return outcome::play_on;
  }
  state.message = done(chosen);
  return outcome::changed;
}

}  // namespace

outcome bomb(solo_state& state) {
  int cell[2] = {};
  return use(state, game::action_kind::bomb, say::ask_bomb, say::bomb_format, cell,
             [](const game::action& done) { return say::bombed(done.row, done.column); });
}

outcome magic(solo_state& state) {
  int numbers[3] = {};
  return use(
      state, game::action_kind::magic, say::ask_magic, say::magic_format, numbers,
      [](const game::action& done) { return say::magic_done(done.value, done.row, done.column); });
}

}  // namespace quon::solo
