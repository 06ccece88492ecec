// No rules operation allocates: each works on the caller's fixed-size arrays only. This binary's
// malloc family is replaced by counting forms (the C library supports replacing it; operator new
// allocates through malloc), and every operation runs between two readings of the count.
//
// Sanitizer runtimes own malloc themselves, so those builds leave the allocator alone and skip.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <sstream>
#include <streambuf>

#include "engine/engine.h"
#include "engine/grid_engine.h"
#include "engine/hex_engine.h"
#include "rules/tile_rules.h"
#include "tests/support/library_hex_board.h"
#include "tests/support/sanitizer.h"
#include "tests/support/temp_dir.h"

namespace {

// Allocations made by this process so far; only ever read as a difference around a call.
// volatile: a counting store the optimiser may not drop or move across the calls measured.
volatile long allocations = 0;

}  // namespace

#ifndef QUON_SANITIZER_OWNS_MALLOC

// The C library's own allocator entry points, which the replacements below forward to. Names and
// parameters are spelled as glibc declares them, reserved as they are.
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming)
extern "C" {
void* __libc_malloc(std::size_t __size);
void* __libc_calloc(std::size_t __nmemb, std::size_t __size);
void* __libc_realloc(void* __ptr, std::size_t __size);
void* __libc_memalign(std::size_t __alignment, std::size_t __size);
void __libc_free(void* __ptr);

void* malloc(std::size_t __size) noexcept {
  allocations = allocations + 1;
  return __libc_malloc(__size);
}

void* calloc(std::size_t __nmemb, std::size_t __size) noexcept {
  allocations = allocations + 1;
  return __libc_calloc(__nmemb, __size);
}

void* realloc(void* __ptr, std::size_t __size) noexcept {
  allocations = allocations + 1;
  return __libc_realloc(__ptr, __size);
}

void* aligned_alloc(std::size_t __alignment, std::size_t __size) noexcept {
  allocations = allocations + 1;
  return __libc_memalign(__alignment, __size);
}

void* memalign(std::size_t __alignment, std::size_t __size) noexcept {
  allocations = allocations + 1;
  return __libc_memalign(__alignment, __size);
}

int posix_memalign(void** __memptr, std::size_t __alignment, std::size_t __size) noexcept {
  allocations = allocations + 1;
  void* got = __libc_memalign(__alignment, __size);
  if (got == nullptr) {
    return ENOMEM;
  }
  *__memptr = got;
  return 0;
}

void free(void* __ptr) noexcept { __libc_free(__ptr); }

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

#endif  // !QUON_SANITIZER_OWNS_MALLOC

namespace {

using tile_rules::board;

// Runs the work and answers how many allocations it made.
template <typename Work>
long allocations_during(Work work) {
  const long before = allocations;
  work();
  return allocations - before;
}

class NoAllocation : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef QUON_SANITIZER_OWNS_MALLOC
    GTEST_SKIP() << "the sanitizer runtime owns malloc; counted in the normal build";
#endif
  }

  // A mid-game board with merges and slides available in every direction.
  board b = {{2, 2, 4, 0}, {0, 8, 8, 16}, {4, 0, 4, 2}, {2, 16, 0, 2}};
  board other = {};
  int score = 0;
  int free_count = 0;
  bool mask[4][4] = {};
  int free_cells[16][2] = {};
};

// Without this the other tests would pass vacuously on a counter that never moves.
TEST_F(NoAllocation, TheCounterSeesNewAndMalloc) {
  void* (*volatile allocate)(std::size_t) = std::malloc;
  void (*volatile release)(void*) = std::free;
  EXPECT_EQ(allocations_during([&] { release(allocate(24)); }), 1);

  void* (*volatile allocate_new)(std::size_t) = ::operator new;
  void (*volatile release_new)(void*) = ::operator delete;
  EXPECT_GE(allocations_during([&] { release_new(allocate_new(24)); }), 1);
}

TEST_F(NoAllocation, SquareOperations) {
  const struct {
    const char* name;
    void (*slide)(int[4][4]);
    void (*merge)(int[4][4], int&);
  } moves[] = {{"left", tile_rules::collapse_l, tile_rules::merge_l},
               {"right", tile_rules::collapse_r, tile_rules::merge_r},
               {"up", tile_rules::collapse_u, tile_rules::merge_u},
               {"down", tile_rules::collapse_d, tile_rules::merge_d}};
  for (const auto& move : moves) {
    board trial = {};
    tile_rules::copy_board(b, trial);
    EXPECT_EQ(allocations_during([&] {
                move.slide(trial);
                move.merge(trial, score);
              }),
              0)
        << move.name;
  }

  EXPECT_EQ(allocations_during([&] {
              tile_rules::copy_board(b, other);
              tile_rules::undo_board(other, b);
              static_cast<void>(tile_rules::check_array(b, other));
              int row = 1;
              int first = 0;
              int second = 3;
              tile_rules::swapper_rl(other, &row, &first, &second);
              tile_rules::swapper_ud(other, &first, &row, &second);
            }),
            0);
}

