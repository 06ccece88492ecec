/*
 * Asks one shared searcher for a move on the current board and words its answer as the player's
 * message. A hint stops there; autoplay's path goes on to play the move and record its gain.
 */
#include "programs/solo/engine_player.h"

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "programs/common/engine_directions.h"

namespace quon::solo {
namespace {

std::string move_of(engine::direction d) {
  const direction_word& word = word_of(d);
  return say::move_of(word.name, word.key);
}

// The engine's answer for the board, as the player reads it.
std::string explain(const engine::decision& d) {
  switch (d.result) {
    case engine::outcome::move:
      return say::hint(move_of(d.best));
    case engine::outcome::no_move:
      return std::string(say::no_move);
    case engine::outcome::unrepresentable:
      break;
  }
  // The player counts from 1: row 0, column 3 is reported as 1 and 4.
  return say::unreadable(d.row + 1, d.column + 1);
}

// Made at the first hint or autoplay, once: its table is large, and most games never ask.
engine::searcher& the_searcher() {
  static engine::searcher searcher;
  return searcher;
}

}  // namespace

one_player::outcome hint(solo_state& state) {
  state.message = explain(console::input_is_terminal()
                              ? the_searcher().hint(state.game.board)
                              : the_searcher().decide(state.game.board, scripted_hint_depth));
  return one_player::outcome::play_on;
}

bool play_engine_move(solo_state& state, std::optional<int> depth) {
  // Tests whether a depth was given, not its value, so 0 still counts as one.
  const engine::decision d = depth ? the_searcher().decide(state.game.board, *depth)
                                   : the_searcher().decide(state.game.board);
  // Leaves before the board, score or last_gain is touched.
  if (d.result != engine::outcome::move) {
    state.message = explain(d);
    return false;
  }
  // Taken before the move, which adds to the score: 100 rising to 108 gives a last_gain of 8.
  const int score_before = state.game.score;
  move_and_spawn(state.game, square_move_of(d.best));
  state.last_gain = state.game.score - score_before;
  state.message = say::played(move_of(d.best));
  return true;
}

}  // namespace quon::solo
