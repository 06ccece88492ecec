#include "programs/solo/power_ups.h"

#include <span>
#include <string>
#include <string_view>

#include "programs/solo/whole_numbers.h"

namespace quon::solo {
namespace {

using one_player::outcome;

bool on_board(int row, int column) { return row >= 1 && row <= 4 && column >= 1 && column <= 4; }

int largest_tile(const tile_rules::board& board) {
  int largest = 0;
  for (const auto& row : board) {
    for (const int value : row) {
      largest = value > largest ? value : largest;
    }
  }
  return largest;
}

enum class answer { given, refused, ended };

// With a power-up left, asks for one line of numbers.size() whole numbers, the last two a row
// and a column on the board. What is refused leaves its reason in the message.
answer ask_for_cell(solo_state& state, int left, std::string_view none_left,
                    std::string_view prompt, std::string_view format, std::span<int> numbers) {
  if (left <= 0) {
    state.message = none_left;
    return answer::refused;
  }
  std::string line;
  if (!read_line(prompt, line)) {
    return answer::ended;
  }
  if (!parse_numbers(line, numbers)) {
    state.message = format;
    return answer::refused;
  }
  if (!on_board(numbers[numbers.size() - 2], numbers[numbers.size() - 1])) {
    state.message = say::off_board;
    return answer::refused;
  }
  return answer::given;
}

}  // namespace

outcome bomb(solo_state& state) {
  int cell[2] = {};
  if (const answer given = ask_for_cell(state, state.bombs_left, say::no_bombs, say::ask_bomb,
                                        say::bomb_format, cell);
      given != answer::given) {
    return given == answer::ended ? outcome::quit : outcome::play_on;
  }
  const auto [row, column] = cell;
  if (state.game.board[row - 1][column - 1] == 0) {
    state.message = say::nothing_to_bomb(row, column);
    return outcome::play_on;
  }
  remember_position(state, state.game.board, state.game.score);
  int bomb_row = row;  // bomb_tile leaves them 0-based
  int bomb_column = column;
  tile_rules::bomb_tile(state.game.board, bomb_row, bomb_column, state.bombs_left);
  state.message = say::bombed(row, column);
  return outcome::changed;
}

outcome magic(solo_state& state) {
  int numbers[3] = {};
  if (const answer given = ask_for_cell(state, state.magic_left, say::no_magic, say::ask_magic,
                                        say::magic_format, numbers);
      given != answer::given) {
    return given == answer::ended ? outcome::quit : outcome::play_on;
  }
  auto [value, row, column] = numbers;
  if (state.game.board[row - 1][column - 1] != 0) {
    state.message = say::cell_taken(row, column);
    return outcome::play_on;
  }
  const int largest = largest_tile(state.game.board);
  if (value < 2 || value > largest || !tile_rules::isPowerOfTwo(value)) {
    state.message = say::magic_value(largest);
    return outcome::play_on;
  }
  remember_position(state, state.game.board, state.game.score);
  tile_rules::magic_func(state.game.board, value, row, column);
  --state.magic_left;
  state.message = say::magic_done(value, row, column);
  return outcome::changed;
}

}  // namespace quon::solo
