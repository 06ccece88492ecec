// Plays whole seeded games with the engine and reports how far it gets and how long it thinks:
// the highest tile of every game and their distribution, average score, moves per game, the
// median, 95th percentile and longest processor time per decision, and positions evaluated per
// second. Each game spawns exactly as the programs do (reset and generate_tile on std::rand(),
// seeded with std::srand), plays every move through the rules library and checks it against the
// engine's own move.
//
//   quon_strength [--jobs N] [--depth N] [--move-limit N] [GAMES [FIRST_SEED]]
//
// Defaults: 40 games from seed 1, the engine's default strength (the depth it chooses for each
// board), two games at a time, no move limit. Game k is played from seed FIRST_SEED + k, each in
// a process of its own: the game draws from std::rand(), which processes do not share.
#include <getopt.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <new>
#include <optional>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "programs/common/engine_directions.h"
#include "programs/common/square_game.h"
#include "rules/tile_rules.h"

namespace {

namespace engine = quon::engine;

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
  double seconds;  // processor time of the decisions
  int hints;
  float decision_ms[most_moves];
  float hint_ms[most_hints];
  int hint_depth[most_hints];
  int chosen_depth[most_hints];  // the default strength's depth on the same boards
  // How far the game has got, for the parent to show while it runs.
  std::atomic<int> moves_so_far;
  std::atomic<int> highest_so_far;
};

constexpr const char* endings[] = {"game over", "beyond 32768", "move limit"};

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

struct settings {
  int games = 40;
  int first_seed = 1;
  int jobs = 2;
  std::optional<int> depth;  // none: the engine's default strength
  int move_limit = most_moves - 1;
};

