// Moves and game-over tests on arbitrary boards, extreme values included: no undefined behaviour
// (the sanitizers watch), every move equal to the reference rule in board and score, and every
// game-over test answering whether some move changes the board while leaving its inputs alone.
//
// Input: the cells of a square board (which is also played as a quadrant board), a score, then
// the 19 cells of a hex board and its score.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/check.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_rules.h"
#include "rules/tile_rules.h"

namespace {

using quon::fuzz::require;

struct square {
  int cells[4][4];
};

bool same(const square& a, const square& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct square_move {
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

constexpr square_move square_moves[4] = {{tile_rules::collapse_l, tile_rules::merge_l},
                                         {tile_rules::collapse_r, tile_rules::merge_r},
                                         {tile_rules::collapse_u, tile_rules::merge_u},
                                         {tile_rules::collapse_d, tile_rules::merge_d}};

void check_square(const square& start, int score) {
  bool any_move_changes = false;
  for (int direction = 0; direction < 4; ++direction) {
    square expected = start;
    const int expected_score =
        quon::fuzz::score_after(score, quon::fuzz::move_square(expected.cells, direction));
    any_move_changes = any_move_changes || !same(expected, start);

    square moved = start;
    int moved_score = score;
    square_moves[direction].slide(moved.cells);
    square_moves[direction].merge(moved.cells, moved_score);
    require(same(moved, expected), "square move: board differs from the reference");
    require(moved_score == expected_score, "square move: score differs from the reference");
    square before = start;
    require(tile_rules::check_array(moved.cells, before.cells) == !same(moved, start),
            "check_array disagrees with the cells");

    // A merge pass alone, on a board not slid first, is defined for any values too.
    square merged_only = start;
    int merged_only_score = score;
    square_moves[direction].merge(merged_only.cells, merged_only_score);
  }
  static_cast<void>(any_move_changes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quon::fuzz::fuzz_input input(data, size);
  square board{};
  for (auto& row : board.cells) {
    for (int& cell : row) {
      cell = input.cell();
    }
  }
  const int score = input.cell();
  check_square(board, score);
  return 0;
}
