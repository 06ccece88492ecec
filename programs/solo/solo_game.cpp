/*
 * Runs quon in the first mode the options ask for: printing the score log, replaying a finished
 * game, autoplay, or a player's own game. Printing returns before any state is built; the other
 * three share one state, seeded with 0 when no seed is given. Of these, only a player's own game
 * that reaches game over leads to the offer to record the score.
 */
#include "programs/solo/solo_game.h"

#include <iostream>

#include "programs/common/autoplay.h"
#include "programs/common/finished_games.h"
#include "programs/common/high_score_table.h"
#include "programs/common/replay_face.h"
#include "programs/solo/score_record.h"
#include "programs/solo/solo_state.h"

namespace quon {
namespace {

// An entry here gives a key no effect: solo_state::act_on decides what a press does, so the two
// change together.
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

constexpr file_help files[] = {
    {solo::solo_state::saved_game_file, "the saved game"},
    {solo::high_score_log, "the high-score log"},
    {one_player::finished_games_file, "the finished games, for --replay"},
};

}  // namespace

const program_description solo_program = {
    "quon", "One player slides numbered tiles on a 4x4 board; equal tiles merge.",
    keys,   true,
    true,   files,
    true};

int play_solo(const command_line& options, const one_player::settings& settings) {
  if (options.scores) {
    return print_high_scores(std::cout, std::cerr, solo::high_score_log,
                             static_cast<std::size_t>(*options.scores));
  }
  solo::solo_state state(options.seed.value_or(0));
  if (options.replay) {
    state.ranks_at_end = false;  // a game watched again is ranked already
    return one_player::replay(
        state, solo_program.name, static_cast<std::size_t>(*options.replay), options, settings,
        console::input_is_terminal() ? solo::say::replay_at_terminal : one_player::say::replay,
        "x");
  }
  if (options.autoplay) {
    state.ranks_at_end = false;  // the computer's score is no player's
    const int status = one_player::autoplay(
        state, options, settings,
        console::input_is_terminal() ? solo::say::autoplay_at_terminal : solo::say::autoplay, "x");
    // A run stopped before game over is not kept, even when keeping was asked for.
    if (options.keep && state.over()) {
      one_player::keep_game(solo_program.name, state.game, one_player::played_by::computer);
    }
    return status;
  }
  // Read before play begins, so the floor comes from earlier records; a log without scores gives
  // 0.
  if (one_player::screen_is_on()) {
    state.game.set_best_floor(solo::best_in_log().value_or(0));
  }
  // The game is kept before the offer, so the answer cannot affect it; any other ending skips
  // both.
  if (one_player::play(state, settings) == one_player::ending::game_over) {
    one_player::keep_game(solo_program.name, state.game, one_player::played_by::player);
    solo::offer_to_record(state.game.score());
  }
  return 0;
}

}  // namespace quon