TEST_F(NoAllocation, SquareGameOverAndPowerUps) {
  board stuck = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  EXPECT_EQ(allocations_during([&] {
              static_cast<void>(tile_rules::game_over(b, score));
              static_cast<void>(tile_rules::game_over(stuck, score));
              static_cast<void>(tile_rules::game_over(b, other, score));
              int row = 2;
              int column = 3;
              int bombs_left = 5;
              tile_rules::bomb_tile(b, row, column, bombs_left);
              int value = 64;
              tile_rules::magic_func(b, value, row, column);
              static_cast<void>(tile_rules::isPowerOfTwo(value));
            }),
            0);
}

TEST_F(NoAllocation, QuadrantOperations) {
  board stuck = {{2, 4, 0, 0}, {4, 2, 0, 0}, {8, 2, 8, 2}, {2, 8, 2, 8}};
  EXPECT_EQ(allocations_during([&] {
              tile_rules::left_move(b, score);
              tile_rules::right_move(b, score);
              tile_rules::up_move(b, score);
              tile_rules::down_move(b, score);
              static_cast<void>(tile_rules::game_over_4d(b, other, score));
              static_cast<void>(tile_rules::game_over_4d(stuck, other, score));
              static_cast<void>(tile_rules::check_vacc(b));
            }),
            0);
}

TEST_F(NoAllocation, ResetAndSpawning) {
  EXPECT_EQ(allocations_during([&] {
              tile_rules::reset(&free_count, mask, b, free_cells);
              tile_rules::generate_tile(free_count, mask, b, free_cells);
              tile_rules::reset(&free_count, mask, b, free_cells);
              tile_rules::generate_tile(&free_count, mask, b, free_cells);
            }),
            0);
}

// The engine allocates its transposition table once, when the searcher is made; decisions and
// hints reuse it.
TEST_F(NoAllocation, EngineDecisionsAndHints) {
  quon::engine::searcher searcher(16);
  board stuck = {{2, 4, 2, 4}, {4, 2, 4, 2}, {2, 4, 2, 4}, {4, 2, 4, 2}};
  EXPECT_EQ(allocations_during([&] {
              static_cast<void>(searcher.decide(b, 3));
              static_cast<void>(searcher.decide(b));
              static_cast<void>(searcher.decide(stuck, 3));
              static_cast<void>(searcher.hint(b, std::chrono::milliseconds(5)));
              const quon::engine::packing packed = quon::engine::pack(b);
              static_cast<void>(quon::engine::move(packed.board, quon::engine::direction::up));
              quon::engine::unpack(packed.board, other);
            }),
            0);
}

// The same for the hexagon's engine.
TEST_F(NoAllocation, HexEngineDecisionsAndHints) {
  namespace hex = quon::engine::hex;
  hex::searcher searcher(12);
  const int cells[hex::cell_count] = {2, 2, 0, 0, 4, 4, 8, 2, 0, 2, 16, 16, 8, 0, 0, 8, 0, 2, 4};
  const int stuck[hex::cell_count] = {2, 4, 2, 8, 16, 8, 16, 2, 4, 2, 4, 2, 8, 16, 8, 16, 2, 4, 2};
  int back[hex::cell_count] = {};
  EXPECT_EQ(allocations_during([&] {
              static_cast<void>(searcher.decide(cells, 3));
              static_cast<void>(searcher.decide(cells));
              static_cast<void>(searcher.decide(stuck, 3));
              static_cast<void>(searcher.hint(cells, std::chrono::milliseconds(5)));
              const hex::packing packed = hex::pack(cells);
              static_cast<void>(hex::move(packed.board, hex::direction::z));
              hex::unpack(packed.board, back);
            }),
            0);
}

