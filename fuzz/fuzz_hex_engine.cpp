// The hexagon engine's packed moves against the rules library on arbitrary boards: every board it
// accepts moves exactly as the library moves it, in board and score gain (the library's wrapping
// int sum), in all six directions (a merge of two 2^30 tiles flagged, never wrong); every board it
// refuses holds a tile it cannot hold, and the refusal names the first one. A shallow decision on
// an accepted board is a move that changes the board, or "no move" exactly when none does.
//
// Input: per cell one byte, in row order; below 0xE0 it is the tile's exponent modulo 31 (0 for
// empty), from 0xE0 on the cell takes fuzz_input's next cell value (odd, negative, huge). One more
// byte: when odd, the decision searches two moves deep instead of one.
#include <climits>
#include <cstddef>
#include <cstdint>

#include "engine/hex_engine.h"
#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "rules/tile_rules.h"

namespace {

namespace hex = quon::engine::hex;
using quon::fuzz::require;

using library_move = void (*)(int*, int*, int*, int*, int*, int&);

// The library's move of each direction, in the order of hex::all_directions.
constexpr library_move library_moves[6] = {tile_rules::hcol_a, tile_rules::hcol_d,
                                           tile_rules::hcol_w, tile_rules::hcol_e,
                                           tile_rules::hcol_z, tile_rules::hcol_x};

// The library's five rows over 19 cells in row order.
struct rows {
  int cells[hex::cell_count];

  int* row(int k) {
    constexpr int first[5] = {0, 3, 7, 12, 16};
    return cells + first[k];
  }
};

bool holds_exactly(int value) {
  return value == 0 || (value >= 2 && value <= (1 << 30) && (value & (value - 1)) == 0);
}

bool same_cells(const int* one, const int* other) {
  for (int k = 0; k < hex::cell_count; ++k) {
    if (one[k] != other[k]) {
      return false;
    }
  }
  return true;
}

void check_accepted(const rows& start, hex::packed_board packed, bool deeper) {
  int round_trip[hex::cell_count];
  hex::unpack(packed, round_trip);
  require(same_cells(round_trip, start.cells), "unpack does not give the packed board");

  bool some_move_changes = false;
  for (int k = 0; k < 6; ++k) {
    rows expected = start;
    int gain = 0;
    library_moves[k](expected.row(0), expected.row(1), expected.row(2), expected.row(3),
                     expected.row(4), gain);
    some_move_changes = some_move_changes || !same_cells(expected.cells, start.cells);

    const hex::moved m = hex::move(packed, hex::all_directions[k]);
    // Two 2^30s make 2^31, which the library's int wraps to INT_MIN: no accepted board holds it.
    bool beyond = false;
    for (const int cell : expected.cells) {
      beyond = beyond || cell == INT_MIN;
    }
    if (beyond) {
      require(m.beyond_range, "a merge of two 2^30 tiles is not flagged");
      require(m.board == packed && m.score_gain == 0, "a flagged move changed the board");
      continue;
    }
    require(!m.beyond_range, "a move within range is flagged");
    int moved[hex::cell_count];
    hex::unpack(m.board, moved);
    require(same_cells(moved, expected.cells), "engine move: board differs");
    require(static_cast<std::uint32_t>(m.score_gain) == static_cast<std::uint32_t>(gain),
            "engine move: score gain differs");
  }
  require(hex::no_move_left(packed) == !some_move_changes,
          "no_move_left is not 'no move changes the board'");

  static hex::searcher searcher(12);
  const hex::decision d = searcher.decide(packed, deeper ? 2 : 1);
  if (!some_move_changes) {
    require(d.result == hex::outcome::no_move, "a stuck board did not get 'no move'");
    return;
  }
  require(d.result == hex::outcome::move, "a board with moves got no move");
  const hex::moved chosen = hex::move(packed, d.best);
  require(chosen.beyond_range || chosen.board != packed, "the chosen move changes nothing");
}

void check_refused(const rows& start, const hex::packing& p) {
  int first = hex::cell_count;
  for (int k = hex::cell_count - 1; k >= 0; --k) {
    if (!holds_exactly(start.cells[k])) {
      first = k;
    }
  }
  require(first < hex::cell_count, "a board of tiles it can hold was refused");
  require(p.cell == first, "the refusal names the wrong cell");
  static hex::searcher searcher(8);
  const hex::decision d = searcher.decide(start.cells, 1);
  require(d.result == hex::outcome::unrepresentable && d.cell == first,
          "a decision on a refused board is not 'unrepresentable' at its cell");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::fuzz_input input(data, size);
  rows b{};
  for (int& cell : b.cells) {
    const std::uint8_t code = input.byte();
    const unsigned exponent = code % 31U;
    cell = code >= 0xE0 ? input.cell() : exponent == 0 ? 0 : 1 << exponent;
  }
  const bool deeper = (input.byte() & 1U) != 0;
  const hex::packing p = hex::pack(b.cells);
  if (p.representable) {
    check_accepted(b, p.board, deeper);
  } else {
    check_refused(b, p);
  }
  return 0;
}
