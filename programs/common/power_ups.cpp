// The bomb and the magic tile: each asks for a line of numbers and checks it against the board
// and the power-ups left before it changes anything.
#include <charconv>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "programs/common/game_face.h"
#include "programs/common/words.h"

namespace quon::one_player {
namespace {

using game::refusal;

// What the game says for each refusal of a bomb or magic aimed at a cell.
std::string refused_words(const game_face& face, refusal why, int row, int column) {
  switch (why) {
    case refusal::no_bombs_left:
      return std::string(say::no_bombs);
    case refusal::no_magic_left:
      return std::string(say::no_magic);
    case refusal::off_the_board:
      return say::off_board(face.game.shape().row_count());
    case refusal::cell_empty:
      return say::nothing_to_bomb(row, column);
    case refusal::cell_taken:
      return say::cell_taken(row, column);
    case refusal::value_not_allowed:
      return say::magic_value(face.game.largest_tile());
    default:
      break;
  }
  return std::string(say::invalid_input);
}

// With the power-up available, asks for one line of numbers.size() whole numbers (the last two
// a row and a column) and hands them to the game; what is refused leaves its reason in the
// message. quit at the end of input.
template <class Done>
outcome use(game_face& face, game::action_kind kind, std::string_view prompt,
            std::string_view format, std::span<int> numbers, Done&& done) {
  if (const refusal why = face.game.available(kind); why != refusal::none) {
    face.message = refused_words(face, why, 0, 0);
    return outcome::play_on;
  }
  std::string line;
  if (!read_line(prompt, line)) {
    return outcome::quit;
  }
  if (!parse_numbers(line, numbers)) {
    face.message = format;
    return outcome::play_on;
  }
  const int row = numbers[numbers.size() - 2];
  const int column = numbers[numbers.size() - 1];
  const game::action chosen = kind == game::action_kind::bomb
                                  ? game::action::bomb(row, column)
                                  : game::action::magic(numbers[0], row, column);
  if (const game::action_result result = face.game.act(chosen); result.refused()) {
    face.message = refused_words(face, result.why, row, column);
    return outcome::play_on;
  }
  face.message = done(chosen);
  return outcome::changed;
}

}  // namespace

outcome game_face::bomb() {
  int cell[2] = {};
  return use(*this, game::action_kind::bomb, say::ask_bomb(game.shape().row_count()),
             say::bomb_format, cell,
             [](const game::action& done) { return say::bombed(done.row, done.column); });
}

outcome game_face::magic() {
  int numbers[3] = {};
  return use(
      *this, game::action_kind::magic, say::ask_magic, say::magic_format, numbers,
      [](const game::action& done) { return say::magic_done(done.value, done.row, done.column); });
}

bool parse_numbers(std::string_view line, std::span<int> numbers) {
  constexpr std::string_view blanks = " \t\r";
  std::size_t at = 0;
  for (int& number : numbers) {
    at = line.find_first_not_of(blanks, at);
    if (at == std::string_view::npos) {
      return false;
    }
    const char* first = line.data() + at;
    const char* last = line.data() + line.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc{} || (end != last && blanks.find(*end) == std::string_view::npos)) {
      return false;
    }
    at = static_cast<std::size_t>(end - line.data());
  }
  return line.find_first_not_of(blanks, at) == std::string_view::npos;
}

}  // namespace quon::one_player
