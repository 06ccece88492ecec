// The tile_rules library: the rules of Quon's square, quadrant and hexagonal boards, the
// saved-game files and the high-score log.
//
// Every operation is a free function over caller-owned fixed-size arrays. No operation keeps
// state between calls, allocates memory or throws. Console output goes to std::cout; nothing
// is flushed explicitly, so output reaches a terminal line by line and a program that wants
// fewer writes flushes std::cout itself before it waits for input.
//
// Arithmetic: merges double a tile and add it to the score. When the true result does not fit
// in an int, the value stored is that result wrapped modulo 2^32 (two's complement), never
// signed overflow; whenever the result fits, it is exactly the plain sum or product.
//
// Random draws come only from std::rand(); the library never seeds it.
#ifndef QUON_RULES_TILE_RULES_H
#define QUON_RULES_TILE_RULES_H

#include <cstddef>

namespace tile_rules {

// ---------------------------------------------------------------------------------------------
// Square board: 4 x 4, [row][column], row 0 on top, 0 = empty.

using board = int[4][4];
using filled_mask = bool[4][4];
using free_cell_list = int[16][2];  // (row, column) pairs, unused ones (-1, -1)

// Rebuilds mask, free list and count from the board: the empty cells in row-major order in
// pairs 0..count-1, every later pair (-1, -1).
void reset(int* count, bool mask[4][4], int b[4][4], int list[16][2]);

// Places a 4 (when the first std::rand() draw is a multiple of 10) or else a 2 on the cell of
// pair (second draw mod count), and marks it in the mask. List and count are left as they were,
// so they are stale afterwards. Needs count >= 1; with a smaller count it draws nothing and
// changes nothing.
void generate_tile(int& count, bool mask[4][4], int b[4][4], int list[16][2]);
// Quadrant-build spelling of the same operation.
void generate_tile(int* count, bool mask[4][4], int b[4][4], int list[16][2]);

// Copies all 16 cells of source into destination.
void copy_board(int source[4][4], int destination[4][4]);
// Copies all 16 cells of saved back into destination (note the order: the reverse of
// copy_board).
void undo_board(int destination[4][4], int saved[4][4]);
// True when the two boards differ in at least one cell.
bool check_array(int first[4][4], int second[4][4]);

// Prints the board, the score and the bombs-left figure; the title banner only when
// display_count is 0.
void display_board(int b[4][4], int& score, int& display_count, int& bombs_left);
// Quadrant-build display: a ruled grid and the score.
void display_board(int b[4][4], int* score);

// Slides every line towards one side (l: column 0, r: column 3, u: row 0, d: row 3), closing
// gaps, keeping the tiles' order. Values and score are untouched.
void collapse_l(int b[4][4]);
void collapse_r(int b[4][4]);
void collapse_u(int b[4][4]);
void collapse_d(int b[4][4]);
// One merge pass towards that side: front pair first, each pair compared at most once, a merged
// tile never merges again in the same pass; every merged value is added to score. Call after the
// slide of the same direction to make a move.
void merge_l(int b[4][4], int& score);
void merge_r(int b[4][4], int& score);
void merge_u(int b[4][4], int& score);
void merge_d(int b[4][4], int& score);
// Exchange two cells of one row, or of one column. The indices are only read.
void swapper_rl(int b[4][4], int* row, int* first_column, int* second_column);
void swapper_ud(int b[4][4], int* first_row, int* column, int* second_row);

// True when none of the four moves would change the board. The caller's board is never
// changed; the score is a copy and does not affect the answer.
bool game_over(int b[4][4], int score);
// Quadrant-build form: the same answer. Overwrites second with a copy of the board; board and
// score are left as they were.
bool game_over(int b[4][4], int second[4][4], int& score);

// Spends one bomb and clears the cell at the 1-based (row, column), leaving row and column
// 0-based in the caller's variables. With a row or column outside 1..4 nothing changes at all.
void bomb_tile(int b[4][4], int& row, int& column, int& bombs_left);
// Writes value into the cell at the 1-based (row, column); the three ints are only read. With a
// row or column outside 1..4 nothing changes.
void magic_func(int b[4][4], int& value, int& row, int& column);
// True for 1, 2, 4, ... 2^30; false for 0, negatives and every other number.
bool isPowerOfTwo(int& value);
// Waits the given number of clock() ticks (sleeping, not spinning), then writes "Game over".
void delay(unsigned int ticks);

// ---------------------------------------------------------------------------------------------
// Quadrant board: the same 4 x 4 grid, played as four 2 x 2 quadrants that never exchange tiles.

// One quadrant move: each two-cell line changes at most once (a slide or a merge), merged values
// are added to score.
void left_move(int (*b)[4], int& score);
void right_move(int (*b)[4], int& score);
void up_move(int (*b)[4], int& score);
void down_move(int (*b)[4], int& score);
// Prints the eleven-line quadrant display with the score.
void display_4d_board(int (*b)[4], int& score);
// True when no quadrant move would change the board. Board and score are left as they were;
// second is overwritten with a copy of the board.
bool game_over_4d(int (*b)[4], int (*second)[4], int& score);
// True when at least one cell is 0.
bool check_vacc(int (*b)[4]);

// ---------------------------------------------------------------------------------------------
// Hexagonal board: rows of 3, 4, 5, 4 and 3 cells, always passed row 1 to row 5.

using hex_free_list = int[19][2];  // (row number 1..5, index) pairs

// Prints the hexagon and the score line.
void print_hex(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
// Quadrant-build form: no leading line feed and no score line.
void print_hex(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);
// Lists the empty cells in the fixed order rows 1/5 interleaved, rows 2/4 interleaved, row 3;
// sets count. Pairs from count on are left as they were.
void store_coord(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int list[19][2],
                 int& count);
// Places one tile, or one time in ten two, on cells drawn from the list; writes "GAME OVER!!!"
// when count is 0. List and count are left as they were.
void generate_hex(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int list[19][2],
                  int& count);

// The six hex moves, named by their keys: a left, d right, w up-left, x down-right, e up-right,
// z down-left. Each slides and merges every line of its direction once, adding the merged values
// to score; a move that changes nothing leaves the score as it was.
void hcol_a(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void hcol_d(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void hcol_w(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void hcol_e(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void hcol_z(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void hcol_x(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
// Quadrant-build forms: the same moves, keeping no score.
void hcol_a(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);
void hcol_d(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);
void hcol_w(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);
void hcol_e(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);
void hcol_z(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);
void hcol_x(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3]);

// Copies all 19 cells of the first board into the second.
void copy_row(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int c1[3], int c2[4],
              int c3[5], int c4[4], int c5[3]);
// True when the two boards differ in at least one of the 19 cells.
bool hex_check(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int o1[3], int o2[4],
               int o3[5], int o4[4], int o5[3]);
// True when none of the six moves would change the board. Each move is tried on a fresh copy:
// the caller's rows, score and copy rows are left as they were.
bool game_overh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score, int c1[3],
                int c2[4], int c3[5], int c4[4], int c5[3]);
// Quadrant-build form: the same answer, no score.
bool game_overh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int c1[3], int c2[4],
                int c3[5], int c4[4], int c5[3]);

// ---------------------------------------------------------------------------------------------
// Game files, in the working directory. Each call opens, works on and closes its file.

// Writes board and score to "SAVED_GAME.txt"; "Could not create output file." when it cannot.
void save(int b[4][4], int& score);
// Reads board and score back; from the first value that cannot be read (or does not fit an int)
// on, cells and score keep their values. "Could not open file." when there is no file.
void openfile(int b[4][4], int& score);
// Overwrites "SAVED_GAME.txt" with the blanked layout; board and score are not used.
void delete_savedgame(int b[4][4], int& score);

// The same for a hex board in "SAVED GAMEH.txt", rows stored in the order 1, 5, 2, 4, 3.
void saveh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void openh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);
void deleteh(int r1[3], int r2[4], int r3[5], int r4[4], int r5[3], int& score);

// High-score log. The two forms share a name and cannot be told apart by their arguments, so a
// build sees exactly one of them.
#ifdef TILE_RULES_QUADRANT_BUILD
// Appends "name score" to " highscores4d.txt " and writes "High Score saved"; when the log cannot
// be opened writes "Could not create output file." instead and the game goes on.
void high_scores(const char* name, int& score);
// The same, and says whether the record reached the log whole: false when nothing of it is left
// there (no log, a full disk, a file-size limit), whatever other processes append meanwhile.
bool record_high_score(const char* name, int& score);
#else
namespace detail {
bool record_high_score(char* name, std::size_t capacity, int& score);
}  // namespace detail

// Asks for the player's name, reads one line into name (cut to fit, never past the array, the
// rest of the line dropped), appends "name score" to " highscores.txt " and writes
// "High Score saved"; "Could not create output file." when the log cannot be opened.
template <std::size_t N>
void high_scores(char (&name)[N], int& score);

// The same dialogue, and says whether the record reached the log whole: false when nothing of
// it is left there (no log, a full disk, a file-size limit), whatever other processes append
// meanwhile.
template <std::size_t N>
bool record_high_score(char (&name)[N], int& score) {
  static_assert(N > 0, "the name needs room for its terminating NUL");
  return detail::record_high_score(name, N, score);
}

template <std::size_t N>
void high_scores(char (&name)[N], int& score) {
  record_high_score(name, score);
}
#endif

}  // namespace tile_rules

#endif  // QUON_RULES_TILE_RULES_H
