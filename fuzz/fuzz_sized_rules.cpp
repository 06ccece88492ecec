// The square rules of every side on arbitrary boards. On 4 x 4 they move, end the game and spawn
// exactly as the library does (below the 2^20 cap, where the library merges on and they do not).
// On every side, for boards of tiles the core accepts: right, up and down are left seen in a
// mirror or across the diagonal, with the same gain; a move keeps the sum of the tiles, packs
// every line to its front and makes no tile past the cap; it says whether it changed the board;
// the game is over exactly when no move changes the board; a spawn fills one empty cell with a 2
// or a 4, or draws nothing on a full board. Any other board is moved without a fault.
//
// Input: one byte for the side (3 + byte % 6), then per cell one byte: below 0xE0 the tile's
// exponent modulo 21 (0 for empty), from 0xE0 on the cell takes fuzz_input's next cell value
// (odd, negative, huge); then four bytes of the spawn's seed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/library_moves.h"
#include "game/sized_rules.h"
#include "rules/tile_rules.h"

namespace {

namespace sized = quon::game::sized;
using quon::fuzz::require;

constexpr int left = 0;
constexpr int right = 1;
constexpr int up = 2;
constexpr int down = 3;

struct board {
  int side = 0;
  int cells[sized::most_cells] = {};

  std::span<int> span() { return {cells, static_cast<std::size_t>(side * side)}; }
  std::span<const int> view() const { return {cells, static_cast<std::size_t>(side * side)}; }
  int& at(int row, int column) { return cells[side * row + column]; }

