// The page's way into the rules library: plain C functions over ints, so that the JavaScript side
// only passes numbers and reads them back from one shared buffer. Every rule the page plays by
// (moves, spawns, game over, power-ups, what a stored game may hold) is decided here, by the
// library; the page only draws and stores what it is given. The engine has a binding of its own,
// engine_bindings.cpp, which the page runs in a worker.
//
// The shared buffer (quon_io) carries, after a move, a trace of where each tile came from, and,
// for save and load, a game as a list of ints (the format is described at snapshot_version).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <span>

#include "programs/common/hex_game.h"
#include "programs/common/square_game.h"
#include "rules/tile_rules.h"

// Kept by the linker and exported to the page, as Emscripten's QUON_EXPORT does.
#define QUON_EXPORT __attribute__((used, visibility("default")))

namespace {

constexpr int io_size = 1 << 16;
int io[io_size];

// -------------------------------------------------------------------------------------------
// Spawns. Each spawn seeds std::rand afresh from the game's seed and the number of spawns so
// far, so a game is resumed exactly from two numbers, and the two boards, which share the one
// generator, never disturb each other's sequence.

std::uint32_t spawn_seed(std::uint32_t seed, std::uint32_t spawns) {
  // splitmix64: consecutive spawn numbers give unrelated seeds, which a plain LCG's first
  // draw after srand would not.
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | spawns) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

struct spawner {
  std::uint32_t seed = 0;
  std::uint32_t spawns = 0;

  void next() { std::srand(spawn_seed(seed, spawns++)); }
};

// -------------------------------------------------------------------------------------------
// Traces. Where each tile of the moved board came from, read off the library's result (never
// computed here): along each line in the move's direction, the tiles before and after the move
// keep their order, and a tile after the move is either the next tile before it, or the merge of
// the next two equal ones.

struct point {
  int x;
  int y;
};

// Fills source[k] with the cell the tile now on k came from (the farther one of a merge), or -1,
// and merged[k] with 1 where two tiles met.
void trace(std::span<const point> cells, point d, const int* before, const int* after, int* source,
           int* merged) {
  const int n = static_cast<int>(cells.size());
  std::fill(source, source + n, -1);
  std::fill(merged, merged + n, 0);
  bool done[32] = {};
  for (int start = 0; start < n; ++start) {
    if (done[start]) {
      continue;
    }
    // The line through start: cells off it by nothing across the direction.
    const int key = d.x * cells[start].y - d.y * cells[start].x;
    int line[8];
    int length = 0;
    for (int k = start; k < n; ++k) {
      if (d.x * cells[k].y - d.y * cells[k].x == key && length < 8) {
        line[length++] = k;
        done[k] = true;
      }
    }
    // Front first: the cell farthest along the direction.
    const auto along = [&](int k) { return d.x * cells[k].x + d.y * cells[k].y; };
    std::sort(line, line + length, [&](int p, int q) { return along(p) > along(q); });
    int from[8];
    int from_count = 0;
    for (int i = 0; i < length; ++i) {
      if (before[line[i]] != 0) {
        from[from_count++] = line[i];
      }
    }
    int next = 0;
    for (int i = 0; i < length; ++i) {
      const int k = line[i];
      if (after[k] == 0) {
        continue;
      }
      if (next < from_count && before[from[next]] == after[k]) {
        source[k] = from[next++];
      } else if (next + 1 < from_count && before[from[next]] * 2 == after[k] &&
                 before[from[next + 1]] == before[from[next]]) {
        source[k] = from[next + 1];
        merged[k] = 1;
        next += 2;
      } else {
        break;  // not a move of this line: leave the rest untraced
      }
    }
  }
}

// The trace goes to io as three lists of n: sources, merges, and the cells that a spawn filled.
void write_trace(std::span<const point> cells, point d, const int* before, const int* moved,
                 const int* spawned_board) {
  const int n = static_cast<int>(cells.size());
  trace(cells, d, before, moved, io, io + n);
  for (int k = 0; k < n; ++k) {
    io[2 * n + k] = moved[k] == 0 && spawned_board[k] != 0 ? 1 : 0;
  }
}

// A stored tile: empty, or a power of two no larger than any board can make.
bool valid_tile(int value) {
  return value == 0 || (value >= 2 && value <= (1 << 20) && tile_rules::isPowerOfTwo(value));
}

// -------------------------------------------------------------------------------------------
// The square board, with its power-ups as in quon.

constexpr int bombs_per_game = 5;
constexpr int magic_per_game = 1;
// Undo reaches this far back; a stored game keeps as many steps.
constexpr int undo_depth = 100;

// Keeps p as the latest undo step, forgetting the oldest past undo_depth.
template <class Position>
void keep(std::deque<Position>& undo, const Position& p) {
  undo.push_back(p);
  if (static_cast<int>(undo.size()) > undo_depth) {
    undo.pop_front();
  }
}

// Undo step s of a stored game whose steps start at first.
const int* stored_step(int first, int s, int size) {
  return io + first + static_cast<std::ptrdiff_t>(s) * size;
}

struct square_position {
  int cells[16];
  int score;
  int bombs_left;
  int magic_left;
};

struct square_play {
  quon::square_game game;
  int bombs_left = bombs_per_game;
  int magic_left = magic_per_game;
  spawner spawn;
  std::deque<square_position> undo;

