// Plays whole seeded games with the engine and reports how far it gets and how long it thinks:
// the highest tile of every game and their distribution, average score, moves per game, the
// median, 95th percentile and longest processor time per decision, and positions evaluated per
// second. Each game is the game core's, as quon plays it (its spawns on std::rand(), seeded with
// std::srand), and every move is held against the engine's own.
//
//   quon_strength [--jobs N] [--depth N | --hint] [--move-limit N] [--network FILE | --handmade]
//                 [GAMES [FIRST_SEED]]
//
// Defaults: 40 games from seed 1, the engine's default strength (the depth it chooses for each
// board), two games at a time, no move limit. --hint plays every move by the hint at its own
// budget (by the clock, so not the same from run to run). Game k is played from seed FIRST_SEED +
// k, each in a process of its own (see game_pool.h). Stopped (Ctrl-C), it reports the games it cut
// short too, marked so, with what they had reached.
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bench/game_pool.h"
#include "engine/engine.h"
#include "game/session.h"

namespace {

namespace engine = quon::engine;
namespace game = quon::game;
using quon::bench::percentile;
using quon::bench::processor_seconds;

// Every this many decisions a hint with the default budget is asked for too, and timed.
constexpr int hint_every = 200;
// Room for the decision times of one game: a game reaching 65536 takes some 30,000 moves.
constexpr int most_moves = 1 << 17;
constexpr int most_hints = most_moves / hint_every + 1;

// What a game's process hands back, in memory it shares with the parent.
struct game_record {
  int highest;
  int moves;
  int score;
  int ended;  // index into endings
  std::uint64_t positions;
  double seconds;  // processor time of the decisions; hints are timed by the clock on the wall
  int hints;
  float decision_ms[most_moves];
  std::uint8_t decision_depth[most_moves];
  float hint_ms[most_hints];
  int hint_depth[most_hints];
  int chosen_depth[most_hints];  // the depth of the decision on the same boards
  quon::bench::game_progress progress;
};

constexpr const char* endings[] = {"game over", "beyond 32768", "move limit", "stopped"};
constexpr int stopped = 3;

struct settings {
  int games = 40;
  int first_seed = 1;
  int jobs = 2;
  std::optional<int> depth;  // none: the engine's default strength
  bool help = false;
  bool hint = false;  // every move the hint's
  int move_limit = most_moves - 1;
  quon::bench::evaluation_choice evaluation;
};

// The board as the engine takes it.
struct square {
  int b[4][4];
  explicit square(std::span<const int> cells) {
    for (std::size_t k = 0; k < 16; ++k) {
      b[k / 4][k % 4] = cells[k];
    }
  }
};

void play(unsigned seed, const settings& s, game_record& r) {
  engine::searcher searcher(20, s.evaluation.chosen());
  std::srand(seed);
  game::session played(game::first_board(), game::spawn_source::continuous, seed);
  played.start();
  for (;;) {
    const square now(played.cells());
    r.highest = played.largest_tile();
    r.score = played.score();
    r.progress.moves.store(r.moves, std::memory_order_relaxed);
    r.progress.highest.store(r.highest, std::memory_order_relaxed);
    if (r.moves >= s.move_limit) {
      r.ended = 2;
      return;
    }
    const double start = processor_seconds();
    const engine::decision d = s.hint    ? searcher.hint(now.b)
                               : s.depth ? searcher.decide(now.b, *s.depth)
                                         : searcher.decide(now.b);
    const double took = processor_seconds() - start;
    if (d.result != engine::outcome::move) {
      r.ended = d.result == engine::outcome::no_move ? 0 : 1;
      return;
    }
    r.decision_ms[r.moves] = static_cast<float>(took * 1000.0);
    r.decision_depth[r.moves] = static_cast<std::uint8_t>(std::min(d.depth, 255));
    r.positions += d.positions;
    r.seconds += took;
    if (!s.hint && (r.moves + 1) % hint_every == 0 && r.hints < most_hints) {
      const auto hint_start = std::chrono::steady_clock::now();
      const engine::decision h = searcher.hint(now.b);
      const std::chrono::duration<double> hint_took = std::chrono::steady_clock::now() - hint_start;
      r.hint_ms[r.hints] = static_cast<float>(hint_took.count() * 1000.0);
      r.hint_depth[r.hints] = h.depth;
      r.chosen_depth[r.hints] = d.depth;
      ++r.hints;
    }

    // The game's move, held against the engine's before the spawn: the spawned cells emptied.
    const engine::moved expected = engine::move(engine::pack(now.b).board, d.best);
    const game::action_result result = played.act(game::action::move(static_cast<int>(d.best)));
    if (result.refused()) {
      std::fprintf(stderr, "seed %u move %d: the engine chose a move that changes nothing\n", seed,
                   r.moves);
      std::exit(1);
    }
    square moved(played.cells());
    for (std::size_t k = 0; k < 16; ++k) {
      if (result.trace.spawned[k]) {
        moved.b[k / 4][k % 4] = 0;
      }
    }
    const engine::packing after = engine::pack(moved.b);
    if (!expected.beyond_range() &&
        (!after.representable || after.board != expected.board ||
         static_cast<std::uint32_t>(result.gain) != expected.score_gain)) {
      std::fprintf(stderr, "seed %u move %d: the engine's move differs from the rules'\n", seed,
                   r.moves);
      std::exit(1);
    }
    ++r.moves;
  }
}

int usage(const char* program, bool asked = false) {
  return quon::bench::usage(program,
                            "[--jobs N] [--depth N | --hint] [--move-limit N] [--network FILE | "
                            "--handmade] [GAMES [FIRST_SEED]] (whole numbers from 1)",
                            asked);
}

bool read_settings(int argc, char** argv, settings& s) {
  static const option long_options[] = {{"jobs", required_argument, nullptr, 'j'},
                                        {"depth", required_argument, nullptr, 'd'},
                                        {"move-limit", required_argument, nullptr, 'm'},
                                        {"network", required_argument, nullptr, 'n'},
                                        {"handmade", no_argument, nullptr, 'H'},
                                        {"hint", no_argument, nullptr, 'i'},
                                        {"help", no_argument, nullptr, 'h'},
                                        {nullptr, 0, nullptr, 0}};
  int c = 0;
  while ((c = getopt_long(argc, argv, "h", long_options, nullptr)) != -1) {
    if (c == 'h') {
      s.help = true;
      return true;
    }
    if (c == 'H') {
      s.evaluation.handmade();
      continue;
    }
    if (c == 'i') {
      s.hint = true;
      continue;
    }
    if (c == 'n') {
      if (!s.evaluation.read(optarg)) {
        return false;
      }
      continue;
    }
    int value = 0;
    if (c == '?' || !quon::bench::parse_count(optarg, value)) {
      return false;
    }
    if (c == 'j') {
      s.jobs = value;
    } else if (c == 'd') {
      s.depth = value;
    } else {
      s.move_limit = std::min(value, most_moves - 1);
    }
  }
  int* const positional[] = {&s.games, &s.first_seed};
  if (argc - optind > 2) {
    return false;
  }
  for (int k = optind; k < argc; ++k) {
    if (!quon::bench::parse_count(argv[k], *positional[k - optind])) {
      return false;
    }
  }
  return !(s.hint && s.depth);
}

}  // namespace

