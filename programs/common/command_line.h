// The command line of the one-player programs: getopt_long options, --help and --version on
// standard output, and a one-line usage error with exit status 2 for anything else.
#ifndef QUON_PROGRAMS_COMMON_COMMAND_LINE_H
#define QUON_PROGRAMS_COMMON_COMMAND_LINE_H

#include <cstdint>
#include <optional>
#include <span>

#include "programs/console/screen.h"

namespace quon {

// One line of a program's key list, in --help and wherever else the keys are shown.
struct key_help {
  const char* key;
  const char* what;
};

// One file a program keeps, in --help.
struct file_help {
  const char* name;
  const char* what;
};

struct program_description {
  const char* name;     // as the player types it
  const char* summary;  // one line saying what the program is
  std::span<const key_help> keys;
  bool offers_autoplay = false;  // --autoplay, with --depth and --delay
  bool offers_scores = false;    // --scores[=N]
  // The files it keeps, in the player's data folder (see data_folder.h); none, no data folder.
  std::span<const file_help> files;
  // --replay[=N] and, with autoplay, --keep: the finished games kept and watched again.
  bool offers_replay = false;
};

// How far autoplay looks ahead, in the player's moves.
inline constexpr int shallowest_depth = 1;
inline constexpr int deepest_depth = 8;
inline constexpr int longest_delay_ms = 60000;
inline constexpr int default_score_count = 10;
inline constexpr int largest_score_count = 1000000;

struct command_line {
  std::optional<std::uint32_t> seed;  // --seed N: spawns replayable from N instead of the clock
  bool autoplay = false;              // --autoplay: the computer plays the game
  std::optional<int> depth;           // --depth N, shallowest_depth to deepest_depth
  std::optional<int> delay_ms;        // --delay MS, 0 to longest_delay_ms
  console::colour_flag colour = console::colour_flag::automatic;  // --color[=WHEN]
  std::optional<int> scores;  // --scores[=N]: print the best N of the log instead of playing
  std::optional<int> replay;  // --replay[=N]: watch the N-th best finished game (1 the best)
  bool keep = false;          // --keep: autoplay's finished game is kept, as the computer's
};

// What main does next: play with the options given, or end at once with exit_status, whatever
// was to be said (help, version, or the usage error) having been written.
struct parsed_command_line {
  bool play = true;
  int exit_status = 0;
  command_line options;
};

parsed_command_line parse_command_line(int argc, char* argv[], const program_description& program);

// Seeds std::rand once for the whole run: from --seed when given, else from the clock. Returns
// the seed, which a finished game's record keeps.
std::uint32_t seed_spawns(const command_line& options);

}  // namespace quon

#endif  // QUON_PROGRAMS_COMMON_COMMAND_LINE_H
