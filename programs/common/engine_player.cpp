/*
 * Asks one shared computer player for a direction on the face's current board and turns its answer
 * into the text of face.message. A hint and an autoplay move go through the same explain for an
 * answer without a move, so both give the same reasons. The session changes only in
 * play_engine_move, and only once a move was found.
 */
#include "programs/common/engine_player.h"

#include <string>
#include <string_view>

#include "programs/console/key_read.h"

namespace quon::one_player {
namespace {

// The direction indexes the shape's table unchecked, so call this only for a result of
// outcome::move.
std::string move_of(const game::geometry& shape, int direction) {
  const game::direction_info& named = shape.directions[static_cast<std::size_t>(direction)];
  return say::move_of(named.name, named.key);
}

// The function passed as `as` words a found move only; the other outcomes have fixed texts.
std::string explain(const game::geometry& shape, const game::choice& made,
                    std::string (*as)(std::string_view move)) {
  switch (made.result) {
    case game::choice::outcome::move:
      return as(move_of(shape, made.direction));
    case game::choice::outcome::no_move:
      return std::string(say::no_move);
    case game::choice::outcome::unreadable:
      return say::unreadable(made.row, made.column, made.largest_readable);
    case game::choice::outcome::no_player:
      break;
  }
  return std::string(say::no_player);
}

// Made at the first hint or autoplay, once: its tables are large, and most games never ask.
game::computer_player& the_player() {
  static game::computer_player player;
  return player;
}

}  // namespace

std::string explain_hint(const game::geometry& shape, const game::choice& made) {
  return explain(shape, made, say::hint);
}

outcome hint(board_face& face) {
  const game::session& g = face.game;
  face.message = explain_hint(
      g.shape(), console::input_is_terminal()
                     ? the_player().hint(g.kind(), g.cells())
                     : the_player().decide(g.kind(), g.cells(), game::scripted_hint_depth));
  return outcome::play_on;
}

bool play_engine_move(board_face& face, std::optional<int> depth) {
  game::session& g = face.game;
  const game::choice made = depth ? the_player().decide(g.kind(), g.cells(), *depth)
                                  : the_player().decide(g.kind(), g.cells());
  // Without a move nothing is acted on, and last_gain keeps its earlier value.
  if (made.result != game::choice::outcome::move) {
    face.message = explain(g.shape(), made, say::played);
    return false;
  }
  face.last_gain = g.act(game::action::move(made.direction)).gain;
  face.message = say::played(move_of(g.shape(), made.direction));
  return true;
}

}  // namespace quon::one_player
