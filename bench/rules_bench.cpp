// Times of the rules operations on mid-game boards. Times on a shared machine vary from run to
// run; count_instructions.sh gives the repeatable figures.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "bench/mid_game_boards.h"
#include "rules/tile_rules.h"

namespace {

using quon::bench::square_position;

constexpr int board_count = 1024;

const std::vector<square_position>& square_boards() {
  static const std::vector<square_position> boards = quon::bench::square_boards(board_count, 7U);
  return boards;
}

// Each iteration moves a fresh copy of the next board: a 16-cell copy besides the move.
template <void (*slide)(int[4][4]), void (*merge)(int[4][4], int&)>
void square_move(benchmark::State& state) {
  const auto& boards = square_boards();
  std::size_t next = 0;
  int score = 0;
  for (auto _ : state) {
    square_position work = boards[next];
    next = (next + 1) % boards.size();
    slide(work.cells);
    merge(work.cells, score);
    benchmark::DoNotOptimize(work);
  }
  benchmark::DoNotOptimize(score);
}
BENCHMARK(square_move<tile_rules::collapse_l, tile_rules::merge_l>)->Name("square_move/left");
BENCHMARK(square_move<tile_rules::collapse_r, tile_rules::merge_r>)->Name("square_move/right");
BENCHMARK(square_move<tile_rules::collapse_u, tile_rules::merge_u>)->Name("square_move/up");
BENCHMARK(square_move<tile_rules::collapse_d, tile_rules::merge_d>)->Name("square_move/down");

void reset_and_generate_tile(benchmark::State& state) {
  const auto& boards = square_boards();
  std::size_t next = 0;
  int free_count = 0;
  bool mask[4][4];
  int free_cells[16][2];
  for (auto _ : state) {
    square_position work = boards[next];
    next = (next + 1) % boards.size();
    tile_rules::reset(&free_count, mask, work.cells, free_cells);
    tile_rules::generate_tile(free_count, mask, work.cells, free_cells);
    benchmark::DoNotOptimize(work);
  }
}
BENCHMARK(reset_and_generate_tile);

}  // namespace

BENCHMARK_MAIN();
