/*
 * Joins a session to the saved-game files and to the words and status lines a player reads. Moves
 * and undo go through the session's act, and their results are kept in message and last_gain for
 * the next view.
 */
#include "programs/common/board_face.h"

#include <algorithm>
#include <optional>

#include "game/saved_files.h"

namespace quon::one_player {

board_face::board_face(game::board_kind kind, std::uint32_t seed)
    : game(kind, game::spawn_source::continuous, seed) {}

// stored is written only on success, so after false the caller's value is untouched.
bool board_face::read_saved_game(position& stored) const {
  const std::optional<position> read = game::read_saved_game(game.kind());
  if (!read) {
    return false;
  }
  stored = *read;
  return true;
}

void board_face::write_saved_game() const { game::write_saved_game(game.current()); }

// Only cells and score are compared, the two things the file keeps; power-ups spent since do not
// count as a difference.
bool board_face::is_current(const position& stored) const {
  return std::ranges::equal(stored.board(), game.cells()) && stored.score == game.score();
}

void board_face::resume(const position& stored) { game.resume(stored); }

void board_face::blank_saved_game() const { game::blank_saved_game(game.kind()); }

outcome board_face::move(int direction) {
  const game::action_result result = game.act(game::action::move(direction));
  last_gain = result.gain;
  if (!result.changed) {
    // Any refusal of a move is answered this way, a finished game's too.
    message = say::invalid_move;
    return outcome::play_on;
  }
  return outcome::changed;
}

outcome board_face::undo() {
  last_gain = 0;
  message = game.act(game::action::undo()).refused() ? say::nothing_to_undo : say::undone;
  return outcome::play_on;
}

screen_view board_face::view(std::string_view title, std::vector<std::string> more_status) const {
  const game::geometry& shape = game.shape();
  screen_view shown{title, {shape.row_lengths, shape.row_shifts}, {}, {}};
  shown.cells.assign(game.cells().begin(), game.cells().end());
  shown.status = {
      "Score        " + std::to_string(game.score()),
      "Best         " + std::to_string(game.best()),
      "Last move    " + (last_gain > 0 ? '+' + std::to_string(last_gain) : std::string("-")),
  };
  shown.status.insert(shown.status.end(), more_status.begin(), more_status.end());
  return shown;
}

}  // namespace quon::one_player