  void flat(int* out) const {
    for (int k = 0; k < 16; ++k) {
      out[k] = game.board[k / 4][k % 4];
    }
  }
  square_position position() const {
    square_position p{{}, game.score, bombs_left, magic_left};
    flat(p.cells);
    return p;
  }
  void remember() { keep(undo, position()); }
  void put(const square_position& p) {
    for (int k = 0; k < 16; ++k) {
      game.board[k / 4][k % 4] = p.cells[k];
    }
    game.score = p.score;
    bombs_left = p.bombs_left;
    magic_left = p.magic_left;
  }
};

square_play square;

constexpr point square_cells[16] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1},
                                    {0, 2}, {1, 2}, {2, 2}, {3, 2}, {0, 3}, {1, 3}, {2, 3}, {3, 3}};

// Left, right, up, down: the engine's order of directions, which the page's worker answers in.
constexpr point square_steps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr quon::square_move square_by_direction[4] = {
    {'a', tile_rules::collapse_l, tile_rules::merge_l},
    {'d', tile_rules::collapse_r, tile_rules::merge_r},
    {'w', tile_rules::collapse_u, tile_rules::merge_u},
    {'s', tile_rules::collapse_d, tile_rules::merge_d},
};

bool on_board(int row, int column) { return row >= 1 && row <= 4 && column >= 1 && column <= 4; }

int largest_tile() {
  int largest = 0;
  for (const auto& row : square.game.board) {
    for (const int value : row) {
      largest = std::max(largest, value);
    }
  }
  return largest;
}

// -------------------------------------------------------------------------------------------
// The hexagonal board. Cells are numbered row by row, 3, 4, 5, 4 and 3 of them.

constexpr int row_length[5] = {3, 4, 5, 4, 3};

struct hex_position {
  int cells[19];
  int score;
};

struct hex_play {
  quon::hex_game game;
  spawner spawn;
  std::deque<hex_position> undo;

  void flat(int* out) const {
    int k = 0;
    for (int row = 1; row <= 5; ++row) {
      for (int i = 0; i < row_length[row - 1]; ++i) {
        out[k++] = game.board.at(row, i);
      }
    }
  }
  void unflat(const int* in) {
    int k = 0;
    for (int row = 1; row <= 5; ++row) {
      for (int i = 0; i < row_length[row - 1]; ++i) {
        game.board.at(row, i) = in[k++];
      }
    }
  }
};

hex_play hex;

// Cell (row r, index i) stands |3 - r| + 2 i half-cells from the left edge.
constexpr auto hex_cells = [] {
  std::array<point, 19> cells{};
  int k = 0;
  for (int row = 1; row <= 5; ++row) {
    for (int i = 0; i < row_length[row - 1]; ++i) {
      cells[k++] = {(row < 3 ? 3 - row : row - 3) + 2 * i, row};
    }
  }
  return cells;
}();

