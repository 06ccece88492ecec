// One game of the core under the terminal's keys, words and drawing, on whatever board: the
// answers a player reads to each action, the status lines of the screen, the keys lines, and the
// key table that turns a key into an action. The loops of play_loop.h drive it.
#ifndef QUON_PROGRAMS_COMMON_GAME_FACE_H
#define QUON_PROGRAMS_COMMON_GAME_FACE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/board.h"
#include "game/replay.h"
#include "game/session.h"
#include "programs/common/command_line.h"
#include "programs/common/terminal_screen.h"
#include "programs/console/key_read.h"

namespace quon::one_player {

// What one action did: nothing to the board, changed it (so the game may be over), or ended
// the game at the player's word.
enum class outcome { play_on, changed, quit };

struct game_face {
  // A game of that board whose spawns come from seed; with_log when the program records scores
  // in the board's high-score log.
  game_face(const game::board& on, std::uint32_t seed, bool with_log);

  game::session game;
  // The answer to the last action, shown with the next board and then cleared.
  std::string message;
  // What the last action gained; 0 when it merged nothing or was no move.
  int last_gain = 0;
  // Whether the h key, and the offer at game over, record the score in the board's log.
  bool with_log;
  // Once per game: a second h says so.
  bool score_recorded = false;
  // The next plain display is the run's first, with the library's banner.
  bool first_display = true;

  const game::board& on() const { return game.on(); }
  // The key that quits: x, or q where x is a move.
  char quit_key() const;
  // The direction a key plays: an arrow to the direction of its name, a letter by the board's
  // keys; -1 for any other key.
  int direction_of(const console::key_press& key) const;
  // The keys line under each plain board, and the same keys for the drawn screen, in lines of
  // at most 80 columns.
  std::string keys() const;
  std::string screen_keys() const;

  // A new game on the same board: the next seed, nothing recorded yet, the best score kept.
  void start_new(std::uint32_t seed);
  // Goes on with a game read back (a saved one, or a record played back), the best score kept.
  void take_up(game::session resumed);

  // Carries out what the key asks: a move, or an action of the key table; quit for the quit
  // key, play_on with "Invalid input!" for a key that asks nothing.
  outcome act_on(const console::key_press& key);
  // Plays the move in direction (an index of the board's geometry): changed, or play_on with
  // "Invalid move!" when it changes nothing. The first goal tile is said.
  outcome move(int direction);
  outcome undo();
  // Saves, then reads the files back: only files that hold this very game count as saved.
  outcome save();
  // Records the score in the log, asking for the name (once per game).
  outcome record();
  // Names the move the computer would play; the game is not changed (the hint is counted).
  outcome hint();
  outcome bomb();
  outcome magic();
  // Plays the move the computer chooses, looking depth moves ahead, or at the default strength;
  // false, with the reason in the message, when it finds none.
  bool play_computer_move(std::optional<int> depth);

  // The drawn screen's view of the game as it stands.
  screen_view view() const;
  // The same of a game played back, after a step (or at its start).
  screen_view view_of(const game::position& shown, int best, int gain, bool goal_reached) const;
  // The plain display of the board as it stands, with its status.
  void print();
  void print(const game::position& shown);
};

// The keys of a game on that board, as --help lists them.
std::vector<key_help> key_help_of(const game::board& on, bool with_log);

// One line in the terminal's line mode; false at the end of input.
bool read_line(std::string_view prompt, std::string& line);

// True when the line is exactly numbers.size() whole numbers that fit an int, separated by
// blanks, and nothing else; then they are in numbers.
bool parse_numbers(std::string_view line, std::span<int> numbers);

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_GAME_FACE_H
