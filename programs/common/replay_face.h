// --replay: a finished game of the file of finished games played again, board after board, at
// autoplay's pace and with its stop keys. A game is shown only after it has played back, in
// full, to the board and score it was recorded with; one that does not is refused.
#ifndef QUON_PROGRAMS_COMMON_REPLAY_FACE_H
#define QUON_PROGRAMS_COMMON_REPLAY_FACE_H

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "game/replay.h"
#include "programs/common/autoplay.h"
#include "programs/common/board_face.h"
#include "programs/common/command_line.h"
#include "programs/common/finished_games.h"
#include "programs/common/one_player.h"

namespace quon::one_player {

namespace say {
inline constexpr std::string_view replay = "Replay.";
// "the best", "the 2nd best", "the 11th best", "the 23rd best".
inline std::string the_nth(std::size_t place) {
  if (place == 1) {
    return "the best";
  }
  const std::size_t tens = place % 100;
  const std::size_t ones = place % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : ones == 1              ? "st"
                       : ones == 2              ? "nd"
                       : ones == 3              ? "rd"
                                                : "th";
  return "the " + std::to_string(place) + suffix + " best";
}
inline std::string watching(std::size_t place, int score, played_by who) {
  return "Replay of " + the_nth(place) + " game (score " + std::to_string(score) + "), played by " +
         (who == played_by::computer ? "the computer." : "the player.");
}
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
    case game::action_kind::magic:
      return "Magic " + std::to_string(done.value) + " on " + cell(done.row, done.column) + '.';
  }
  return {};
}
}  // namespace say

// What stands in the way of a replay, as one line for standard error; nothing when there is a
// game to show, stored in chosen.
std::optional<std::string> choose_replay(std::size_t place, game::board_kind kind,
                                         finished_game& chosen);

// Plays the place-th best finished game of state's board again (1 the best) on state's screen:
// every board the game showed, each with the action that led to it, then its end. Refused, with
// one line on standard error and exit status 1, when there is no such game or it does not play
// back to its recorded end. Returns the exit status.
template <one_player_game Game>
int replay(Game& state, const char* program, std::size_t place, const command_line& options,
           const settings& chosen, std::string_view keys, std::string_view stop_keys) {
  finished_game shown;
  if (const std::optional<std::string> refused = choose_replay(place, state.game.kind(), shown)) {
    std::cerr << program << ": " << *refused << '\n';
    return 1;
  }
  const game::record& recorded = shown.record;
  state.game = game::session(recorded.kind, recorded.source, recorded.seed);
  // The run seeded the spawns once, before the game, new or resumed.
  std::srand(recorded.seed);
  if (recorded.new_game) {
    state.start_new();
  } else {
    state.resume(recorded.start);
  }
  state.message = say::watching(place, recorded.end.score, shown.who);
  const std::chrono::milliseconds pause = autoplay_pause(options);
  for (const game::action& done : recorded.actions) {
    show(state, keys);
    if (stop_asked(pause, stop_keys)) {
      return 0;
    }
    const game::action_result result = state.game.act(done);
    state.last_gain = result.gain;
    state.message = say::replayed_action(state.game.shape(), done);
  }
  show_the_end(state, chosen);
  return 0;
}

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_REPLAY_FACE_H
