// Times of the rules operations on mid-game boards. Times on a shared machine vary from run to
// run; count_instructions.sh gives the repeatable figures.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/mid_game_boards.h"
#include "engine/engine.h"
#include "engine/network.h"
#include "rules/tile_rules.h"

namespace {

using quon::hex_board;
using quon::bench::square_position;

// Boards of each kind; the loop in over_boards starts again at board 0 after board 1023, so a time
// is an average over many positions rather than the cost of one.
constexpr int board_count = 1024;

// Built on the first call and kept, so a run filtered down to other benchmarks doesn't pay for
// playing these games. The generator seeds std::rand itself, so the boards don't depend on which
// benchmark ran before. Callers pass the result as an argument to over_boards, which puts the
// building ahead of the timed loop.
const std::vector<square_position>& square_boards() {
  static const std::vector<square_position> boards = quon::bench::square_boards(board_count, 7U);
  return boards;
}

const std::vector<square_position>& quad_boards() {
  static const std::vector<square_position> boards = quon::bench::quad_boards(board_count, 7U);
  return boards;
}

const std::vector<hex_board>& hex_boards() {
  static const std::vector<hex_board> boards = quon::bench::hex_boards(board_count, 7U);
  return boards;
}

// Each iteration works on a fresh copy of the next board (a copy of 16 or 19 cells besides the
// operation), so every measurement starts from a mid-game position.
template <typename Position, typename Operation>
void over_boards(benchmark::State& state, const std::vector<Position>& boards,
                 Operation operation) {
  std::size_t next = 0;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the idiom's variable
    Position work = boards[next];
    // Wraps from 1023 to 0. An empty vector would break both this remainder and the indexing above
    // it, so boards must hold at least one position.
    next = (next + 1) % boards.size();
    operation(work);
    // Makes the changed copy count as used; without it the compiler could drop an operation whose
    // result nobody reads.
    benchmark::DoNotOptimize(work);
  }
}

// The operations are template arguments rather than run-time pointers, so each instance has its
// calls fixed at compile time. One iteration times the slide and the merge together, in that
// order.
template <void (*slide)(int[4][4]), void (*merge)(int[4][4], int&)>
void square_move(benchmark::State& state) {
  int score = 0;
  over_boards(state, square_boards(), [&score](square_position& work) {
    slide(work.cells);
    merge(work.cells, score);
  });
  benchmark::DoNotOptimize(score);
}
// The template takes any slide with any merge, so a pair of mixed directions would still compile;
// keep the suffixes the same on each line.
BENCHMARK(square_move<tile_rules::collapse_l, tile_rules::merge_l>)->Name("square_move/left");
BENCHMARK(square_move<tile_rules::collapse_r, tile_rules::merge_r>)->Name("square_move/right");
BENCHMARK(square_move<tile_rules::collapse_u, tile_rules::merge_u>)->Name("square_move/up");
BENCHMARK(square_move<tile_rules::collapse_d, tile_rules::merge_d>)->Name("square_move/down");

void square_game_over(benchmark::State& state) {
  over_boards(state, square_boards(), [](square_position& work) {
    benchmark::DoNotOptimize(tile_rules::game_over(work.cells, 0));
  });
}
BENCHMARK(square_game_over)->Name("game_over");

void reset_and_generate_tile(benchmark::State& state) {
  int free_count = 0;
  bool mask[4][4];
  int free_cells[16][2];
  over_boards(state, square_boards(), [&](square_position& work) {
    // Has to run before generate_tile: mask and free_cells start uninitialised, and what they held
    // for the previous board doesn't fit this one.
    tile_rules::reset(&free_count, mask, work.cells, free_cells);
    // Takes free_count itself where play_quad in mid_game_boards.cpp passes its address, so this
    // is a different overload from the one timed boards of the quadrant game are made with.
    tile_rules::generate_tile(free_count, mask, work.cells, free_cells);
  });
}
BENCHMARK(reset_and_generate_tile);

template <void (*move)(int (*)[4], int&)>
void quad_move(benchmark::State& state) {
  int score = 0;
  over_boards(state, quad_boards(), [&score](square_position& work) { move(work.cells, score); });
  benchmark::DoNotOptimize(score);
}
BENCHMARK(quad_move<tile_rules::left_move>)->Name("quad_move/left");
BENCHMARK(quad_move<tile_rules::right_move>)->Name("quad_move/right");
BENCHMARK(quad_move<tile_rules::up_move>)->Name("quad_move/up");
BENCHMARK(quad_move<tile_rules::down_move>)->Name("quad_move/down");

void quad_game_over(benchmark::State& state) {
  int score = 0;
  int second[4][4];
  over_boards(state, quad_boards(), [&](square_position& work) {
    benchmark::DoNotOptimize(tile_rules::game_over_4d(work.cells, second, score));
  });
}
BENCHMARK(quad_game_over)->Name("game_over_4d");

