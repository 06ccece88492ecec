#include "programs/solo/solo_game.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/engine.h"
#include "programs/common/one_player.h"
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
    {"?", "hint: the move the computer would play"},
    {"x", "quit at once"},
};

// The engine answers in directions; the game plays them as its key moves and names them.
struct engine_direction {
  const char* name;
  const square_move& move;
};
constexpr engine_direction engine_directions[4] = {{"left", square_moves[0]},
                                                   {"right", square_moves[2]},
                                                   {"up", square_moves[1]},
                                                   {"down", square_moves[3]}};
static_assert(engine_directions[0].move.key == 'a' && engine_directions[1].move.key == 'd' &&
              engine_directions[2].move.key == 'w' && engine_directions[3].move.key == 's');
const engine_direction& in_game(engine::direction d) {
  return engine_directions[static_cast<int>(d)];
}

// Everything the game says, in one place: its own words and those of every one-player game.
namespace say {
using namespace one_player::say;
constexpr std::string_view keys =
    "Keys: w a s d or arrows move, u undo, b bomb, m magic, v save, h record score, ? hint, "
    "x quit";
constexpr std::string_view magic_left = "Magic left: ";
constexpr std::string_view no_bombs = "No bombs left.";
constexpr std::string_view ask_bomb = "Row and column of the tile to clear (1 to 4, e.g. 2 3): ";
constexpr std::string_view bomb_format =
    "Type the row and the column as two whole numbers, e.g. 2 3.";
constexpr std::string_view no_magic = "No magic left.";
constexpr std::string_view ask_magic = "Value, row and column of the magic tile (e.g. 64 2 3): ";
constexpr std::string_view magic_format =
    "Type the value, the row and the column as three whole numbers, e.g. 64 2 3.";
constexpr std::string_view off_board = "Rows and columns go from 1 to 4.";
constexpr std::string_view recorded = "Score recorded.";
constexpr std::string_view not_recorded = "The score could not be recorded.";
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
std::string move_of(engine::direction d) {
  return std::string(in_game(d).name) + " (" + static_cast<char>(in_game(d).move.key) + ")";
}
std::string hint(engine::direction d) { return "Hint: " + move_of(d) + '.'; }
constexpr std::string_view no_move = "No move changes the board.";
std::string unreadable(int row, int column) {
  return "The computer reads tiles up to 32768, not the one on " + cell(row, column) + '.';
}
constexpr std::string_view autoplay = "Autoplay.";
constexpr std::string_view autoplay_at_terminal = "Autoplay: press x to stop.";
std::string played(engine::direction d) { return "Played " + move_of(d) + '.'; }
}  // namespace say

constexpr const char* high_score_log = " highscores.txt ";
constexpr int bombs_per_game = 5;
constexpr int magic_per_game = 1;
// A scripted game must replay byte for byte, so its hints look a fixed number of moves ahead;
// a player at a terminal gets the deepest search that fits the engine's time budget.
constexpr int scripted_hint_depth = 3;
constexpr std::chrono::milliseconds autoplay_pause_at_terminal{150};

using one_player::outcome;

// What undo brings back.
struct solo_position {
  tile_rules::board board{};
  int score = 0;
  int bombs_left = 0;
  int magic_left = 0;
};

