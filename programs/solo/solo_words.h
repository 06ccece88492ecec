// Everything quon says, in one place: its own words and those of every one-player game.
#ifndef QUON_PROGRAMS_SOLO_SOLO_WORDS_H
#define QUON_PROGRAMS_SOLO_SOLO_WORDS_H

#include <string>
#include <string_view>

#include "programs/common/one_player.h"

namespace quon::solo::say {

using namespace one_player::say;

// These letters are written out by hand here, in screen_keys and in the help table of
// solo_game.cpp, while act_on does the work; a changed key must be changed in all of them.
constexpr std::string_view keys =
    "Keys: w a s d or arrows move, u undo, b bomb, m magic, v save, h record score, ? hint, "
    "x quit";
// The same keys on the drawn screen, in lines that fit a terminal of 80 columns.
constexpr std::string_view screen_keys =
    "w a s d or arrows  move      u  undo      b  bomb      m  magic      ?  hint\n"
    "v  save      h  record score      x  quit      Ctrl-L  redraw";
constexpr std::string_view title = "QUON  4x4";
// Ends in a blank because draw_status writes the number straight after it.
constexpr std::string_view magic_left = "Magic left: ";
constexpr std::string_view no_bombs = "No bombs left.";
// The order asked for, row then column, is also that of the arguments of bombed and
// nothing_to_bomb.
constexpr std::string_view ask_bomb = "Row and column of the tile to clear (1 to 4, e.g. 2 3): ";
constexpr std::string_view bomb_format =
    "Type the row and the column as two whole numbers, e.g. 2 3.";
constexpr std::string_view no_magic = "No magic left.";
// The value comes first here, before row and column, as in the arguments of magic_done.
constexpr std::string_view ask_magic = "Value, row and column of the magic tile (e.g. 64 2 3): ";
constexpr std::string_view magic_format =
    "Type the value, the row and the column as three whole numbers, e.g. 64 2 3.";
// Players count from 1, as the library's bomb_tile and magic_func do; the board array itself
// counts from 0.
constexpr std::string_view off_board = "Rows and columns go from 1 to 4.";
constexpr std::string_view recorded = "Score recorded.";
constexpr std::string_view not_recorded = "The score could not be recorded.";
constexpr std::string_view record = "Record your score? (y/n) ";
// play_solo picks this and replay_at_terminal only when input is a terminal; the x they name is
// the key it passes along to the autoplay and replay loops.
constexpr std::string_view autoplay_at_terminal = "Autoplay: press x to stop.";
constexpr std::string_view replay_at_terminal = "Replay: press x to stop.";
constexpr std::string_view new_best = "New best score!";

inline std::string bombed(int row, int column) {
  return "Bomb dropped: " + cell(row, column) + " cleared.";
}
inline std::string nothing_to_bomb(int row, int column) {
  return "Nothing to clear on " + cell(row, column) + ": it is empty.";
}
// The value is spelled in decimal, so magic_done(64, 2, 3) begins "Magic put a 64 on ".
inline std::string magic_done(int value, int row, int column) {
  return "Magic put a " + std::to_string(value) + " on " + cell(row, column) + '.';
}
inline std::string cell_taken(int row, int column) {
  return "Magic needs an empty cell; " + cell(row, column) + " holds a tile.";
}
// The limit depends on the board at the time: with 128 as the largest tile the text reads "from 2
// up to 128".
inline std::string magic_value(int largest) {
  return "The value must be a power of two from 2 up to " + std::to_string(largest) +
         ", the largest tile on the board.";
}
// Place comes before the total: rank(3, 12) gives "Rank 3 of 12 in the log."
inline std::string rank(long long place, long long records) {
  return "Rank " + std::to_string(place) + " of " + std::to_string(records) + " in the log.";
}

}  // namespace quon::solo::say

#endif  // QUON_PROGRAMS_SOLO_SOLO_WORDS_H
