// Plays whole seeded games with the engine and reports how far it gets and how long it thinks:
// the highest tile of every game and their distribution, moves per game, the median and 95th
// percentile time per decision, and positions evaluated per second. Each game spawns exactly as
// the programs do (reset and generate_tile on std::rand(), seeded with std::srand), plays every
// move through the rules library and checks it against the engine's own move.
//
//   quon_strength [GAMES [DEPTH [FIRST_SEED]]]      defaults: 20 games, depth 3, seed 1
//
// Game k is played from seed FIRST_SEED + k. Long: run it with nice, one at a time.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/engine.h"
#include "programs/common/square_game.h"
#include "rules/tile_rules.h"

namespace {

namespace engine = quon::engine;

struct game_result {
  int highest;
  int moves;
  int score;
  const char* ended;
};

// Every this many decisions a hint with the default budget is asked for too, and timed.
constexpr int hint_every = 200;

struct totals {
  std::vector<double> decision_ms;
  std::vector<double> hint_ms;
  std::vector<int> hint_depth;
  std::uint64_t positions = 0;
  double seconds = 0.0;
};

// Decisions are timed in processor time, what "on one core" means on a machine whose other users
// would otherwise lengthen every wall-clock figure; hints in wall-clock time, what a player waits.
double processor_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

int highest_tile(const int b[4][4]) {
  int highest = 0;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      highest = std::max(highest, b[row][column]);
    }
  }
  return highest;
}

game_result play(engine::searcher& searcher, unsigned seed, int depth, totals& t) {
  std::srand(seed);
  quon::square_game game;
  quon::set_up_two_tiles(game);
  int(&b)[4][4] = game.board;
  int moves = 0;
  for (;;) {
    const double start = processor_seconds();
    const engine::decision d = searcher.decide(b, depth);
    const double took = processor_seconds() - start;
    if (d.result == engine::outcome::no_move) {
      return {highest_tile(b), moves, game.score, "game over"};
    }
    if (d.result == engine::outcome::unrepresentable) {
      return {highest_tile(b), moves, game.score, "beyond 32768"};
    }
    t.decision_ms.push_back(took * 1000.0);
    if (t.decision_ms.size() % hint_every == 0) {
      const auto hint_start = std::chrono::steady_clock::now();
      const engine::decision h = searcher.hint(b);
      const std::chrono::duration<double> hint_took = std::chrono::steady_clock::now() - hint_start;
      t.hint_ms.push_back(hint_took.count() * 1000.0);
      t.hint_depth.push_back(h.depth);
    }
    t.positions += d.positions;
    t.seconds += took;

    const engine::moved expected = engine::move(engine::pack(b).board, d.best);
    const quon::square_move& m = *quon::find_key(quon::square_moves, engine::key_of(d.best));
    // The rules' move on a copy, to hold against the engine's before the spawn.
    int moved[4][4];
    tile_rules::copy_board(b, moved);
    int gain = 0;
    m(moved, gain);
    const engine::packing after = engine::pack(moved);
    if (!expected.beyond_range() && (!after.representable || after.board != expected.board ||
                                     static_cast<std::uint32_t>(gain) != expected.score_gain)) {
      std::fprintf(stderr, "seed %u move %d: the engine's move differs from the rules'\n", seed,
                   moves);
      std::exit(1);
    }
    ++moves;
    if (!quon::move_and_spawn(game, m)) {
      std::fprintf(stderr, "seed %u move %d: the engine chose a move that changes nothing\n", seed,
                   moves);
      std::exit(1);
    }
  }
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) {
    return 0.0;
  }
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

bool parse(const char* text, int& value) {
  const char* end = text + std::strlen(text);
  const auto parsed = std::from_chars(text, end, value);
  return parsed.ec == std::errc{} && parsed.ptr == end && value >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  int games = 20;
  int depth = 3;
  int first_seed = 1;
  int* const arguments[] = {&games, &depth, &first_seed};
  if (argc > 4) {
    std::fprintf(stderr, "usage: %s [GAMES [DEPTH [FIRST_SEED]]]\n", argv[0]);
    return 2;
  }
  for (int k = 1; k < argc; ++k) {
    if (!parse(argv[k], *arguments[k - 1])) {
      std::fprintf(stderr, "usage: %s [GAMES [DEPTH [FIRST_SEED]]] (whole numbers from 1)\n",
                   argv[0]);
      return 2;
    }
  }

  engine::searcher searcher;
  totals t;
  std::vector<int> highest;
  long long all_moves = 0;
  std::printf("%d games at depth %d, seeds %d to %d\n", games, depth, first_seed,
              first_seed + games - 1);
  std::printf("%6s %8s %7s %9s  %s\n", "seed", "highest", "moves", "score", "ended");
  for (int k = 0; k < games; ++k) {
    const auto seed = static_cast<unsigned>(first_seed + k);
    const game_result r = play(searcher, seed, depth, t);
    std::printf("%6u %8d %7d %9d  %s\n", seed, r.highest, r.moves, r.score, r.ended);
    std::fflush(stdout);
    highest.push_back(r.highest);
    all_moves += r.moves;
  }

  std::printf("\nhighest tile reached (games with at least that tile)\n");
  for (int tile = 1024; tile <= 65536; tile *= 2) {
    const auto reached =
        std::count_if(highest.begin(), highest.end(), [tile](int h) { return h >= tile; });
    std::printf("  %6d  %3ld of %d\n", tile, static_cast<long>(reached), games);
  }
  std::printf("moves per game: %.0f\n", static_cast<double>(all_moves) / games);
  std::printf("processor time per decision: median %.3f ms, 95th percentile %.3f ms\n",
              percentile(t.decision_ms, 0.5), percentile(t.decision_ms, 0.95));
  std::printf(
      "hint (%lld ms budget, every %dth position, %zu hints): median %.1f ms, 95th "
      "percentile %.1f ms, longest %.1f ms; depth reached: median %.0f\n",
      static_cast<long long>(engine::hint_budget.count()), hint_every, t.hint_ms.size(),
      percentile(t.hint_ms, 0.5), percentile(t.hint_ms, 0.95), percentile(t.hint_ms, 1.0),
      percentile(std::vector<double>(t.hint_depth.begin(), t.hint_depth.end()), 0.5));
  std::printf("positions evaluated per second: %.0f\n",
              t.seconds > 0 ? static_cast<double>(t.positions) / t.seconds : 0.0);
  return 0;
}
