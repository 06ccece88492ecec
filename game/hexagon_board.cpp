// The hexagon of 19 cells in rows of 3, 4, 5, 4 and 3: the library's own moves (hcol_*), spawns,
// game-over test, saved game and display, and the engine of engine/hex_engine.h.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>

#include "engine/hex_engine.h"
#include "game/board_entries.h"
#include "game/computer_player.h"
#include "rules/tile_rules.h"

namespace quon::game {
namespace {

constexpr std::array<int, 5> row_lengths = {3, 4, 5, 4, 3};
// Each short row stands half a cell in per cell it lacks, so every cell sits between two of the
// row beside it.
constexpr std::array<int, 5> row_shifts = {2, 1, 0, 1, 2};

constexpr std::array<cell_position, 19> cell_places = [] {
  std::array<cell_position, 19> at{};
  std::size_t k = 0;
  for (std::size_t row = 0; row < row_lengths.size(); ++row) {
    for (int i = 0; i < row_lengths[row]; ++i) {
      at[k++] = {row_shifts[row] + 2 * i, static_cast<int>(row)};
    }
  }
  return at;
}();

// The engine's order of directions; a step is one cell along the direction.
constexpr direction_info directions[] = {
    {"left", 'a', -2, 0},     {"right", 'd', 2, 0},      {"up-left", 'w', -1, -1},
    {"up-right", 'e', 1, -1}, {"down-left", 'z', -1, 1}, {"down-right", 'x', 1, 1},
};

// The hexagon as the library takes it, row 1 to row 5; the rows laid end to end are the flat
// cells' order.
struct library_board {
  int r1[3];
  int r2[4];
  int r3[5];
  int r4[4];
  int r5[3];

  explicit library_board(std::span<const int> cells) {
    auto in = cells.begin();
    for (int* row : {r1, r2, r3, r4, r5}) {
      const std::ptrdiff_t length = row == r3 ? 5 : row == r2 || row == r4 ? 4 : 3;
      std::copy(in, in + length, row);
      in += length;
    }
  }
  void put(std::span<int> cells) const {
    auto out = std::copy(std::begin(r1), std::end(r1), cells.begin());
    out = std::copy(std::begin(r2), std::end(r2), out);
    out = std::copy(std::begin(r3), std::end(r3), out);
    out = std::copy(std::begin(r4), std::end(r4), out);
    std::copy(std::begin(r5), std::end(r5), out);
  }
};

using library_move = void (*)(int*, int*, int*, int*, int*, int&);
constexpr library_move library_moves[] = {tile_rules::hcol_a, tile_rules::hcol_d,
                                          tile_rules::hcol_w, tile_rules::hcol_e,
                                          tile_rules::hcol_z, tile_rules::hcol_x};

void move(std::span<int> cells, int direction, int& score) {
  library_board b(cells);
  library_moves[static_cast<std::size_t>(direction)](b.r1, b.r2, b.r3, b.r4, b.r5, score);
  b.put(cells);
}

// A tile, or now and then two, on the cells that are empty now.
void spawn(std::span<int> cells) {
  library_board b(cells);
  int list[19][2] = {};
  int count = 0;
  tile_rules::store_coord(b.r1, b.r2, b.r3, b.r4, b.r5, list, count);
  tile_rules::generate_hex(b.r1, b.r2, b.r3, b.r4, b.r5, list, count);
  b.put(cells);
}

bool no_move_left(std::span<const int> cells, int score) {
  library_board b(cells);
  library_board copy(cells);
  return tile_rules::game_overh(b.r1, b.r2, b.r3, b.r4, b.r5, score, copy.r1, copy.r2, copy.r3,
                                copy.r4, copy.r5);
}

#if QUON_FILES_AND_TEXT
void read_saved(std::span<int> cells, int& score) {
  library_board b(cells);
  tile_rules::openh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
  b.put(cells);
}

void write_saved(std::span<const int> cells, int score) {
  library_board b(cells);
  tile_rules::saveh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
}

void blank_saved() {
  const int empty[19] = {};
  library_board b(empty);
  int score = 0;
  tile_rules::deleteh(b.r1, b.r2, b.r3, b.r4, b.r5, score);
}

constexpr library_file library_saved_file = {"SAVED GAMEH.txt", read_saved, write_saved,
                                             blank_saved};

// The library's display; the score stands on its last line.
void print(std::span<const int> cells, const plain_status& status) {
  library_board b(cells);
  int score = status.score;
  tile_rules::print_hex(b.r1, b.r2, b.r3, b.r4, b.r5, score);
}
#endif

choice choice_of(const engine::hex::decision& d) {
  choice made;
  made.depth = d.depth;
  made.positions = d.positions;
  made.direction = static_cast<int>(d.best);
  switch (d.result) {
    case engine::hex::outcome::move:
      made.result = choice::outcome::move;
      return made;
    case engine::hex::outcome::no_move:
      made.result = choice::outcome::no_move;
      return made;
    case engine::hex::outcome::unrepresentable:
      break;
  }
  made.result = choice::outcome::unreadable;
  int first = 0;
  for (const int length : row_lengths) {
    if (d.cell < first + length) {
      break;
    }
    first += length;
    ++made.row;
  }
  ++made.row;
  made.column = d.cell - first + 1;
  made.largest_readable = 1 << engine::hex::highest_exponent;
  return made;
}

class player final : public board_player {
 public:
  choice decide(std::span<const int> cells, int depth) override {
    return choice_of(searcher_.decide(cells.data(), depth));
  }
  choice decide(std::span<const int> cells) override {
    return choice_of(searcher_.decide(cells.data()));
  }
  choice hint(std::span<const int> cells, std::chrono::milliseconds budget) override {
    return choice_of(searcher_.hint(cells.data(), budget));
  }

 private:
  engine::hex::searcher searcher_;
};

std::unique_ptr<board_player> make_player() { return std::make_unique<player>(); }

}  // namespace

const board entries::hexagon = {
    .name = "hexagon",
    .title = "HEXAGON",
    .called = "the hexagon",
    .number = 1,
    .shape = {row_lengths, row_shifts, cell_places, directions, 0},
    .first_spawns = 2,
    .first_draws = 1,
    .move = move,
    .spawn = spawn,
    .no_move_left = no_move_left,
    .bombs_per_game = 0,
    .magic_per_game = 0,
    .bomb = nullptr,
    .magic = nullptr,
    .goal_tile = 8192,
    .saved_file = QUON_TERMINAL_ONLY(&library_saved_file),
    .score_log = nullptr,
    .print = QUON_TERMINAL_ONLY(print),
    .make_player = make_player,
};

}  // namespace quon::game