long long file_size(const char* name) {
  struct stat status {};
  return stat(name, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

// Reads the saved game into board and score; true when the file holds a whole game.
bool read_square_game(tile_rules::board& board, int& score) {
  for (auto& row : board) {
    for (int& value : row) {
      value = unread;
    }
  }
  score = unread;
  tile_rules::openfile(board, score);
  return holds_a_game({board[0], board[1], board[2], board[3]}, score);
}

// One player's square board with its power-ups, as the one-player loop drives it.
struct solo_state {
  static constexpr const char* saved_game_file = "SAVED_GAME.txt";
  static constexpr std::string_view keys = say::keys;
  using position = solo_position;

  square_game game;
  int bombs_left = bombs_per_game;
  int magic_left = magic_per_game;
  int display_count = 0;
  one_player::undo_stack<position> undo_steps;
  std::string message;

  static bool read_saved_game(position& stored) {
    return read_square_game(stored.board, stored.score);
  }
  void write_saved_game() { tile_rules::save(game.board, game.score); }
  bool is_current(position& stored) {
    return !tile_rules::check_array(stored.board, game.board) && stored.score == game.score;
  }
  void resume(position& stored) {
    tile_rules::copy_board(stored.board, game.board);
    game.score = stored.score;
  }
  void blank_saved_game() { tile_rules::delete_savedgame(game.board, game.score); }
  void start_new() { set_up_two_tiles(game); }
  bool over() { return tile_rules::game_over(game.board, game.score); }
  int score() const { return game.score; }
  void draw_board() {
    tile_rules::display_board(game.board, game.score, display_count, bombs_left);
    display_count = 1;
  }
  void draw_status() const { std::cout << say::magic_left << magic_left << '\n'; }
  outcome act_on(const console::key_press& key);
};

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
  solo_position before{{}, score, state.bombs_left, state.magic_left};
  tile_rules::copy_board(board, before.board);
  state.undo_steps.remember(before);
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
  state.message = state.undo_steps.undo([&state](solo_position& last) {
    tile_rules::undo_board(state.game.board, last.board);
    state.game.score = last.score;
    state.bombs_left = last.bombs_left;
    state.magic_left = last.magic_left;
  });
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

void offer_to_record(int score) {
  std::cout << say::record;
  console::key_press answer{};
  const bool answered = one_player::next_key(answer);
  std::cout << '\n';
  if (answered && one_player::pressed(answer, 'y')) {
    record_score(score);
  }
  std::cout.flush();
}

// The engine's answer for the board, as the player reads it.
std::string explain(const engine::decision& d) {
  switch (d.result) {
    case engine::outcome::move:
      return say::hint(d.best);
    case engine::outcome::no_move:
      return std::string(say::no_move);
    case engine::outcome::unrepresentable:
      break;
  }
  return say::unreadable(d.row + 1, d.column + 1);
}

// Made at the first hint or autoplay, once: its table is large, and most games never ask.
engine::searcher& the_searcher() {
  static engine::searcher searcher;
  return searcher;
}

outcome hint(solo_state& state) {
  state.message = explain(console::input_is_terminal()
                              ? the_searcher().hint(state.game.board)
                              : the_searcher().decide(state.game.board, scripted_hint_depth));
  return outcome::play_on;
}

outcome play_key(solo_state& state, const console::key_press& key) {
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
      state.message = one_player::save_checked(state);
      return outcome::play_on;
    case 'h':
      return record(state);
    case '?':
      return hint(state);
    case 'x':
      return outcome::quit;
    default:
      state.message = say::invalid_input;
      return outcome::play_on;
  }
}

outcome solo_state::act_on(const console::key_press& key) { return play_key(*this, key); }

// Waits out the pause between autoplay's moves; true when the player asked to stop (x, or the end
// of input at a terminal). Reads no key when the keys do not come from a terminal.
bool stop_asked(std::chrono::milliseconds pause) {
  const auto deadline = console::clock::now() + pause;
  if (!console::input_is_terminal()) {
    // Someone watches only a terminal, or a pipe fed at a chosen pace; otherwise the boards go
    // out in whole buffers.
    if (pause.count() > 0 || console::output_is_terminal()) {
      std::cout.flush();
    }
    std::this_thread::sleep_for(pause);
    return false;
  }
  for (;;) {
    const console::key_press key = console::read_key_press(deadline);
    if (key.status == console::key_status::timed_out) {
      return false;
    }
    if (key.status == console::key_status::end_of_input || key.code == 'x') {
      return true;
    }
  }
}

// The computer plays a new game to its end: no saved game is offered or touched, no score
// recorded. The same seed and depth give the same game.
int autoplay(const command_line& options, const one_player::settings& settings) {
  solo_state state;
  state.start_new();
  engine::searcher& searcher = the_searcher();
  const std::chrono::milliseconds pause =
      options.delay_ms                ? std::chrono::milliseconds(*options.delay_ms)
      : console::output_is_terminal() ? autoplay_pause_at_terminal
                                      : std::chrono::milliseconds(0);
  for (;;) {
    one_player::show(state,
                     console::input_is_terminal() ? say::autoplay_at_terminal : say::autoplay);
    if (stop_asked(pause)) {
      return 0;
    }
    // Without --depth, the engine's own strength: deeper as the board fills with kinds of tile.
    const engine::decision d = options.depth ? searcher.decide(state.game.board, *options.depth)
                                             : searcher.decide(state.game.board);
    if (d.result != engine::outcome::move) {
      // A game is over before the engine finds no move; only a tile beyond its reach gets here.
      std::cout << explain(d) << '\n';
      return 0;
    }
    move_and_spawn(state.game, in_game(d.best).move);
    state.message = say::played(d.best);
    if (state.over()) {
      one_player::show_the_end(state, settings);
      return 0;
    }
  }
}

}  // namespace

const program_description solo_program = {
    "quon", "One player slides numbered tiles on a 4x4 board; equal tiles merge.", keys, true};

int play_solo(const command_line& options, const one_player::settings& settings) {
  if (options.autoplay) {
    return autoplay(options, settings);
  }
  solo_state state;
  if (one_player::play(state, settings) == one_player::ending::game_over) {
    offer_to_record(state.game.score);
  }
  return 0;
}

}  // namespace quon
