// The computer player for the page, built into a module of its own that the page runs in a
// worker, so that no search ever holds up a key press and the page's own module starts without
// the engine. It is the core's computer player, deciding by the same rules as the terminal's:
// autoplay at the default strength (a depth chosen from the board), a hint within the default
// budget.
//
// The page writes the board's cells, in the geometry's order, into the buffer engine_cells gives,
// then asks; the answer is left in engine_answer's buffer.
#include <cstddef>
#include <span>

#include "game/actions.h"
#include "game/board.h"
#include "game/computer_player.h"

#define QUON_EXPORT __attribute__((used, visibility("default")))

namespace {

int cells[quon::game::max_cells];

// outcome (0 move, 1 no move, 2 a tile it cannot read), direction, row and column of the
// unreadable tile (1-based), the depth that chose the move, the largest tile the computer reads
// on the board.
int answer[6];

quon::game::computer_player& player() {
  static quon::game::computer_player one;
  return one;
}

// Any int names a board: one of the table's places, anything else the first board.
const quon::game::board& board_at(int number) {
  const auto all = quon::game::boards();
  return *all[number >= 0 && static_cast<std::size_t>(number) < all.size()
                  ? static_cast<std::size_t>(number)
                  : 0];
}

std::span<const int> board_cells(const quon::game::board& on) {
  return std::span<const int>(cells).first(static_cast<std::size_t>(on.shape.cell_count()));
}

int tell(const quon::game::choice& made) {
  answer[0] = static_cast<int>(made.result);
  answer[1] = made.direction;
  answer[2] = made.row;
  answer[3] = made.column;
  answer[4] = made.depth;
  answer[5] = made.largest_readable;
  return answer[0];
}

}  // namespace

extern "C" {

QUON_EXPORT int* engine_cells() { return cells; }
QUON_EXPORT int* engine_answer() { return answer; }

// The move autoplay plays: the default strength, deterministic for the same cells.
QUON_EXPORT int engine_decide(int board) {
  const quon::game::board& on = board_at(board);
  return tell(player().decide(on, board_cells(on)));
}

// The deepest search that fits the default hint budget: depends on the clock.
QUON_EXPORT int engine_hint(int board) {
  const quon::game::board& on = board_at(board);
  return tell(player().hint(on, board_cells(on)));
}

}  // extern "C"