int main(int argc, char** argv) {
  settings s;
  if (!read_settings(argc, argv, s) || s.help) {
    return usage(argv[0], s.help);
  }
  if (s.hint) {
    std::printf("%d games by the hint (%lld ms budget) with %s, seeds %d to %d, %d at a time\n",
                s.games, static_cast<long long>(engine::hint_budget.count()), s.evaluation.name(),
                s.first_seed, s.first_seed + s.games - 1, s.jobs);
  } else if (s.depth) {
    std::printf("%d games at depth %d with %s, seeds %d to %d, %d at a time\n", s.games, *s.depth,
                s.evaluation.name(), s.first_seed, s.first_seed + s.games - 1, s.jobs);
  } else {
    std::printf("%d games at the default strength with %s, seeds %d to %d, %d at a time\n", s.games,
                s.evaluation.name(), s.first_seed, s.first_seed + s.games - 1, s.jobs);
  }
  std::printf("%6s %8s %7s %9s  %s\n", "seed", "highest", "moves", "score", "ended");
  std::fflush(stdout);

  const auto seed_of = [&s](int k) { return static_cast<unsigned>(s.first_seed + k); };
  std::vector<const game_record*> done;
  const bool ran = quon::bench::run_games<game_record>(
      s.games, s.jobs, [&](int k, game_record& r) { play(seed_of(k), s, r); },
      [&](int k, game_record& r, quon::bench::game_end how) {
        // A game cut short counts with what it reached by then, and says so.
        if (how == quon::bench::game_end::cut_short) {
          r.ended = stopped;
        }
        std::printf("%6u %8d %7d %9d  %s\n", seed_of(k), r.highest, r.moves, r.score,
                    endings[r.ended]);
        std::fflush(stdout);
        done.push_back(&r);
      },
      [&](int k) { return "seed " + std::to_string(seed_of(k)); });
  if (!ran || done.empty()) {
    return 1;
  }

  std::vector<double> decision_ms;
  std::vector<long long> by_depth(65, 0);
  std::vector<double> hint_ms;
  std::vector<double> hint_depth;
  std::vector<double> hint_over_chosen;
  std::uint64_t positions = 0;
  double seconds = 0.0;
  long long all_moves = 0;
  double all_scores = 0.0;
  std::vector<int> highest;
  for (const game_record* g : done) {
    const game_record& r = *g;
    decision_ms.insert(decision_ms.end(), r.decision_ms, r.decision_ms + r.moves);
    for (int k = 0; k < r.moves; ++k) {
      ++by_depth[std::min<std::size_t>(r.decision_depth[k], by_depth.size() - 1)];
    }
    hint_ms.insert(hint_ms.end(), r.hint_ms, r.hint_ms + r.hints);
    for (int k = 0; k < r.hints; ++k) {
      hint_depth.push_back(r.hint_depth[k]);
      hint_over_chosen.push_back(r.hint_depth[k] >= r.chosen_depth[k] ? 1.0 : 0.0);
    }
    positions += r.positions;
    seconds += r.seconds;
    all_moves += r.moves;
    all_scores += r.score;
    highest.push_back(r.highest);
  }
  const auto games = static_cast<double>(done.size());
  std::printf("\nhighest tile reached (games with at least that tile)\n");
  for (int tile = 2048; tile <= 65536; tile *= 2) {
    const auto reached =
        std::count_if(highest.begin(), highest.end(), [tile](int h) { return h >= tile; });
    std::printf("  %6d  %3ld of %zu\n", tile, static_cast<long>(reached), done.size());
  }
  std::printf("average score: %.0f\n", all_scores / games);
  std::printf("moves per game: %.0f\n", static_cast<double>(all_moves) / games);
  std::printf(
      "processor time per decision: median %.3f ms, 95th percentile %.3f ms, longest %.1f ms\n",
      percentile(decision_ms, 0.5), percentile(decision_ms, 0.95), percentile(decision_ms, 1.0));
  std::printf("depth of the decisions:");
  for (std::size_t depth = 1; depth < by_depth.size(); ++depth) {
    if (by_depth[depth] > 0) {
      std::printf(" %zu: %.1f%%", depth,
                  100.0 * static_cast<double>(by_depth[depth]) /
                      static_cast<double>(std::max<std::size_t>(decision_ms.size(), 1)));
    }
  }
  std::printf("\n");
  double deep_enough = 0.0;
  for (const double d : hint_over_chosen) {
    deep_enough += d;
  }
  if (!s.hint) {
    std::printf(
        "hint (%lld ms budget, every %dth position, %zu hints): median %.1f ms, 95th "
        "percentile %.1f ms, longest %.1f ms; depth reached: median %.0f, at least the default "
        "strength's in %.0f%%\n",
        static_cast<long long>(engine::hint_budget.count()), hint_every, hint_ms.size(),
        percentile(hint_ms, 0.5), percentile(hint_ms, 0.95), percentile(hint_ms, 1.0),
        percentile(hint_depth, 0.5),
        hint_over_chosen.empty()
            ? 0.0
            : 100.0 * deep_enough / static_cast<double>(hint_over_chosen.size()));
  }
  std::printf("positions evaluated per second: %.0f\n",
              seconds > 0 ? static_cast<double>(positions) / seconds : 0.0);
  return 0;
}
