// Where each tile of a moved board came from, read off the boards before and after the library's
// move: along each line of the move's direction the tiles keep their order, and a tile after the
// move is either the next tile before it or the merge of the next two equal ones. Internal to the
// core; it never recomputes a move.
#ifndef QUON_GAME_TRACE_H
#define QUON_GAME_TRACE_H

#include <span>

#include "game/actions.h"
#include "game/geometry.h"

namespace quon::game::detail {

// Sources and merges of moved against before, for a move in direction d of shape; spawns are
// the caller's to mark. Cells of a line that is no move of it are left untraced (-1).
void trace_move(const geometry& shape, int d, std::span<const int> before,
                std::span<const int> moved, trace& out);

}  // namespace quon::game::detail

#endif  // QUON_GAME_TRACE_H
