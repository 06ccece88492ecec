#include "programs/solo/solo_game.h"

#include <sys/stat.h>

#include <charconv>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "programs/common/saved_game_check.h"
#include "programs/common/square_game.h"
#include "programs/console/key_read.h"
#include "rules/tile_rules.h"

namespace quon {
namespace {

constexpr key_help keys[] = {
    {"w", "move up (the up arrow too)"},
    {"a", "move left (the left arrow too)"},
    {"s", "move down (the down arrow too)"},
    {"d", "move right (the right arrow too)"},
    {"u", "undo the last move, bomb or magic"},
    {"b", "bomb: clear the tile on a row and column you type"},
    {"m", "magic: put a tile you choose on an empty cell"},
    {"v", "save the game in SAVED_GAME.txt"},
    {"h", "record your score in \" highscores.txt \""},
    {"x", "quit at once"},
};

// Everything the game says, in one place.
namespace say {
constexpr std::string_view keys =
    "Keys: w a s d or arrows move, u undo, b bomb, m magic, v save, h record score, x quit";
constexpr std::string_view magic_left = "Magic left: ";
constexpr std::string_view resume = "Resume the saved game? (y/n) ";
constexpr std::string_view resumed = "Saved game resumed.";
constexpr std::string_view not_a_game =
    "SAVED_GAME.txt does not hold a complete game; a new game starts.";
constexpr std::string_view invalid_move = "Invalid move!";
constexpr std::string_view invalid_input = "Invalid input!";
constexpr std::string_view undone = "Undone.";
constexpr std::string_view nothing_to_undo = "Nothing to undo.";
constexpr std::string_view no_bombs = "No bombs left.";
constexpr std::string_view ask_bomb = "Row and column of the tile to clear (1 to 4, e.g. 2 3): ";
constexpr std::string_view bomb_format =
    "Type the row and the column as two whole numbers, e.g. 2 3.";
constexpr std::string_view no_magic = "No magic left.";
constexpr std::string_view ask_magic = "Value, row and column of the magic tile (e.g. 64 2 3): ";
constexpr std::string_view magic_format =
    "Type the value, the row and the column as three whole numbers, e.g. 64 2 3.";
constexpr std::string_view off_board = "Rows and columns go from 1 to 4.";
constexpr std::string_view saved = "Game saved.";
constexpr std::string_view not_saved = "The game could not be saved.";
constexpr std::string_view recorded = "Score recorded.";
constexpr std::string_view not_recorded = "The score could not be recorded.";
constexpr std::string_view final_score = "Final score: ";
constexpr std::string_view record = "Record your score? (y/n) ";

std::string cell(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}
std::string bombed(int row, int column) {
  return "Bomb dropped: " + cell(row, column) + " cleared.";
}
std::string nothing_to_bomb(int row, int column) {
  return "Nothing to clear on " + cell(row, column) + ": it is empty.";
}
std::string magic_done(int value, int row, int column) {
  return "Magic put a " + std::to_string(value) + " on " + cell(row, column) + '.';
}
std::string cell_taken(int row, int column) {
  return "Magic needs an empty cell; " + cell(row, column) + " holds a tile.";
}
std::string magic_value(int largest) {
  return "The value must be a power of two from 2 up to " + std::to_string(largest) +
         ", the largest tile on the board.";
}
}  // namespace say

constexpr const char* saved_game_file = "SAVED_GAME.txt";
constexpr const char* high_score_log = " highscores.txt ";
constexpr int bombs_per_game = 5;
constexpr int magic_per_game = 1;

// What undo brings back.
struct position {
  tile_rules::board board{};
  int score = 0;
  int bombs_left = 0;
  int magic_left = 0;
};

struct solo_state {
  square_game game;
  int bombs_left = bombs_per_game;
  int magic_left = magic_per_game;
  int display_count = 0;
  // Every position before a change of the board in this run, the latest last. A game has a
  // bounded number of changes (each move adds a tile's worth to the board), so this stays small.
  std::vector<position> undo_steps;
  // The answer to the last action, shown with the next board so that a redrawn screen keeps it.
  std::string message;
};

enum class outcome { play_on, changed, quit };

bool file_exists(const char* name) {
  struct stat status {};
  return stat(name, &status) == 0;
}

long long file_size(const char* name) {
  struct stat status {};
  return stat(name, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// Reads the saved game into board and score; true when the file holds a whole game.
bool read_saved_game(tile_rules::board& board, int& score) {
  for (auto& row : board) {
    for (int& value : row) {
      value = unread;
    }
  }
  score = unread;
  tile_rules::openfile(board, score);
  return holds_a_game({board[0], board[1], board[2], board[3]}, score);
}

// Exactly numbers.size() whole numbers separated by blanks, and nothing else.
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

void remember_position(solo_state& state, tile_rules::board& board, int score) {
  position before{{}, score, state.bombs_left, state.magic_left};
  tile_rules::copy_board(board, before.board);
  state.undo_steps.push_back(before);
}

void show(solo_state& state) {
  if (console::output_is_terminal()) {
    console::clear_screen();
  }
  tile_rules::display_board(state.game.board, state.game.score, state.display_count,
                            state.bombs_left);
  state.display_count = 1;
  std::cout << say::magic_left << state.magic_left << '\n';
  if (!state.message.empty()) {
    std::cout << state.message << '\n';
    state.message.clear();
  }
  std::cout << say::keys << '\n';
}

// One line in the terminal's line mode; false at the end of input.
bool read_line(std::string_view prompt, std::string& line) {
  std::cout << prompt;
  return static_cast<bool>(std::getline(std::cin, line));
}

outcome move(solo_state& state, const square_move& chosen) {
  const int score_before = state.game.score;
  if (!move_and_spawn(state.game, chosen)) {
    state.message = say::invalid_move;
    return outcome::play_on;
  }
  remember_position(state, state.game.previous_board, score_before);
  return outcome::changed;
}

outcome undo(solo_state& state) {
  if (state.undo_steps.empty()) {
    state.message = say::nothing_to_undo;
    return outcome::play_on;
  }
  position& last = state.undo_steps.back();
  tile_rules::undo_board(state.game.board, last.board);
  state.game.score = last.score;
  state.bombs_left = last.bombs_left;
  state.magic_left = last.magic_left;
  state.undo_steps.pop_back();
  state.message = say::undone;
  return outcome::play_on;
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

// Only a file that reads back as this very game counts as saved.
outcome save(solo_state& state) {
  tile_rules::save(state.game.board, state.game.score);
  tile_rules::board stored{};
  int stored_score = 0;
  const bool same = read_saved_game(stored, stored_score) &&
                    !tile_rules::check_array(stored, state.game.board) &&
                    stored_score == state.game.score;
  state.message = same ? say::saved : say::not_saved;
  return outcome::play_on;
}

void record_score(int score) {
  char name[50] = {};
  tile_rules::high_scores(name, score);
}

outcome record(solo_state& state) {
  // The log is only appended to, so a record that reached it made it longer.
  const long long size_before = file_size(high_score_log);
  record_score(state.game.score);
  state.message = file_size(high_score_log) > size_before ? say::recorded : say::not_recorded;
  return outcome::play_on;
}

outcome act_on(solo_state& state, const console::key_press& key) {
  int code = key.code;
  switch (key.direction) {
    case console::arrow::up:
      code = 'w';
      break;
    case console::arrow::down:
      code = 's';
      break;
    case console::arrow::right:
      code = 'd';
      break;
    case console::arrow::left:
      code = 'a';
      break;
    case console::arrow::none:
      break;
  }
  if (const square_move* chosen = find_square_move(code)) {
    return move(state, *chosen);
  }
  switch (code) {
    case 'u':
      return undo(state);
    case 'b':
      return bomb(state);
    case 'm':
      return magic(state);
    case 'v':
      return save(state);
    case 'h':
      return record(state);
    case 'x':
      return outcome::quit;
    default:
      state.message = say::invalid_input;
      return outcome::play_on;
  }
}

// A key, or nothing at the end of input. After a line read met the end of input a terminal
// would go on waiting for keys, so that end counts here too.
bool next_key(console::key_press& key) {
  if (std::cin.eof()) {
    return false;
  }
  key = console::read_key_press();
  return key.status == console::key_status::key;
}

bool pressed(const console::key_press& key, int code) {
  return key.status == console::key_status::key && key.code == code;
}

// The offer of the saved game, when there is one. False when the input ended at the question.
bool offer_saved_game(solo_state& state, bool& resumed) {
  resumed = false;
  if (!file_exists(saved_game_file)) {
    return true;
  }
  position stored;
  if (!read_saved_game(stored.board, stored.score)) {
    state.message = say::not_a_game;
    return true;
  }
  std::cout << say::resume;
  console::key_press answer{};
  const bool answered = next_key(answer);
  std::cout << '\n';
  if (!answered) {
    return false;
  }
  if (pressed(answer, 'y')) {
    tile_rules::copy_board(stored.board, state.game.board);
    state.game.score = stored.score;
    state.message = say::resumed;
    resumed = true;
  }
  return true;
}

int finish(solo_state& state, const solo_settings& settings) {
  if (console::output_is_terminal()) {
    console::clear_screen();
  }
  tile_rules::display_board(state.game.board, state.game.score, state.display_count,
                            state.bombs_left);
  std::cout.flush();
  tile_rules::delay(settings.game_over_pause);
  std::cout << '\n' << say::final_score << state.game.score << '\n';
  // A finished game is never offered again.
  if (file_exists(saved_game_file)) {
    tile_rules::delete_savedgame(state.game.board, state.game.score);
  }
  std::cout << say::record;
  console::key_press answer{};
  const bool answered = next_key(answer);
  std::cout << '\n';
  if (answered && pressed(answer, 'y')) {
    record_score(state.game.score);
  }
  std::cout.flush();
  return 0;
}

}  // namespace

const program_description solo_program = {
    "quon", "One player slides numbered tiles on a 4x4 board; equal tiles merge.", keys};

int play_solo(const solo_settings& settings) {
  solo_state state;
  bool resumed = false;
  if (!offer_saved_game(state, resumed)) {
    return 0;
  }
  if (!resumed) {
    set_up_two_tiles(state.game);
  } else if (tile_rules::game_over(state.game.board, state.game.score)) {
    return finish(state, settings);
  }
  for (;;) {
    show(state);
    console::key_press key{};
    if (!next_key(key)) {
      return 0;
    }
    const outcome result = act_on(state, key);
    if (result == outcome::quit) {
      return 0;
    }
    if (result == outcome::changed && tile_rules::game_over(state.game.board, state.game.score)) {
      return finish(state, settings);
    }
  }
}

}  // namespace quon