using hex_move_operation = void (*)(int*, int*, int*, int*, int*, int&);

template <hex_move_operation move>
void hex_move(benchmark::State& state) {
  int score = 0;
  over_boards(state, hex_boards(), [&score](hex_board& work) {
    move(work.r1, work.r2, work.r3, work.r4, work.r5, score);
  });
  benchmark::DoNotOptimize(score);
}
BENCHMARK(hex_move<tile_rules::hcol_a>)->Name("hex_move/a");
BENCHMARK(hex_move<tile_rules::hcol_d>)->Name("hex_move/d");
BENCHMARK(hex_move<tile_rules::hcol_w>)->Name("hex_move/w");
BENCHMARK(hex_move<tile_rules::hcol_x>)->Name("hex_move/x");
BENCHMARK(hex_move<tile_rules::hcol_e>)->Name("hex_move/e");
BENCHMARK(hex_move<tile_rules::hcol_z>)->Name("hex_move/z");

void hex_game_over(benchmark::State& state) {
  int score = 0;
  over_boards(state, hex_boards(), [&score](hex_board& work) {
    // game_overh wants a second set of rows. This copy is made inside the timed operation, so the
    // figure includes it on top of the copy made by over_boards.
    hex_board copy = work;
    benchmark::DoNotOptimize(tile_rules::game_overh(work.r1, work.r2, work.r3, work.r4, work.r5,
                                                    score, copy.r1, copy.r2, copy.r3, copy.r4,
                                                    copy.r5));
  });
}
BENCHMARK(hex_game_over)->Name("game_overh");

namespace engine = quon::engine;

// The same positions in the same order as square_boards, packed once outside the timing, so
// engine_move and square_move are measured on equal boards.
const std::vector<engine::packed_board>& packed_boards() {
  static const std::vector<engine::packed_board> boards = [] {
    std::vector<engine::packed_board> packed;
    for (const square_position& p : square_boards()) {
      packed.push_back(engine::pack(p.cells).board);
    }
    return packed;
  }();
  return boards;
}

template <engine::moved (*move)(engine::packed_board)>
void engine_move(benchmark::State& state) {
  std::uint32_t gains = 0;
  over_boards(state, packed_boards(), [&gains](engine::packed_board& work) {
    const engine::moved m = move(work);
    // Hands the moved board back to over_boards, which marks it as used; the gains are summed for
    // the same reason, and being unsigned the sum may wrap harmlessly.
    work = m.board;
    gains += m.score_gain;
  });
  benchmark::DoNotOptimize(gains);
}
BENCHMARK(engine_move<engine::move_left>)->Name("engine_move/left");
BENCHMARK(engine_move<engine::move_right>)->Name("engine_move/right");
BENCHMARK(engine_move<engine::move_up>)->Name("engine_move/up");
BENCHMARK(engine_move<engine::move_down>)->Name("engine_move/down");

// The built-in network's value of each mid-game board in turn (skipped without one).
void network_value(benchmark::State& state) {
  const engine::network* net = engine::built_in_network();
  if (net == nullptr) {
    state.SkipWithError("built without a network");
    // SkipWithError only marks the run as skipped and doesn't leave the function; without the
    // return, net would be dereferenced while null.
    return;
  }
  float sum = 0.0F;
  over_boards(state, packed_boards(), [&](engine::packed_board& work) { sum += net->value(work); });
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(network_value);

// One decision at a fixed depth (the argument) on each mid-game board in turn, with the engine's
// own evaluation and with the network built in (skipped without one).
template <bool learned>
void engine_decision(benchmark::State& state) {
  if (learned && engine::built_in_network() == nullptr) {
    state.SkipWithError("built without a network");
    return;
  }
  // Constructed before the loop, so its set-up isn't timed, and one searcher serves every decision
  // of the run. A null network selects the engine's own evaluation.
  engine::searcher searcher(20, learned ? engine::built_in_network() : nullptr);
  const auto depth = static_cast<int>(state.range(0));
  std::uint64_t positions = 0;
  over_boards(state, packed_boards(), [&](engine::packed_board& work) {
    const engine::decision d = searcher.decide(work, depth);
    positions += d.positions;
    benchmark::DoNotOptimize(d);
  });
  // kIsRate divides the total by the measured time: 3,000,000 positions in 1.5 seconds are shown
  // as 2,000,000 per second.
  state.counters["positions/s"] =
      benchmark::Counter(static_cast<double>(positions), benchmark::Counter::kIsRate);
}
// DenseRange registers one benchmark per depth, 1 to 5, each reaching the function as
// state.range(0) and adding its number to the name, as in engine_decision/depth/3.
BENCHMARK(engine_decision<false>)
    ->Name("engine_decision/depth")
    ->DenseRange(1, 5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(engine_decision<true>)
    ->Name("engine_decision_network/depth")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