void play(unsigned seed, const settings& s, game_record& r) {
  engine::searcher searcher;
  std::srand(seed);
  quon::square_game game;
  quon::set_up_two_tiles(game);
  int(&b)[4][4] = game.board;
  for (;;) {
    r.highest = highest_tile(b);
    r.score = game.score;
    r.moves_so_far.store(r.moves, std::memory_order_relaxed);
    r.highest_so_far.store(r.highest, std::memory_order_relaxed);
    if (r.moves >= s.move_limit) {
      r.ended = 2;
      return;
    }
    const double start = processor_seconds();
    const engine::decision d = s.depth ? searcher.decide(b, *s.depth) : searcher.decide(b);
    const double took = processor_seconds() - start;
    if (d.result != engine::outcome::move) {
      r.ended = d.result == engine::outcome::no_move ? 0 : 1;
      return;
    }
    r.decision_ms[r.moves] = static_cast<float>(took * 1000.0);
    r.positions += d.positions;
    r.seconds += took;
    if ((r.moves + 1) % hint_every == 0 && r.hints < most_hints) {
      const auto hint_start = std::chrono::steady_clock::now();
      const engine::decision h = searcher.hint(b);
      const std::chrono::duration<double> hint_took = std::chrono::steady_clock::now() - hint_start;
      r.hint_ms[r.hints] = static_cast<float>(hint_took.count() * 1000.0);
      r.hint_depth[r.hints] = h.depth;
      r.chosen_depth[r.hints] = engine::depth_for(engine::pack(b).board);
      ++r.hints;
    }

    const engine::moved expected = engine::move(engine::pack(b).board, d.best);
    const quon::square_move& m = quon::square_move_of(d.best);
    // The rules' move on a copy, to hold against the engine's before the spawn.
    int moved[4][4];
    tile_rules::copy_board(b, moved);
    int gain = 0;
    m(moved, gain);
    const engine::packing after = engine::pack(moved);
    if (!expected.beyond_range() && (!after.representable || after.board != expected.board ||
                                     static_cast<std::uint32_t>(gain) != expected.score_gain)) {
      std::fprintf(stderr, "seed %u move %d: the engine's move differs from the rules'\n", seed,
                   r.moves);
      std::exit(1);
    }
    ++r.moves;
    if (!quon::move_and_spawn(game, m)) {
      std::fprintf(stderr, "seed %u move %d: the engine chose a move that changes nothing\n", seed,
                   r.moves);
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

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--jobs N] [--depth N] [--move-limit N] [GAMES [FIRST_SEED]] (whole "
               "numbers from 1)\n",
               program);
  return 2;
}

bool read_settings(int argc, char** argv, settings& s) {
  static const option long_options[] = {{"jobs", required_argument, nullptr, 'j'},
                                        {"depth", required_argument, nullptr, 'd'},
                                        {"move-limit", required_argument, nullptr, 'm'},
                                        {nullptr, 0, nullptr, 0}};
  int c = 0;
  while ((c = getopt_long(argc, argv, "", long_options, nullptr)) != -1) {
    int value = 0;
    if (c == '?' || !parse(optarg, value)) {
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
    if (!parse(argv[k], *positional[k - optind])) {
      return false;
    }
  }
  return true;
}

// Set by SIGINT or SIGTERM: the run stops its games and reports on those that finished, so that
// a run cut short by the clock still gives its table.
volatile std::sig_atomic_t stop_asked = 0;

extern "C" void ask_to_stop(int /*signal*/) { stop_asked = 1; }

struct finished_game {
  unsigned seed;
  game_record* record;
};

}  // namespace

int main(int argc, char** argv) {
  settings s;
  if (!read_settings(argc, argv, s)) {
    return usage(argv[0]);
  }
  if (s.depth) {
    std::printf("%d games at depth %d, seeds %d to %d, %d at a time\n", s.games, *s.depth,
                s.first_seed, s.first_seed + s.games - 1, s.jobs);
  } else {
    std::printf("%d games at the default strength, seeds %d to %d, %d at a time\n", s.games,
                s.first_seed, s.first_seed + s.games - 1, s.jobs);
  }
  std::printf("%6s %8s %7s %9s  %s\n", "seed", "highest", "moves", "score", "ended");
  std::fflush(stdout);

  struct sigaction on_stop {};
  on_stop.sa_handler = ask_to_stop;
  sigaction(SIGINT, &on_stop, nullptr);
  sigaction(SIGTERM, &on_stop, nullptr);

  std::map<pid_t, finished_game> running;
  std::vector<finished_game> done;
  int next = 0;
  int waited = 0;  // seconds
  // Long games show how far they have got on the standard error, every this many seconds.
  constexpr int progress_every = 120;
  while (next < s.games || !running.empty()) {
    if (stop_asked != 0) {
      for (const auto& [running_pid, g] : running) {
        kill(running_pid, SIGTERM);
        std::fprintf(stderr, "  seed %u: stopped after %d moves, highest %d\n", g.seed,
                     g.record->moves_so_far.load(std::memory_order_relaxed),
                     g.record->highest_so_far.load(std::memory_order_relaxed));
      }
      while (wait(nullptr) > 0) {
      }
      std::printf("stopped: %zu games finished, %zu cut short and left out\n", done.size(),
                  running.size());
      break;
    }
    while (stop_asked == 0 && next < s.games && static_cast<int>(running.size()) < s.jobs) {
      const auto seed = static_cast<unsigned>(s.first_seed + next++);
      void* shared = mmap(nullptr, sizeof(game_record), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      if (shared == MAP_FAILED) {
        std::perror("mmap");
        return 1;
      }
      auto* record = new (shared) game_record{};
      const pid_t pid = fork();
      if (pid < 0) {
        std::perror("fork");
        return 1;
      }
      if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        play(seed, s, *record);
        std::_Exit(0);
      }
      running[pid] = {seed, record};
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid < 0) {
      std::perror("waitpid");
      return 1;
    }
    if (pid == 0) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (++waited % progress_every == 0) {
        for (const auto& [running_pid, g] : running) {
          std::fprintf(stderr, "  seed %u: %d moves, highest %d so far\n", g.seed,
                       g.record->moves_so_far.load(std::memory_order_relaxed),
                       g.record->highest_so_far.load(std::memory_order_relaxed));
        }
      }
      continue;
    }
    const auto found = running.find(pid);
    if (found == running.end()) {
      continue;
    }
    const finished_game g = found->second;
    running.erase(found);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the game of seed %u failed\n", g.seed);
      return 1;
    }
    const game_record& r = *g.record;
    std::printf("%6u %8d %7d %9d  %s\n", g.seed, r.highest, r.moves, r.score, endings[r.ended]);
    std::fflush(stdout);
    done.push_back(g);
  }

  std::vector<double> decision_ms;
  std::vector<double> hint_ms;
  std::vector<double> hint_depth;
  std::vector<double> hint_over_chosen;
  std::uint64_t positions = 0;
  double seconds = 0.0;
  long long all_moves = 0;
  double all_scores = 0.0;
  std::vector<int> highest;
  for (const finished_game& g : done) {
    const game_record& r = *g.record;
    decision_ms.insert(decision_ms.end(), r.decision_ms, r.decision_ms + r.moves);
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
  if (done.empty()) {
    return 1;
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
  double deep_enough = 0.0;
  for (const double d : hint_over_chosen) {
    deep_enough += d;
  }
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
  std::printf("positions evaluated per second: %.0f\n",
              seconds > 0 ? static_cast<double>(positions) / seconds : 0.0);
  return 0;
}
