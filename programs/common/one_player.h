// What the one-player games do alike, whatever their board: the offer of the saved game at
// start, the turn's screen (redrawn in place at a terminal, with the answer to the last action
// kept on it), the save that counts only once it reads back,
// the end of the game, and the loop that ties them together. A game brings its board as a type
// with the members that `one_player_game` lists.
#ifndef QUON_PROGRAMS_COMMON_ONE_PLAYER_H
#define QUON_PROGRAMS_COMMON_ONE_PLAYER_H

#include <concepts>
#include <ctime>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "programs/common/command_line.h"
#include "programs/console/key_read.h"
#include "programs/console/screen.h"
#include "rules/tile_rules.h"

namespace quon::one_player {

// What every one-player game says the same way.
namespace say {
inline constexpr std::string_view resume = "Resume the saved game? (y/n) ";
inline constexpr std::string_view resumed = "Saved game resumed.";
inline constexpr std::string_view invalid_move = "Invalid move!";
inline constexpr std::string_view invalid_input = "Invalid input!";
inline constexpr std::string_view undone = "Undone.";
inline constexpr std::string_view nothing_to_undo = "Nothing to undo.";
inline constexpr std::string_view saved = "Game saved.";
inline constexpr std::string_view not_saved = "The game could not be saved.";
inline constexpr std::string_view final_score = "Final score: ";
inline constexpr std::string_view game_over = "Game over.";
inline std::string not_a_game(std::string_view file) {
  return std::string(file) + " does not hold a complete game; a new game starts.";
}
// The computer player's answers.
inline constexpr std::string_view no_move = "No move changes the board.";
inline constexpr std::string_view no_player = "The computer does not play this board.";
inline constexpr std::string_view autoplay = "Autoplay.";
inline std::string cell(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}
inline std::string unreadable(int row, int column, int largest_readable) {
  return "The computer reads tiles up to " + std::to_string(largest_readable) +
         ", not the one on " + cell(row, column) + '.';
}
// A move as the player knows it: "left (a)".
inline std::string move_of(std::string_view name, char key) {
  return std::string(name) + " (" + key + ")";
}
inline std::string hint(std::string_view move) { return "Hint: " + std::string(move) + '.'; }
inline std::string played(std::string_view move) { return "Played " + std::string(move) + '.'; }
}  // namespace say

// What one action did: nothing to the board, changed it (so the game may be over), or ended
// the game at the player's word.
enum class outcome { play_on, changed, quit };

// How a game ended.
enum class ending { quit, game_over };

struct settings {
  // How long "Game over" stands alone before the final score, in clock() ticks.
  unsigned game_over_pause = CLOCKS_PER_SEC / 2;
};

// A one-player program's main: the console set up, the command line read (help, the version
// and usage errors end the run there), the player's data folder made the working directory when
// the program keeps files (what that did, if the player must know, on standard error and on the
// first drawn screen), the spawns seeded, then play(options), options.seed the seed the spawns
// came from (the clock's when --seed was not given). Returns the exit status.
int run(int argc, char* argv[], const program_description& program,
        int (*play)(const command_line& options));

// What a game puts on the terminal screen besides the message and the keys: its board, cell by
// cell, row after row, and the lines of its status block.
struct screen_view {
  std::string_view title;
  console::board_shape shape;
  std::vector<int> cells;
  std::vector<std::string> status;
};

// The board and its rules, as the loop below drives them.
template <class Game>
// NOLINTNEXTLINE(readability-redundant-typename): clang 14 still needs it
concept one_player_game = requires(Game& game, typename Game::position& stored,
                                   const console::key_press& key) {
  // The saved game's file and the keys shown under every board (one or more lines).
  { Game::saved_game_file } -> std::convertible_to<const char*>;
  { Game::keys } -> std::convertible_to<std::string_view>;
  // The same keys for the terminal screen, in lines of at most 80 columns.
  { Game::screen_keys } -> std::convertible_to<std::string_view>;
  // The answer to the last action, shown with the next board and then cleared.
  { game.message } -> std::same_as<std::string&>;
  // Reads the saved game into stored; true when it holds a game worth resuming.
  { game.read_saved_game(stored) } -> std::same_as<bool>;
  game.write_saved_game();
  { game.is_current(stored) } -> std::same_as<bool>;  // the board and score in play
  game.resume(stored);
  game.blank_saved_game();
  game.start_new();
  { game.over() } -> std::same_as<bool>;
  { game.score() } -> std::convertible_to<int>;
  game.draw_board();   // at every turn and at the end
  game.draw_status();  // under the board while it is played; may write nothing
  { game.view() } -> std::same_as<screen_view>;  // the same, for the terminal screen
  { game.act_on(key) } -> std::same_as<outcome>;
};

// Whether anything (a file, a folder) stands under that name, readable or not.
bool file_exists(const char* name);

// A key, or false at the end of input. After a line read met the end of input a terminal would
// go on waiting for keys, so that end counts here too.
bool next_key(console::key_press& key);

// Whether key is the single byte code.
bool pressed(const console::key_press& key, int code);

// Starts a screen: at a terminal it replaces the last one, through a pipe it follows it.
void start_screen();

// Chooses, once, how the turns are shown: the drawn screen where the output is a terminal or
// --color=always asks for it (colour and characters as the terminal and the environment allow),
// otherwise the library's display as plain text. Call before the first turn.
void choose_screen(console::colour_flag flag);
// Whether the turns are shown on the drawn screen.
bool screen_is_on();
// The next screen is drawn on a cleared terminal (after a resize or Ctrl-L), with the message the
// last one showed.
void redraw_from_scratch();
// The message the last screen showed.
const std::string& last_message();
// Writes the whole screen at once: the game's view, the message lines and the keys.
void write_screen(const screen_view& view, std::span<const std::string> message,
                  std::string_view keys);

// Saves, then reads the file back: only a file that holds this very game counts as saved.
template <one_player_game Game>
std::string_view save_checked(Game& game) {
  game.write_saved_game();
  typename Game::position stored{};
  return game.read_saved_game(stored) && game.is_current(stored) ? say::saved : say::not_saved;
}

// The turn's screen: the board, its status, the answer to the last action, and the keys line
// (the game's own unless another is given).
template <one_player_game Game>
void show(Game& game, std::string_view keys = Game::keys) {
  if (screen_is_on()) {
    const std::string message[] = {game.message};
    write_screen(game.view(), message, keys == Game::keys ? Game::screen_keys : keys);
    game.message.clear();
    return;
  }
  start_screen();
  game.draw_board();
  game.draw_status();
  if (!game.message.empty()) {
    std::cout << game.message << '\n';
    game.message.clear();
  }
  std::cout << keys << '\n';
}

// The offer of the saved game, when there is one. False when the input ended at the question.
template <one_player_game Game>
bool offer_saved_game(Game& game, bool& resumed) {
  resumed = false;
  if (!file_exists(Game::saved_game_file)) {
    return true;
  }
  typename Game::position stored{};
  if (!game.read_saved_game(stored)) {
    game.message = say::not_a_game(Game::saved_game_file);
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
    game.resume(stored);
    game.message = say::resumed;
    resumed = true;
  }
  return true;
}

// The last board, "Game over" after the pause (in clock() ticks), the final score. On the drawn
// screen the board stays where it was, with the end and whatever the game adds to it
// (game.final_words(), when it has that member) under it.
template <one_player_game Game>
void show_the_end(Game& game, const settings& chosen) {
  if (screen_is_on()) {
    std::vector<std::string> words = {std::string(say::game_over) + ' ' +
                                      std::string(say::final_score) + std::to_string(game.score()) +
                                      '.'};
    if constexpr (requires { game.final_words(); }) {
      for (std::string& line : game.final_words()) {
        words.push_back(std::move(line));
      }
    }
    write_screen(game.view(), words, "");
    return;
  }
  start_screen();
  game.draw_board();
  std::cout.flush();
  tile_rules::delay(chosen.game_over_pause);
  std::cout << '\n' << say::final_score << game.score() << '\n';
}

// The end, and a finished game is never offered again.
template <one_player_game Game>
ending finish(Game& game, const settings& chosen) {
  show_the_end(game, chosen);
  if (file_exists(Game::saved_game_file)) {
    game.blank_saved_game();
  }
  return ending::game_over;
}

// Plays one game on standard input and output, from the saved game's offer to game over, the
// player's quit or the end of input. std::rand must be seeded.
template <one_player_game Game>
ending play(Game& game, const settings& chosen) {
  bool resumed = false;
  if (!offer_saved_game(game, resumed)) {
    return ending::quit;
  }
  if (!resumed) {
    game.start_new();
  } else if (game.over()) {
    return finish(game, chosen);
  }
  for (;;) {
    show(game);
    console::key_press key{};
    if (!next_key(key)) {
      return ending::quit;
    }
    if (screen_is_on() && pressed(key, console::redraw_key)) {
      game.message = last_message();
      redraw_from_scratch();
      continue;
    }
    const outcome result = game.act_on(key);
    if (result == outcome::quit) {
      return ending::quit;
    }
    if (result == outcome::changed && game.over()) {
      return finish(game, chosen);
    }
  }
}

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_ONE_PLAYER_H
