// The engine for the page, built into a module of its own that the page runs in a worker, so
// that no search ever holds up a key press, and the page's own module starts without building
// the engine's tables. The page writes the 16 cells of its board, row by row, into the buffer
// engine_io gives, then asks for a hint or a decision.
#include <chrono>

#include "engine/engine.h"

#define QUON_EXPORT __attribute__((used, visibility("default")))

namespace {

int cells[16];

// The transposition table: 2^18 entries of 16 bytes, 4 MiB, enough for the page's searches.
constexpr int table_bits = 18;

quon::engine::searcher& engine() {
  static quon::engine::searcher searcher(table_bits);
  return searcher;
}

// A direction 0 to 3 (left, right, up, down); -1 when no move is left, -2 when the board holds a
// tile the engine cannot read.
int answer_of(const quon::engine::decision& d) {
  switch (d.result) {
    case quon::engine::outcome::move:
      return static_cast<int>(d.best);
    case quon::engine::outcome::no_move:
      return -1;
    case quon::engine::outcome::unrepresentable:
      break;
  }
  return -2;
}

struct board {
  int b[4][4];
};

board read_board() {
  board out{};
  for (int k = 0; k < 16; ++k) {
    out.b[k / 4][k % 4] = cells[k];
  }
  return out;
}

}  // namespace

extern "C" {

QUON_EXPORT int* engine_io() { return cells; }

// The deepest search that fits budget_ms: not deterministic.
QUON_EXPORT int engine_hint(int budget_ms) {
  const board now = read_board();
  return answer_of(engine().hint(now.b, std::chrono::milliseconds(budget_ms)));
}

// A search of a fixed depth: the same board always gets the same answer (autoplay).
QUON_EXPORT int engine_decide(int depth) {
  const board now = read_board();
  return answer_of(engine().decide(now.b, depth));
}

}  // extern "C"