  friend bool operator==(const board& one, const board& other) {
    if (one.side != other.side) {
      return false;
    }
    for (int k = 0; k < one.side * one.side; ++k) {
      if (one.cells[k] != other.cells[k]) {
        return false;
      }
    }
    return true;
  }
};

board mirrored(board b) {
  board m = b;
  for (int row = 0; row < b.side; ++row) {
    for (int column = 0; column < b.side; ++column) {
      m.at(row, column) = b.at(row, b.side - 1 - column);
    }
  }
  return m;
}

board transposed(board b) {
  board t = b;
  for (int i = 0; i < b.side; ++i) {
    for (int j = 0; j < b.side; ++j) {
      t.at(i, j) = b.at(j, i);
    }
  }
  return t;
}

bool acceptable(int value) {
  return value == 0 || (value >= 2 && value <= sized::merge_cap && (value & (value - 1)) == 0);
}

struct moved {
  board after;
  int gain;
  bool changed;
};

moved play(board b, int direction) {
  int score = 0;
  const bool changed = sized::move(b.side, b.span(), direction, score);
  return {b, score, changed};
}

void check_4x4_against_library(const board& start, const moved (&moves)[4]) {
  int b[4][4];
  for (int k = 0; k < 16; ++k) {
    b[k / 4][k % 4] = start.cells[k];
  }
  bool ever_past_cap = false;
  for (int d = 0; d < 4; ++d) {
    int expected[4][4];
    tile_rules::copy_board(b, expected);
    int gain = 0;
    quon::fuzz::square_moves[d].slide(expected);
    quon::fuzz::square_moves[d].merge(expected, gain);
    bool past_cap = false;
    bool same = true;
    for (int k = 0; k < 16; ++k) {
      past_cap = past_cap || expected[k / 4][k % 4] > sized::merge_cap;
      same = same && expected[k / 4][k % 4] == moves[d].after.cells[k];
    }
    if (!past_cap) {
      require(same, "4x4: the board differs from the library's");
      require(gain == moves[d].gain, "4x4: the gain differs from the library's");
    }
    ever_past_cap = ever_past_cap || past_cap;
  }
  if (!ever_past_cap) {
    require(sized::no_move_left(4, start.view()) == tile_rules::game_over(b, 0),
            "4x4: game over differs from the library's");
  }
}

void check_move(const board& start, const moved& m, int direction) {
  long long before = 0;
  long long after = 0;
  for (int k = 0; k < start.side * start.side; ++k) {
    before += start.cells[k];
    after += m.after.cells[k];
    require(acceptable(m.after.cells[k]), "a move made a tile the core does not accept");
  }
  require(before == after, "a move changed the sum of the tiles");
  require(m.changed == !(m.after == start), "a move misreports whether it changed the board");
  require(m.gain >= 0 && (m.gain == 0 || m.changed), "a gain without a change");
  // Every line is packed to its front: read from the front, no tile stands behind an empty cell.
  board seen = direction == left    ? m.after
               : direction == right ? mirrored(m.after)
               : direction == up    ? transposed(m.after)
                                    : mirrored(transposed(m.after));
  for (int row = 0; row < start.side; ++row) {
    bool gap = false;
    for (int column = 0; column < start.side; ++column) {
      const int value = seen.at(row, column);
      require(!gap || value == 0, "a move left a gap in front of a tile");
      gap = gap || value == 0;
    }
  }
}

void check_symmetries(const board& start, const moved (&moves)[4]) {
  const moved seen_right = play(mirrored(start), left);
  require(mirrored(seen_right.after) == moves[right].after && seen_right.gain == moves[right].gain,
          "right is not left in a mirror");
  const moved seen_up = play(transposed(start), left);
  require(transposed(seen_up.after) == moves[up].after && seen_up.gain == moves[up].gain,
          "up is not left across the diagonal");
  const moved seen_down = play(transposed(start), right);
  require(transposed(seen_down.after) == moves[down].after && seen_down.gain == moves[down].gain,
          "down is not right across the diagonal");
}

void check_spawn(board start, unsigned seed) {
  int empty = 0;
  for (const int cell : start.view()) {
    empty += cell == 0 ? 1 : 0;
  }
  board spawned = start;
  std::srand(seed);
  sized::spawn(spawned.span());
  const int next = std::rand();
  int changed = 0;
  for (int k = 0; k < start.side * start.side; ++k) {
    if (spawned.cells[k] != start.cells[k]) {
      ++changed;
      require(start.cells[k] == 0, "a spawn overwrote a tile");
      require(spawned.cells[k] == 2 || spawned.cells[k] == 4, "a spawn placed neither 2 nor 4");
    }
  }
  require(changed == (empty > 0 ? 1 : 0), "a spawn did not fill exactly one empty cell");
  if (empty == 0) {
    std::srand(seed);
    require(std::rand() == next, "a spawn on a full board drew from std::rand");
  }
  if (start.side == 4) {
    int b[4][4];
    for (int k = 0; k < 16; ++k) {
      b[k / 4][k % 4] = start.cells[k];
    }
    bool mask[4][4];
    int list[16][2];
    int count = 0;
    std::srand(seed);
    tile_rules::reset(&count, mask, b, list);
    tile_rules::generate_tile(count, mask, b, list);
    for (int k = 0; k < 16; ++k) {
      require(b[k / 4][k % 4] == spawned.cells[k], "4x4: the spawn differs from the library's");
    }
    require(std::rand() == next, "4x4: the spawn drew otherwise than the library");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::fuzz_input input(data, size);
  board start;
  start.side = sized::smallest_side + input.byte() % 6;
  bool all_acceptable = true;
  for (int& cell : start.span()) {
    const std::uint8_t code = input.byte();
    const unsigned exponent = code % 21U;
    cell = code >= 0xE0 ? input.cell() : exponent == 0 ? 0 : 1 << exponent;
    all_acceptable = all_acceptable && acceptable(cell);
  }
  const auto seed = static_cast<unsigned>(input.raw_int());

  moved moves[4];
  bool some_move_changes = false;
  for (int d = 0; d < 4; ++d) {
    moves[d] = play(start, d);
    some_move_changes = some_move_changes || moves[d].changed;
  }
  require(sized::no_move_left(start.side, start.view()) == !some_move_changes,
          "game over is not 'no move changes the board'");
  if (!all_acceptable) {
    return 0;
  }
  for (int d = 0; d < 4; ++d) {
    check_move(start, moves[d], d);
  }
  check_symmetries(start, moves);
  if (start.side == 4) {
    check_4x4_against_library(start, moves);
  }
  check_spawn(start, seed);
  return 0;
}
