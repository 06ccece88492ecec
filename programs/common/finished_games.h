// The file of finished games that quon and quon_hex keep beside the high-score log: one line per
// game that reached game over, the game core's record of it after a word saying who played it.
// Lines are only ever appended, each in one durable write, so that two programs ending games at
// once never mix their lines; the file is read as hostile, a line that is no record of a
// finished game being skipped.
#ifndef QUON_PROGRAMS_COMMON_FINISHED_GAMES_H
#define QUON_PROGRAMS_COMMON_FINISHED_GAMES_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/record.h"
#include "game/session.h"
#include "game/statistics.h"

namespace quon::one_player {

// One file for every board: each record names its board.
inline constexpr const char* finished_games_file = "FINISHED_GAMES.txt";

enum class played_by { player, computer };

// Appends the game's record, marked with the time it ends (now). False when it could not be
// written whole (nothing of it is then in the file).
bool keep_finished_game(const char* file, const game::session& played, played_by who);

// keep_finished_game in the data folder's file, saying on standard error, after the program's
// name, when it could not.
void keep_game(const char* program, const game::session& played, played_by who);

// One line of the file: "player " or "computer ", then the record's own line.
std::string finished_game_line(const game::record& game, played_by who);
struct finished_game {
  played_by who = played_by::player;
  game::record record;
};
std::optional<finished_game> read_finished_game_line(std::string_view line);

struct finished_games {
  bool opened = false;  // false when the file exists but cannot be read; reason says why
  std::string reason;
  // The best `keep` games of the board, best score first, ties in the file's order.
  std::vector<finished_game> best;
  long long skipped = 0;  // lines that are no record of a finished game
  // The board's games as the player's and the computer's figures count them.
  game::statistics player;
  game::statistics computer;
};

// Reads the file once, keeping the best `keep` of the board's games; a missing file holds no
// games and was opened.
finished_games read_finished_games(const char* file, const game::board& on, std::size_t keep);

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_FINISHED_GAMES_H
