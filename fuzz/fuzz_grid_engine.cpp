// The players of the square boards of sides 3 and 5 to 8 and of the quadrant board against the
// rules on arbitrary boards: every board a player accepts moves exactly as the rules move it (the
// game core's sized rules; the quadrant: the library's left_move ... down_move), in board and
// score gain, in all four directions, a merge past the largest tile it holds flagged, never wrong;
// every board it refuses holds a tile it cannot hold, and the refusal names the first one. A
// shallow decision on an accepted board is a move that changes the board, or "no move" exactly
// when none does.
//
// Input: one byte for the board (all_boards[byte % 6]), then per cell one byte, in row-major
// order: below 0xE0 the tile's exponent modulo 22 (0 for empty; up to 2^21, past the square
// boards' cap and the 3 x 3 and quadrant players' largest tile), from 0xE0 on the cell takes
// fuzz_input's next cell value (odd, negative, huge). One more byte: when odd, the decision
// searches two moves deep instead of one.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/grid_engine.h"
#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "game/sized_rules.h"
#include "rules/tile_rules.h"

namespace {

namespace grid = quon::engine::grid;
using quon::fuzz::require;
using cells = std::vector<int>;

// The rules' move, its gain into gain; past_largest when it made a tile the player cannot hold.
cells rules_move(grid::board b, const cells& start, int d, int& gain, bool& past_largest) {
  cells moved = start;
  gain = 0;
  if (b != grid::board::quadrant) {
    quon::game::sized::move(grid::side_of(b), moved, d, gain);
  } else {
    using quadrant_move = void (*)(int(*)[4], int&);
    constexpr quadrant_move moves[4] = {tile_rules::left_move, tile_rules::right_move,
                                        tile_rules::up_move, tile_rules::down_move};
    int board[4][4];
    for (std::size_t k = 0; k < 16; ++k) {
      board[k / 4][k % 4] = start[k];
    }
    moves[d](board, gain);
    for (std::size_t k = 0; k < 16; ++k) {
      moved[k] = board[k / 4][k % 4];
    }
  }
  past_largest = false;
  for (const int tile : moved) {
    past_largest = past_largest || tile > grid::largest_tile(b);
  }
  return moved;
}

bool holds_exactly(grid::board b, int value) {
  return value == 0 || (value >= 2 && value <= grid::largest_tile(b) && (value & (value - 1)) == 0);
}

void check_accepted(grid::board b, const cells& start, bool deeper) {
  bool some_move_changes = false;
  for (int d = 0; d < 4; ++d) {
    int gain = 0;
    bool past_largest = false;
    const cells expected = rules_move(b, start, d, gain, past_largest);
    some_move_changes = some_move_changes || expected != start;
    cells after(start.size());
    const grid::moved m = grid::move(b, start, grid::all_directions[d], after);
    if (past_largest) {
      require(m.beyond_range, "a merge past the largest tile is not flagged");
      require(after == start && m.score_gain == 0, "a flagged move changed the board");
      continue;
    }
    require(!m.beyond_range, "a move within range is flagged");
    require(after == expected, "player's move: board differs");
    require(m.score_gain == static_cast<std::uint64_t>(static_cast<unsigned>(gain)),
            "player's move: score gain differs");
    require((m.result == grid::outcome::move) == (expected != start),
            "player's move: says wrongly whether it changed the board");
  }

  static grid::searcher searchers[6] = {
      grid::searcher(grid::board::square_3, 12), grid::searcher(grid::board::square_5, 12),
      grid::searcher(grid::board::square_6, 12), grid::searcher(grid::board::square_7, 12),
      grid::searcher(grid::board::square_8, 12), grid::searcher(grid::board::quadrant, 12)};
  grid::searcher& searcher = searchers[static_cast<int>(b)];
  const grid::decision d = searcher.decide(start, deeper ? 2 : 1);
  if (!some_move_changes) {
    require(d.result == grid::outcome::no_move, "a stuck board did not get 'no move'");
    return;
  }
  require(d.result == grid::outcome::move, "a board with moves got no move");
  cells after(start.size());
  const grid::moved chosen = grid::move(b, start, d.best, after);
  require(chosen.beyond_range || chosen.result == grid::outcome::move,
          "the chosen move changes nothing");
}

void check_refused(grid::board b, const cells& start) {
  int first = -1;
  for (std::size_t k = start.size(); k-- > 0;) {
    if (!holds_exactly(b, start[k])) {
      first = static_cast<int>(k);
    }
  }
  require(first >= 0, "a board of tiles it can hold was refused");
  cells after(start.size());
  const grid::moved m = grid::move(b, start, grid::direction::left, after);
  require(m.result == grid::outcome::unrepresentable && m.cell == first,
          "a move on a refused board is not 'unrepresentable' at its cell");
  static grid::searcher searcher(grid::board::square_3, 8);
  if (b == grid::board::square_3) {
    const grid::decision d = searcher.decide(start, 1);
    require(d.result == grid::outcome::unrepresentable && d.cell == first,
            "a decision on a refused board is not 'unrepresentable' at its cell");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::fuzz_input input(data, size);
  const grid::board b = grid::all_boards[input.byte() % 6];
  cells start(static_cast<std::size_t>(grid::cell_count(b)));
  bool accepted = true;
  for (int& cell : start) {
    const std::uint8_t code = input.byte();
    const unsigned exponent = code % 22U;
    cell = code >= 0xE0 ? input.cell() : exponent == 0 ? 0 : 1 << exponent;
    accepted = accepted && holds_exactly(b, cell);
  }
  const bool deeper = (input.byte() & 1U) != 0;
  if (accepted) {
    check_accepted(b, start, deeper);
  } else {
    check_refused(b, start);
  }
  return 0;
}
