// The engine's packed moves against the rules library on arbitrary boards: every board it accepts
// moves exactly as the library moves it, in board and score gain, in all four directions (a merge
// of two 32768 tiles flagged, never wrong); every board it refuses holds a tile it cannot hold,
// and the refusal names the first one. A shallow decision on an accepted board is a move that
// changes the board, or "no move" exactly when none does.
//
// Input: per cell one byte; below 0xE0 its low four bits are the tile's exponent (0 for empty),
// from 0xE0 on the cell takes fuzz_input's next cell value (odd, negative, huge).
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"
#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/library_moves.h"
#include "rules/tile_rules.h"

namespace {

namespace engine = quon::engine;
using quon::fuzz::require;

// The engine's directions in the order of quon::fuzz::square_moves.
constexpr engine::direction directions[4] = {engine::direction::left, engine::direction::right,
                                             engine::direction::up, engine::direction::down};

bool holds_exactly(int value) {
  return value == 0 || (value >= 2 && value <= 32768 && (value & (value - 1)) == 0);
}

bool holds_65536(const int b[4][4]) {
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (b[row][column] == 65536) {
        return true;
      }
    }
  }
  return false;
}

void check_accepted(int start[4][4], engine::packed_board packed) {
  int round_trip[4][4];
  engine::unpack(packed, round_trip);
  require(!tile_rules::check_array(round_trip, start), "unpack does not give the packed board");

  bool some_move_changes = false;
  for (int k = 0; k < 4; ++k) {
    int expected[4][4];
    tile_rules::copy_board(start, expected);
    int gain = 0;
    quon::fuzz::square_moves[k].slide(expected);
    quon::fuzz::square_moves[k].merge(expected, gain);
    some_move_changes = some_move_changes || tile_rules::check_array(start, expected);

    const engine::moved m = engine::move(packed, directions[k]);
    if (holds_65536(expected)) {
      require(m.beyond_range(), "a merge of two 32768 tiles is not flagged");
      continue;
    }
    require(!m.beyond_range(), "a move within range is flagged");
    int moved[4][4];
    engine::unpack(m.board, moved);
    require(!tile_rules::check_array(moved, expected), "engine move: board differs");
    require(m.score_gain == static_cast<std::uint32_t>(gain), "engine move: score gain differs");
  }
  require(engine::no_move_left(packed) == !some_move_changes,
          "no_move_left is not 'no move changes the board'");

  static engine::searcher searcher(12);
  const engine::decision d = searcher.decide(packed, 1);
  if (!some_move_changes) {
    require(d.result == engine::outcome::no_move, "a stuck board did not get 'no move'");
    return;
  }
  require(d.result == engine::outcome::move, "a board with moves got no move");
  const engine::moved chosen = engine::move(packed, d.best);
  require(chosen.beyond_range() || chosen.board != packed, "the chosen move changes nothing");
}

void check_refused(const int start[4][4], const engine::packing& p) {
  int first = 16;
  for (int k = 15; k >= 0; --k) {
    if (!holds_exactly(start[k / 4][k % 4])) {
      first = k;
    }
  }
  require(first < 16, "a board of tiles it can hold was refused");
  require(p.row == first / 4 && p.column == first % 4, "the refusal names the wrong cell");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::fuzz_input input(data, size);
  int b[4][4];
  for (auto& row : b) {
    for (int& cell : row) {
      const std::uint8_t code = input.byte();
      const unsigned exponent = code & 0xFU;
      cell = code >= 0xE0 ? input.cell() : exponent == 0 ? 0 : 1 << exponent;
    }
  }
  const engine::packing p = engine::pack(b);
  if (p.representable) {
    check_accepted(b, p.board);
  } else {
    check_refused(b, p);
  }
  return 0;
}
