// The command line of the one-player programs: getopt_long options from one table (name,
// argument, range, help text, which programs offer it), --help and --version on standard output,
// and a one-line usage error with exit status 2 for anything else.
#ifndef QUON_PROGRAMS_COMMON_COMMAND_LINE_H
#define QUON_PROGRAMS_COMMON_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/board.h"
#include "programs/console/screen.h"

namespace quon {

// One line of a program's key list, in --help.
struct key_help {
  std::string key;
  std::string what;
};

// One file a program keeps, in --help.
struct file_help {
  const char* name;
  const char* what;
  // Whether an earlier version kept it in the folder the program was started in, so that it is
  // moved into the data folder (see data_folder.h).
  bool kept_by_earlier_versions = true;
};

struct program_description {
  const char* name;     // as the player types it
  const char* summary;  // one line saying what the program is
  // The board it plays; with chooses_board, --board picks another.
  const game::board* board = nullptr;
  bool chooses_board = false;
  // h at play and the offer at game over record the score in the board's log; --scores.
  bool keeps_score_log = false;
  // The files it keeps, in the player's data folder (see data_folder.h).
  std::span<const file_help> files;
};

// How far autoplay looks ahead, in the player's moves.
inline constexpr int shallowest_depth = 1;
inline constexpr int deepest_depth = 8;

struct command_line {
  std::optional<std::uint32_t> seed;   // --seed N: spawns replayable from N instead of the clock
  const game::board* board = nullptr;  // --board NAME, or the program's own
  std::optional<int> daily;     // --daily[=DATE]: the day's game, 10000 * year + 100 * month + day
  bool autoplay = false;        // --autoplay: the computer plays the game
  std::optional<int> depth;     // --depth N, shallowest_depth to deepest_depth
  std::optional<int> delay_ms;  // --delay MS
  console::colour_flag colour = console::colour_flag::automatic;  // --color[=WHEN]
  std::optional<int> scores;  // --scores[=N]: print the best N of the log instead of playing
  std::optional<int> replay;  // --replay[=N]: watch the N-th best finished game (1 the best)
  bool keep = false;          // --keep: autoplay's finished game is kept, as the computer's
  std::optional<bool> stats;  // --stats[=clean]: the figures of the finished games (true: clean)
  std::optional<int> share;   // --share[=N]: the text to share of the N-th best finished game
};

// What main does next: play with the options given, or end at once with exit_status, whatever
// was to be said (help, version, or the usage error) having been written.
struct parsed_command_line {
  bool play = true;
  int exit_status = 0;
  command_line options;
};

// Parses the program's options; the key lines are --help's list of keys.
parsed_command_line parse_command_line(int argc, char* argv[], const program_description& program,
                                       std::span<const key_help> keys);

// Today's date (UTC) as 10000 * year + 100 * month + day.
int today();

}  // namespace quon

#endif  // QUON_PROGRAMS_COMMON_COMMAND_LINE_H
