// Everything the one-player games (quon, quon_hex) say, in one place, whatever their board.
#ifndef QUON_PROGRAMS_COMMON_WORDS_H
#define QUON_PROGRAMS_COMMON_WORDS_H

#include <string>
#include <string_view>

#include "game/actions.h"
#include "game/geometry.h"

namespace quon::one_player::say {

// Questions end in a space because the answer is typed on the same line.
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
// The view is copied into a string first, since a string_view cannot be joined to a literal with
// +.
inline std::string not_a_game(std::string_view file) {
  return std::string(file) + " does not hold a complete game; a new game starts.";
}

// The goal tile, made for the first time in a game.
inline std::string goal_reached(int tile) {
  return "Goal reached: " + std::to_string(tile) + "! Play on for a higher score.";
}

// The power-ups.
inline constexpr std::string_view no_bombs = "No bombs left.";
// One number bounds both the row and the column: 4 gives "1 to 4".
inline std::string ask_bomb(int rows) {
  return "Row and column of the tile to clear (1 to " + std::to_string(rows) + ", e.g. 2 3): ";
}
// The bomb's answer gets this when parse_numbers rejects the line: "2", "2,3" and "2 3 4" all
// fail, while extra blanks around the numbers do not matter.
inline constexpr std::string_view bomb_format =
    "Type the row and the column as two whole numbers, e.g. 2 3.";
inline constexpr std::string_view no_magic = "No magic left.";
// The order asked for here is the order game_face::magic reads: the value first, then the row and
// column as the last two numbers. Change one only with the other.
inline constexpr std::string_view ask_magic =
    "Value, row and column of the magic tile (e.g. 64 2 3): ";
inline constexpr std::string_view magic_format =
    "Type the value, the row and the column as three whole numbers, e.g. 64 2 3.";
// A fragment without capital or full stop, so that other sentences can hold it. The numbers are
// printed as given, with no shift, so callers pass them counted from 1, as the player types them.
inline std::string cell(int row, int column) {
  return "row " + std::to_string(row) + ", column " + std::to_string(column);
}
inline std::string off_board(int rows) {
  return "Rows and columns go from 1 to " + std::to_string(rows) + '.';
}
inline std::string bombed(int row, int column) {
  return "Bomb dropped: " + cell(row, column) + " cleared.";
}
inline std::string nothing_to_bomb(int row, int column) {
  return "Nothing to clear on " + cell(row, column) + ": it is empty.";
}
// The value comes before the row and column; all three are ints, so the compiler would not notice
// a swap.
inline std::string magic_done(int value, int row, int column) {
  return "Magic put a " + std::to_string(value) + " on " + cell(row, column) + '.';
}
inline std::string cell_taken(int row, int column) {
  return "Magic needs an empty cell; " + cell(row, column) + " holds a tile.";
}
// refused_words passes the game's largest tile at that moment, so the limit named changes as the
// game goes on: with 128 on the board it reads "from 2 up to 128".
inline std::string magic_value(int largest) {
  return "The value must be a power of two from 2 up to " + std::to_string(largest) +
         ", the largest tile on the board.";
}

// The high-score log.
inline constexpr std::string_view recorded = "Score recorded.";
inline constexpr std::string_view not_recorded = "The score could not be recorded.";
inline constexpr std::string_view already_recorded = "This game's score is already recorded.";
inline constexpr std::string_view new_best = "New best score!";
inline std::string rank(long long place, long long records) {
  return "Rank " + std::to_string(place) + " of " + std::to_string(records) + " in the log.";
}

// Game over: what the player may do next, and the answer to any other key.
inline std::string game_over_choices(bool with_log, char quit) {
  // The leading std::string makes each + a string join, and quit is appended as a character.
  // Without a log and with 'q' this reads "New game (n), undo (u) or quit (q)? ".
  return std::string(with_log ? "Record your score (y), new game (n), " : "New game (n), ") +
         "undo (u) or quit (" + quit + ")? ";
}
// Has to name the same keys as game_over_choices: y only when there is a log.
inline std::string game_over_keys(bool with_log, char quit) {
  return std::string(with_log ? "Press y, n, u or " : "Press n, u or ") + quit + '.';
}
inline constexpr std::string_view new_game = "New game.";
// The day's game, said when it starts.
inline std::string daily_game(std::string_view day) {
  return "The daily game of " + std::string(day) + ": every player's game today.";
}

// The computer player's answers.
inline constexpr std::string_view no_move = "No move changes the board.";
inline constexpr std::string_view autoplay = "Autoplay.";
inline std::string autoplay_at_terminal(std::string_view stop_keys) {
  return "Autoplay: press " + std::string(stop_keys) + " to stop.";
}
// Names the cell of the tile that is too large but not its value; the limit is the caller's to
// give.
inline std::string unreadable(int row, int column, int largest_readable) {
  return "The computer reads tiles up to " + std::to_string(largest_readable) +
         ", not the one on " + cell(row, column) + '.';
}
// A move as the player knows it: "left (a)".
inline std::string move_of(std::string_view name, char key) {
  // Ends without a full stop because hint and played wrap it in their own sentence: "left" and 'a'
  // become "Played left (a)."
  return std::string(name) + " (" + key + ")";
}
inline std::string hint(std::string_view move) { return "Hint: " + std::string(move) + '.'; }
inline std::string played(std::string_view move) { return "Played " + std::string(move) + '.'; }

// Replays.
inline constexpr std::string_view replay = "Replay.";
inline std::string replay_at_terminal(std::string_view stop_keys) {
  return "Replay: press " + std::string(stop_keys) + " to stop.";
}
// "the best", "the 2nd best", "the 11th best", "the 23rd best".
inline std::string the_nth(std::size_t place) {
  if (place == 1) {
    return "the best";
  }
  // The last two digits decide the "th" of 11 to 13, the last digit the rest, so 111 gives "111th"
  // and 122 gives "122nd".
  const std::size_t tens = place % 100;
  const std::size_t ones = place % 10;
  // The test for 11 to 13 must stay first, or 11, 12 and 13 would end in "st", "nd" and "rd".
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : ones == 1              ? "st"
                       : ones == 2              ? "nd"
                       : ones == 3              ? "rd"
                                                : "th";
  return "the " + std::to_string(place) + suffix + " best";
}
// Place 2 with score 5120 reads "Replay of the 2nd best game (score 5120), played by the player."
inline std::string watching(std::size_t place, int score, bool by_computer) {
  return "Replay of " + the_nth(place) + " game (score " + std::to_string(score) + "), played by " +
         (by_computer ? "the computer." : "the player.");
}

// Tells a recorded action in the past game's own terms. shape must be the geometry of the board
// the action was played on, because the direction is used unchecked as an index into its
// directions.
inline std::string replayed_action(const game::geometry& shape, const game::action& done) {
  switch (done.kind) {
    case game::action_kind::move: {
      const game::direction_info& named =
          shape.directions[static_cast<std::size_t>(done.direction)];
      return played(move_of(named.name, named.key));
    }
    case game::action_kind::undo:
      return std::string(undone);
    case game::action_kind::bomb:
      return "Bomb on " + cell(done.row, done.column) + '.';
    // Magic leaves the switch for the return below, so the function ends in a return whatever the
    // kind. A new kind of action needs its own case, or it would be told as magic.
    case game::action_kind::magic:
      break;
  }
  return "Magic " + std::to_string(done.value) + " on " + cell(done.row, done.column) + '.';
}

}  // namespace quon::one_player::say

#endif  // QUON_PROGRAMS_COMMON_WORDS_H