// The same for the players of the other square sizes and of the quadrant board.
TEST_F(NoAllocation, GridEngineDecisionsAndHints) {
  namespace grid = quon::engine::grid;
  const int square_3[9] = {2, 2, 0, 4, 0, 8, 16, 4, 2};
  const int stuck_3[9] = {2, 4, 2, 4, 2, 4, 2, 4, 2};
  int back[9] = {};
  grid::searcher searcher(grid::board::square_3, 12);
  const int quadrant[16] = {2, 2, 4, 0, 0, 8, 8, 16, 4, 0, 4, 2, 2, 16, 0, 2};
  grid::searcher quadrant_searcher(grid::board::quadrant, 12);
  EXPECT_EQ(
      allocations_during([&] {
        static_cast<void>(searcher.decide(square_3, 3));
        static_cast<void>(searcher.decide(square_3));
        static_cast<void>(searcher.decide(stuck_3, 3));
        static_cast<void>(searcher.hint(square_3, std::chrono::milliseconds(5)));
        static_cast<void>(grid::move(grid::board::square_3, square_3, grid::direction::up, back));
        static_cast<void>(quadrant_searcher.decide(quadrant));
        static_cast<void>(quadrant_searcher.hint(quadrant, std::chrono::milliseconds(5)));
      }),
      0);
}

// A hex board with merges and slides in every direction.
const quon::hex_board hex_mid_game = {
    {2, 2, 0}, {0, 4, 4, 8}, {2, 0, 2, 16, 16}, {8, 0, 0, 8}, {0, 2, 4}};

TEST_F(NoAllocation, HexOperations) {
  using scored_move = void (*)(int*, int*, int*, int*, int*, int&);
  using unscored_move = void (*)(int*, int*, int*, int*, int*);
  const scored_move scored[] = {tile_rules::hcol_a, tile_rules::hcol_d, tile_rules::hcol_w,
                                tile_rules::hcol_x, tile_rules::hcol_e, tile_rules::hcol_z};
  const unscored_move unscored[] = {tile_rules::hcol_a, tile_rules::hcol_d, tile_rules::hcol_w,
                                    tile_rules::hcol_x, tile_rules::hcol_e, tile_rules::hcol_z};
  quon::hex_board h = hex_mid_game;
  quon::hex_board copy = hex_mid_game;
  int list[19][2] = {};
  int count = 0;
  EXPECT_EQ(allocations_during([&] {
              for (const scored_move move : scored) {
                move(h.r1, h.r2, h.r3, h.r4, h.r5, score);
              }
              for (const unscored_move move : unscored) {
                move(h.r1, h.r2, h.r3, h.r4, h.r5);
              }
              tile_rules::copy_row(h.r1, h.r2, h.r3, h.r4, h.r5, copy.r1, copy.r2, copy.r3, copy.r4,
                                   copy.r5);
              static_cast<void>(tile_rules::hex_check(h.r1, h.r2, h.r3, h.r4, h.r5, copy.r1,
                                                      copy.r2, copy.r3, copy.r4, copy.r5));
              static_cast<void>(tile_rules::game_overh(h.r1, h.r2, h.r3, h.r4, h.r5, score, copy.r1,
                                                       copy.r2, copy.r3, copy.r4, copy.r5));
              static_cast<void>(tile_rules::game_overh(h.r1, h.r2, h.r3, h.r4, h.r5, copy.r1,
                                                       copy.r2, copy.r3, copy.r4, copy.r5));
              tile_rules::store_coord(h.r1, h.r2, h.r3, h.r4, h.r5, list, count);
              tile_rules::generate_hex(h.r1, h.r2, h.r3, h.r4, h.r5, list, count);
            }),
            0);
  EXPECT_GT(count, 0) << "generate_hex must have had a free cell (no GAME OVER output)";
}

// Takes whatever is written to it and keeps none of it, without allocating.
class discarding_output : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char* /*text*/, std::streamsize count) override { return count; }
};

// The game files are built in fixed buffers and handed to the system as they are.
TEST_F(NoAllocation, GameFileWriters) {
  const quon::testing::scoped_temp_dir dir;
  discarding_output quiet;
  std::stringbuf typed("Ada\n");
  std::streambuf* const console = std::cout.rdbuf(&quiet);
  std::streambuf* const keyboard = std::cin.rdbuf(&typed);
  quon::hex_board h = hex_mid_game;
  char name[50];
  const long made = allocations_during([&] {
    tile_rules::save(b, score);
    tile_rules::delete_savedgame(b, score);
    tile_rules::saveh(h.r1, h.r2, h.r3, h.r4, h.r5, score);
    tile_rules::deleteh(h.r1, h.r2, h.r3, h.r4, h.r5, score);
    tile_rules::high_scores(name, score);
  });
  std::cin.rdbuf(keyboard);
  std::cout.rdbuf(console);
  EXPECT_EQ(made, 0);
  for (const char* written : {"SAVED_GAME.txt", "SAVED GAMEH.txt", " highscores.txt "}) {
    EXPECT_TRUE(std::filesystem::exists(written)) << written;
  }
}

}  // namespace