// a, d, w, e, z, x.
constexpr point hex_steps[6] = {{-2, 0}, {2, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

bool hex_over() {
  quon::hex_board& b = hex.game.board;
  quon::hex_board copy;
  int score = hex.game.score;
  return tile_rules::game_overh(b.r1, b.r2, b.r3, b.r4, b.r5, score, copy.r1, copy.r2, copy.r3,
                                copy.r4, copy.r5);
}

}  // namespace

extern "C" {

QUON_EXPORT int* quon_io() { return io; }

// ----- square ---------------------------------------------------------------------------------

// A new game from seed: two tiles, five bombs, one magic, nothing to undo.
QUON_EXPORT void square_start(std::uint32_t seed) {
  square = square_play{};
  square.spawn.seed = seed;
  square.spawn.next();
  quon::set_up_two_tiles(square.game);
}

// io: score, bombs left, magic left, game over, undo steps, then the 16 cells row by row.
QUON_EXPORT void square_view() {
  io[0] = square.game.score;
  io[1] = square.bombs_left;
  io[2] = square.magic_left;
  io[3] = tile_rules::game_over(square.game.board, square.game.score) ? 1 : 0;
  io[4] = static_cast<int>(square.undo.size());
  square.flat(io + 5);
}

// Moves left, right, up or down (0 to 3). Returns the points gained, or -1 when the move
// changes nothing (then nothing spawns). After a move io holds its trace.
QUON_EXPORT int square_move(int direction) {
  if (direction < 0 || direction > 3) {
    return -1;
  }
  quon::square_game& g = square.game;
  const square_position before = square.position();
  tile_rules::copy_board(g.board, g.previous_board);
  square_by_direction[direction](g.board, g.score);
  if (!tile_rules::check_array(g.board, g.previous_board)) {
    return -1;
  }
  int moved[16];
  square.flat(moved);
  tile_rules::reset(&g.free_count, g.mask, g.board, g.free_cells);
  square.spawn.next();
  tile_rules::generate_tile(g.free_count, g.mask, g.board, g.free_cells);
  int spawned[16];
  square.flat(spawned);
  write_trace(square_cells, square_steps[direction], before.cells, moved, spawned);
  keep(square.undo, before);
  return g.score - before.score;
}

// Takes back the last move, bomb or magic; 0 when there is none.
QUON_EXPORT int square_undo() {
  if (square.undo.empty()) {
    return 0;
  }
  square.put(square.undo.back());
  square.undo.pop_back();
  return 1;
}

// Clears the tile on (row, column), 1 to 4. 0 done, 1 no bomb left, 2 the cell is empty,
// 3 off the board.
QUON_EXPORT int square_bomb(int row, int column) {
  if (square.bombs_left <= 0) {
    return 1;
  }
  if (!on_board(row, column)) {
    return 3;
  }
  if (square.game.board[row - 1][column - 1] == 0) {
    return 2;
  }
  square.remember();
  tile_rules::bomb_tile(square.game.board, row, column, square.bombs_left);
  return 0;
}

// The values magic may place now, written to io; returns how many (none on an empty board).
QUON_EXPORT int square_magic_values() {
  const int largest = largest_tile();
  int count = 0;
  for (int value = 2; value > 0 && value <= largest; value *= 2) {
    io[count++] = value;
  }
  return count;
}

// Puts value on the empty cell (row, column). 0 done, 1 no magic left, 2 the cell holds a tile,
// 3 a value magic may not place, 4 off the board.
QUON_EXPORT int square_magic(int value, int row, int column) {
  if (square.magic_left <= 0) {
    return 1;
  }
  if (!on_board(row, column)) {
    return 4;
  }
  if (square.game.board[row - 1][column - 1] != 0) {
    return 2;
  }
  if (value < 2 || value > largest_tile() || !tile_rules::isPowerOfTwo(value)) {
    return 3;
  }
  square.remember();
  tile_rules::magic_func(square.game.board, value, row, column);
  --square.magic_left;
  return 0;
}

// A game as ints, version first. Square: 1, seed, spawns, score, bombs, magic, 16 cells, then
// the number of undo steps and each as 16 cells, score, bombs, magic (oldest first).
constexpr int snapshot_version = 1;
constexpr int square_step_size = 19;

QUON_EXPORT int square_save() {
  int n = 0;
  io[n++] = snapshot_version;
  io[n++] = static_cast<int>(square.spawn.seed);
  io[n++] = static_cast<int>(square.spawn.spawns);
  io[n++] = square.game.score;
  io[n++] = square.bombs_left;
  io[n++] = square.magic_left;
  square.flat(io + n);
  n += 16;
  io[n++] = static_cast<int>(square.undo.size());
  for (const square_position& p : square.undo) {
    std::copy(p.cells, p.cells + 16, io + n);
    n += 16;
    io[n++] = p.score;
    io[n++] = p.bombs_left;
    io[n++] = p.magic_left;
  }
  return n;
}

namespace {
bool valid_square(const int* p) {
  return std::all_of(p, p + 16, valid_tile) && p[16] >= 0 && p[17] >= 0 &&
         p[17] <= bombs_per_game && p[18] >= 0 && p[18] <= magic_per_game;
}
}  // namespace

// Reads a game that square_save wrote (length ints in io). Anything else, damaged or foreign,
// is refused (0) and leaves the current game as it was.
QUON_EXPORT int square_load(int length) {
  if (length < 23 || length > io_size || io[0] != snapshot_version || io[2] < 0) {
    return 0;
  }
  const int steps = io[22];
  if (steps < 0 || steps > undo_depth || length != 23 + steps * square_step_size) {
    return 0;
  }
  const int head[19] = {io[6],  io[7],  io[8],  io[9],  io[10], io[11], io[12],
                        io[13], io[14], io[15], io[16], io[17], io[18], io[19],
                        io[20], io[21], io[3],  io[4],  io[5]};
  if (!valid_square(head)) {
    return 0;
  }
  for (int s = 0; s < steps; ++s) {
    if (!valid_square(stored_step(23, s, square_step_size))) {
      return 0;
    }
  }
  square = square_play{};
  square.spawn = {static_cast<std::uint32_t>(io[1]), static_cast<std::uint32_t>(io[2])};
  square_position now{};
  std::copy(head, head + 16, now.cells);
  now.score = io[3];
  now.bombs_left = io[4];
  now.magic_left = io[5];
  square.put(now);
  for (int s = 0; s < steps; ++s) {
    const int* p = stored_step(23, s, square_step_size);
    square_position step{};
    std::copy(p, p + 16, step.cells);
    step.score = p[16];
    step.bombs_left = p[17];
    step.magic_left = p[18];
    square.undo.push_back(step);
  }
  return 1;
}

// ----- hexagon --------------------------------------------------------------------------------

QUON_EXPORT void hex_start(std::uint32_t seed) {
  hex = hex_play{};
  hex.spawn.seed = seed;
  // Two spawns, as a new hexagon starts in the console game.
  hex.spawn.next();
  quon::spawn(hex.game);
  hex.spawn.next();
  quon::spawn(hex.game);
}

// io: score, 0, 0, game over, undo steps, then the 19 cells row by row.
QUON_EXPORT void hex_view() {
  io[0] = hex.game.score;
  io[1] = 0;
  io[2] = 0;
  io[3] = hex_over() ? 1 : 0;
  io[4] = static_cast<int>(hex.undo.size());
  hex.flat(io + 5);
}

// Moves a, d, w, e, z or x (0 to 5); as square_move.
QUON_EXPORT int hex_move(int direction) {
  if (direction < 0 || direction > 5) {
    return -1;
  }
  quon::hex_game& g = hex.game;
  hex_position before{{}, g.score};
  hex.flat(before.cells);
  quon::copy_hex_board(g.board, g.previous_board);
  quon::hex_moves[direction](g.board, g.score);
  if (!quon::hex_boards_differ(g.board, g.previous_board)) {
    return -1;
  }
  int moved[19];
  hex.flat(moved);
  hex.spawn.next();
  quon::spawn(g);
  int spawned[19];
  hex.flat(spawned);
  write_trace(hex_cells, hex_steps[direction], before.cells, moved, spawned);
  keep(hex.undo, before);
  return g.score - before.score;
}

QUON_EXPORT int hex_undo() {
  if (hex.undo.empty()) {
    return 0;
  }
  hex.unflat(hex.undo.back().cells);
  hex.game.score = hex.undo.back().score;
  hex.undo.pop_back();
  return 1;
}

// Hexagon: 1, seed, spawns, score, 19 cells, the number of undo steps and each as 19 cells and
// a score.
constexpr int hex_step_size = 20;

QUON_EXPORT int hex_save() {
  int n = 0;
  io[n++] = snapshot_version;
  io[n++] = static_cast<int>(hex.spawn.seed);
  io[n++] = static_cast<int>(hex.spawn.spawns);
  io[n++] = hex.game.score;
  hex.flat(io + n);
  n += 19;
  io[n++] = static_cast<int>(hex.undo.size());
  for (const hex_position& p : hex.undo) {
    std::copy(p.cells, p.cells + 19, io + n);
    n += 19;
    io[n++] = p.score;
  }
  return n;
}

QUON_EXPORT int hex_load(int length) {
  if (length < 24 || length > io_size || io[0] != snapshot_version || io[2] < 0 || io[3] < 0) {
    return 0;
  }
  const int steps = io[23];
  if (steps < 0 || steps > undo_depth || length != 24 + steps * hex_step_size ||
      !std::all_of(io + 4, io + 23, valid_tile)) {
    return 0;
  }
  for (int s = 0; s < steps; ++s) {
    const int* p = stored_step(24, s, hex_step_size);
    if (!std::all_of(p, p + 19, valid_tile) || p[19] < 0) {
      return 0;
    }
  }
  hex = hex_play{};
  hex.spawn = {static_cast<std::uint32_t>(io[1]), static_cast<std::uint32_t>(io[2])};
  hex.unflat(io + 4);
  hex.game.score = io[3];
  for (int s = 0; s < steps; ++s) {
    const int* p = stored_step(24, s, hex_step_size);
    hex_position step{};
    std::copy(p, p + 19, step.cells);
    step.score = p[19];
    hex.undo.push_back(step);
  }
  return 1;
}

}  // extern "C"
