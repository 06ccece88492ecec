/*
 * Takes a one-player program from its command line to its exit status. run starts the console,
 * parses the options and enters the data folder, and carry_out then does the one thing asked for.
 * The reports come first and return before a screen or a game exists; replay, autoplay and play
 * share the screen, face and settings built after them.
 */
#include "programs/common/run.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "game/daily.h"
#include "programs/common/data_folder.h"
#include "programs/common/finished_games.h"
#include "programs/common/game_face.h"
#include "programs/common/high_score_table.h"
#include "programs/common/play_loop.h"
#include "programs/common/reports.h"
#include "programs/common/terminal_screen.h"
#include "programs/console/key_read.h"

namespace quon::one_player {
namespace {

constexpr std::chrono::milliseconds pause_at_terminal{150};

// The pause between autoplay's or a replay's moves: --delay, else a watchable pace at a terminal
// and none through a pipe.
std::chrono::milliseconds pause_of(const command_line& options) {
  // Tests whether a delay was given, not its value, so a delay of 0 stays 0 at a terminal too.
  return options.delay_ms                ? std::chrono::milliseconds(*options.delay_ms)
         : console::output_is_terminal() ? pause_at_terminal
                                         : std::chrono::milliseconds(0);
}

// The best score reached on the board in the games kept: the log's, and the finished games'.
int best_kept(const game::board& on, bool with_log) {
  // Only the player's figures count here, not the computer's.
  int best = read_finished_games(finished_games_file, on, 0).player.best_reached;
  if (with_log && on.score_log != nullptr) {
    // A log with no best score counts as 0, so the finished games' best stands; 3000 there and
    // 4200 in the log give 4200.
    best = std::max(best, read_high_scores(on.score_log, 0).best_score.value_or(0));
  }
  return best;
}

}  // namespace

int run(int argc, char* argv[], const program_description& program) {
  console::start();
  // The key help is needed before the options are parsed, so a board chosen on the command line
  // cannot be used for it yet.
  const game::board& first = program.board != nullptr ? *program.board : game::first_board();
  const parsed_command_line parsed =
      parse_command_line(argc, argv, program, key_help_of(first, program.keeps_score_log));
  if (!parsed.play) {
    return parsed.exit_status;
  }
  std::vector<std::string> notices;
  if (!program.files.empty()) {
    std::vector<const char*> names;
    for (const file_help& file : program.files) {
      if (file.kept_by_earlier_versions) {
        names.push_back(file.name);
      }
    }
    notices = data_folder::enter(program.name, names);
    // Printed at once because a report returns without ever building a screen; the loop must come
    // before the move below, which hands the notices on.
    for (const std::string& notice : notices) {
      std::cerr << notice << '\n';
    }
  }
  return carry_out(program, parsed.options, std::move(notices));
}

int carry_out(const program_description& program, const command_line& options,
              std::vector<std::string> notices, unsigned game_over_pause) {
  // The board named in the options wins over the program's own, and the first board serves when
  // neither is set.
  const game::board& on = options.board != nullptr   ? *options.board
                          : program.board != nullptr ? *program.board
                                                     : game::first_board();
  if (options.scores) {
    // A board without a log of its own shows the first board's log.
    return print_high_scores(std::cout, std::cerr,
                             on.score_log != nullptr ? on.score_log : game::first_board().score_log,
                             static_cast<std::size_t>(*options.scores));
  }
  // The option being present asks for the report; its value only chooses the list of games without
  // help, so a stored false still prints.
  if (options.stats) {
    return print_statistics(std::cout, std::cerr, program.name, on, *options.stats);
  }
  if (options.share) {
    return print_share(std::cout, std::cerr, program.name, on,
                       static_cast<std::size_t>(*options.share));
  }
  terminal_screen screen(options.colour);
  screen.keep_notices(std::move(notices));
  // A finished game's record names the seed it came from: the clock's too.
  const std::uint32_t seed = options.daily  ? game::daily_seed(*options.daily, on)
                             : options.seed ? *options.seed
                                            : static_cast<std::uint32_t>(std::time(nullptr));
  game_face face(on, seed, program.keeps_score_log);
  settings chosen;
  chosen.game_over_pause = game_over_pause;
  chosen.pause = pause_of(options);
  chosen.program = program.name;
  // True only for a seed given in the options, not for one taken from the day or the clock.
  chosen.seeded = options.seed.has_value();
  chosen.day = options.daily.value_or(0);
  if (options.replay) {
    return replay(face, screen, chosen, static_cast<std::size_t>(*options.replay));
  }
  if (options.autoplay) {
    return autoplay(face, screen, chosen, options.depth, options.keep);
  }
  // The kept files are read for the best score only when a drawn screen will be used.
  if (screen.drawn()) {
    face.game.set_best_floor(best_kept(on, face.with_log));
  }
  return play(face, screen, chosen);
}

}  // namespace quon::one_player
