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
#include "fuzz/library_moves.h"
#include "fuzz/reference_rules.h"
#include "rules/tile_rules.h"

namespace {

using quon::fuzz::require;

// Wrapping the array in a struct lets a board be copied by plain assignment, which a bare
// int[4][4] does not allow; the checks below rely on this to begin each trial from an untouched
// start.
struct square {
  int cells[4][4];
};

// Comparing bytes is enough here because the struct holds nothing but ints, with no padding
// between them.
bool same(const square& a, const square& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

using quon::fuzz::square_moves;

// Each direction is played from a fresh copy of start, once by the reference and once by the
// library. Whether some move changes the board is gathered from the reference results alone, so
// the game-over answers at the end are judged independently of the library's own moves.
void check_square(const square& start, int score) {
  bool any_move_changes = false;
  for (int direction = 0; direction < 4; ++direction) {
    square expected = start;
    // The reference moves expected.cells in place while this argument is evaluated, so the
    // comparison with start has to come after it.
    const int expected_score =
        quon::fuzz::score_after(score, quon::fuzz::move_square(expected.cells, direction));
    any_move_changes = any_move_changes || !same(expected, start);

    square moved = start;
    int moved_score = score;
    // One move is two calls here, slide first and then merge on the slid cells; only the merge
    // takes the score.
    square_moves[direction].slide(moved.cells);
    square_moves[direction].merge(moved.cells, moved_score);
    require(same(moved, expected), "square move: board differs from the reference");
    require(moved_score == expected_score, "square move: score differs from the reference");
    // A copy is handed over, so start stays intact for the next direction whatever the call does
    // to its arguments.
    square before = start;
    require(tile_rules::check_array(moved.cells, before.cells) == !same(moved, start),
            "check_array disagrees with the cells");

    // A merge pass alone, on a board not slid first, is defined for any values too.
    square merged_only = start;
    int merged_only_score = score;
    square_moves[direction].merge(merged_only.cells, merged_only_score);
  }

  square board = start;
  int score_kept = score;
  require(tile_rules::game_over(board.cells, score) == !any_move_changes,
          "game_over is not 'no move changes the board'");
  require(same(board, start), "game_over changed the board");
  // Starts as zeroes and must equal start afterwards, so this overload is expected to fill the
  // copy itself. On an all-zero board that part of the check holds from the outset.
  square second{};
  require(tile_rules::game_over(board.cells, second.cells, score_kept) == !any_move_changes,
          "game_over (quadrant build) is not 'no move changes the board'");
  require(same(board, start) && same(second, start) && score_kept == score,
          "game_over (quadrant build) left board, copy or score wrong");
}

// The order is that of move_quad's direction argument: 0 left, 1 right, 2 up, 3 down. Each
// function does the whole move in one call, score included.
constexpr void (*quad_moves[4])(int (*)[4], int&) = {tile_rules::left_move, tile_rules::right_move,
                                                     tile_rules::up_move, tile_rules::down_move};

// Works as check_square does, but against move_quad, the reference for the quadrant rule.
void check_quad(const square& start, int score) {
  bool any_move_changes = false;
  for (int direction = 0; direction < 4; ++direction) {
    square expected = start;
    const int expected_score =
        quon::fuzz::score_after(score, quon::fuzz::move_quad(expected.cells, direction));
    any_move_changes = any_move_changes || !same(expected, start);

    square moved = start;
    int moved_score = score;
    quad_moves[direction](moved.cells, moved_score);
    require(same(moved, expected), "quadrant move: board differs from the reference");
    require(moved_score == expected_score, "quadrant move: score differs from the reference");
  }

  square board = start;
  square second{};
  int score_kept = score;
  require(tile_rules::game_over_4d(board.cells, second.cells, score_kept) == !any_move_changes,
          "game_over_4d is not 'no move changes the board'");
  require(same(board, start) && same(second, start) && score_kept == score,
          "game_over_4d left board, copy or score wrong");

  // Only a cell of exactly 0 counts as empty; a negative value counts as filled.
  bool any_empty = false;
  for (const auto& row : start.cells) {
    for (const int cell : row) {
      any_empty = any_empty || cell == 0;
    }
  }
  require(tile_rules::check_vacc(board.cells) == any_empty, "check_vacc is not 'some cell is 0'");
}

using quon::fuzz::hex_board;

using scored_hex_move = void (*)(int*, int*, int*, int*, int*, int&);
using unscored_hex_move = void (*)(int*, int*, int*, int*, int*);

// The key picks the reference move that both library overloads are held to.
struct hex_move {
  char key;
  scored_hex_move scored;
  unscored_hex_move unscored;
};

// Each function name appears twice on purpose: the type of the member it initialises selects the
// overload, with or without the trailing score.
constexpr hex_move hex_moves[6] = {
    {'a', tile_rules::hcol_a, tile_rules::hcol_a}, {'d', tile_rules::hcol_d, tile_rules::hcol_d},
    {'w', tile_rules::hcol_w, tile_rules::hcol_w}, {'x', tile_rules::hcol_x, tile_rules::hcol_x},
    {'e', tile_rules::hcol_e, tile_rules::hcol_e}, {'z', tile_rules::hcol_z, tile_rules::hcol_z}};

void check_hex(const hex_board& start, int score) {
  bool any_move_changes = false;
  for (const hex_move& move : hex_moves) {
    hex_board expected = start;
    const int expected_score =
        quon::fuzz::score_after(score, quon::fuzz::move_hex(expected, move.key));
    any_move_changes = any_move_changes || !(expected == start);

    hex_board moved = start;
    int moved_score = score;
    move.scored(moved.r1, moved.r2, moved.r3, moved.r4, moved.r5, moved_score);
    require(moved == expected, "hex move: board differs from the reference");
    require(moved_score == expected_score, "hex move: score differs from the reference");

    // The overload without a score must leave the same cells as the scored one, so it is compared
    // with the same expected board.
    hex_board unscored = start;
    move.unscored(unscored.r1, unscored.r2, unscored.r3, unscored.r4, unscored.r5);
    require(unscored == expected, "hex move without score: board differs from the reference");

    hex_board before = start;
    require(tile_rules::hex_check(moved.r1, moved.r2, moved.r3, moved.r4, moved.r5, before.r1,
                                  before.r2, before.r3, before.r4, before.r5) == !(moved == start),
            "hex_check disagrees with the cells");
  }

  hex_board board = start;
  // Zeroed first, so that a cell copy_row misses shows up unless it is 0 in start too. The
  // game-over calls below then take this filled copy, and must leave it equal to start.
  hex_board copy{};
  tile_rules::copy_row(board.r1, board.r2, board.r3, board.r4, board.r5, copy.r1, copy.r2, copy.r3,
                       copy.r4, copy.r5);
  require(copy == start, "copy_row did not copy every cell");
  int score_kept = score;
  require(tile_rules::game_overh(board.r1, board.r2, board.r3, board.r4, board.r5, score_kept,
                                 copy.r1, copy.r2, copy.r3, copy.r4, copy.r5) == !any_move_changes,
          "game_overh is not 'no move changes the board'");
  require(tile_rules::game_overh(board.r1, board.r2, board.r3, board.r4, board.r5, copy.r1, copy.r2,
                                 copy.r3, copy.r4, copy.r5) == !any_move_changes,
          "game_overh (quadrant build) is not 'no move changes the board'");
  require(board == start && copy == start && score_kept == score,
          "game_overh changed the board, its copy or the score");
}

}  // namespace

// Values are drawn in a fixed order: 16 cells, a score, 19 cells, a score. Changing that order
// changes which boards an already saved input stands for. A failed check aborts inside require, so
// returning 0 means that every check held.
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
  check_quad(board, score);

  hex_board hex{};
  // Rows are numbered from 1 for at(), while the length table starts at 0, hence row - 1.
  for (int row = 1; row <= 5; ++row) {
    for (int index = 0; index < quon::fuzz::hex_row_length[row - 1]; ++index) {
      hex.at(row, index) = input.cell();
    }
  }
  check_hex(hex, input.cell());
  return 0;
}
