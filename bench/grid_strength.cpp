// Plays whole seeded games with the players of the square boards of sides 3, 5, 6, 7 and 8 and of
// the quadrant board (engine/grid_engine.h) and reports, per board, how far they get and how long
// they think: how many games reached each tile, average score, moves per game, the median, 95th
// percentile and longest processor time per decision, how deep the decisions searched, the
// wall-clock time of a hint with the default budget every 100 moves and the longest processor
// time a hint took (a busy machine's wall clock counts the waits for a core too), and positions
// evaluated per second. The square games are the game core's sized rules (two tiles to start, one
// spawn per move that changed the board), the quadrant games the rules library's own moves and
// spawn (one tile to start); every move is held against the player's own.
//
//   quon_grid_strength [--jobs N] [--depth N] [--move-limit N] [--boards LIST] [GAMES [FIRST_SEED]]
//
// Defaults: 20 games a board from seed 1, every board (LIST: any of 3x3,5x5,6x6,7x7,8x8,quadrant),
// the default strength, two games at a time. The 6x6 to 8x8 games are cut at 20,000 moves unless
// --move-limit says otherwise (their whole games take hours); --move-limit applies to every board.
// Game k of a board is played from seed FIRST_SEED + k (std::srand), each in a process of its own
// (see game_pool.h).
#include <getopt.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bench/game_pool.h"
#include "engine/grid_engine.h"
#include "game/board.h"

namespace {

namespace grid = quon::engine::grid;
namespace game = quon::game;
using quon::bench::percentile;
using quon::bench::processor_seconds;

// Room for the decision times of one game.
constexpr int most_moves = 1 << 20;
constexpr int hint_every = 100;
constexpr int most_hints = most_moves / hint_every + 1;
constexpr int long_board_limit = 20000;

constexpr const char* board_names[] = {"3x3", "5x5", "6x6", "7x7", "8x8", "quadrant"};

const char* name_of(grid::board b) { return board_names[static_cast<int>(b)]; }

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
  float hint_processor_ms[most_hints];
  quon::bench::game_progress progress;
};

constexpr const char* endings[] = {"game over", "beyond range", "move limit", "stopped"};
constexpr int stopped = 3;

struct settings {
  int games = 20;
  int first_seed = 1;
  int jobs = 2;
  std::optional<int> depth;
  std::optional<int> move_limit;
  std::vector<grid::board> boards{std::begin(grid::all_boards), std::end(grid::all_boards)};
  bool help = false;
};

int limit_for(grid::board b, const settings& s) {
  if (s.move_limit) {
    return std::min(*s.move_limit, most_moves - 1);
  }
  const bool long_game =
      b == grid::board::square_6 || b == grid::board::square_7 || b == grid::board::square_8;
  return long_game ? long_board_limit : most_moves - 1;
}

// A game by the rules the game core plays each board by: the board's entry in the core's table,
// spawning as a session of the continuous source does.
class rules_game {
 public:
  explicit rules_game(const game::board& on)
      : on_(on), cells_(static_cast<std::size_t>(on.shape.cell_count())) {
    for (int k = 0; k < on.first_spawns * on.first_draws; ++k) {
      spawn();
    }
  }

  std::span<const int> cells() const { return cells_; }
  int score() const { return score_; }
  int highest() const { return *std::max_element(cells_.begin(), cells_.end()); }
  bool over() const { return on_.no_move_left(cells_, score_); }

  // The move (with its gain) before its spawn; false when it changed nothing. The engine's
  // directions are the board's geometry's.
  bool move(grid::direction d) {
    const int before = score_;
    const std::vector<int> was = cells_;
    on_.move(cells_, static_cast<int>(d), score_);
    last_gain_ = score_ - before;
    return was != cells_;
  }

  int last_gain() const { return last_gain_; }
  void spawn() { on_.spawn(cells_); }

 private:
  const game::board& on_;
  std::vector<int> cells_;
  int score_ = 0;
  int last_gain_ = 0;
};

[[noreturn]] void fail(unsigned seed, int move, const char* what) {
  std::fprintf(stderr, "seed %u move %d: %s\n", seed, move, what);
  std::exit(1);
}

void play(grid::board board, unsigned seed, const settings& s, game_record& r) {
  grid::searcher searcher(board);
  std::srand(seed);
  const game::board* on = game::board_named(name_of(board));
  if (on == nullptr) {
    fail(seed, 0, "the game core has no board of that name");
  }
  rules_game game(*on);
  const int limit = limit_for(board, s);
  std::vector<int> expected(game.cells().size());
  for (;;) {
    r.highest = game.highest();
    r.score = game.score();
    r.progress.moves.store(r.moves, std::memory_order_relaxed);
    r.progress.highest.store(r.highest, std::memory_order_relaxed);
    if (r.moves >= limit) {
      r.ended = 2;
      return;
    }
    const double start = processor_seconds();
    const grid::decision d =
        s.depth ? searcher.decide(game.cells(), *s.depth) : searcher.decide(game.cells());
    const double took = processor_seconds() - start;
    if (d.result == grid::outcome::unrepresentable) {
      r.ended = 1;
      return;
    }
    if (d.result == grid::outcome::no_move) {
      if (!game.over()) {
        fail(seed, r.moves, "the player found no move where the rules have one");
      }
      r.ended = 0;
      return;
    }
    r.decision_ms[r.moves] = static_cast<float>(took * 1000.0);
    r.decision_depth[r.moves] = static_cast<std::uint8_t>(std::min(d.depth, 255));
    r.positions += d.positions;
    r.seconds += took;
    if ((r.moves + 1) % hint_every == 0 && r.hints < most_hints) {
      const auto hint_start = std::chrono::steady_clock::now();
      const double hint_processor_start = processor_seconds();
      static_cast<void>(searcher.hint(game.cells()));
      const std::chrono::duration<double> hint_took = std::chrono::steady_clock::now() - hint_start;
      r.hint_processor_ms[r.hints] =
          static_cast<float>((processor_seconds() - hint_processor_start) * 1000.0);
      r.hint_ms[r.hints++] = static_cast<float>(hint_took.count() * 1000.0);
    }

    // The rules' move, held against the player's before the spawn.
    const grid::moved m = grid::move(board, game.cells(), d.best, expected);
    if (!game.move(d.best)) {
      fail(seed, r.moves, "the player chose a move that changes nothing");
    }
    if (m.beyond_range) {
      r.ended = 1;
      return;
    }
    if (!std::equal(expected.begin(), expected.end(), game.cells().begin()) ||
        m.score_gain != static_cast<std::uint64_t>(game.last_gain())) {
      fail(seed, r.moves, "the player's move differs from the rules'");
    }
    game.spawn();
    ++r.moves;
  }
}

bool parse_boards(std::string_view text, std::vector<grid::board>& boards) {
  boards.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    const auto* found = std::find(std::begin(board_names), std::end(board_names), name);
    if (found == std::end(board_names)) {
      return false;
    }
    boards.push_back(grid::all_boards[found - std::begin(board_names)]);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return !boards.empty();
}

int usage(const char* program, bool asked = false) {
  return quon::bench::usage(
      program,
      "[--jobs N] [--depth N] [--move-limit N] [--boards "
      "3x3,5x5,6x6,7x7,8x8,quadrant] [GAMES [FIRST_SEED]] (whole numbers from 1)",
      asked);
}

bool read_settings(int argc, char** argv, settings& s) {
  static const option long_options[] = {{"jobs", required_argument, nullptr, 'j'},
                                        {"depth", required_argument, nullptr, 'd'},
                                        {"move-limit", required_argument, nullptr, 'm'},
                                        {"boards", required_argument, nullptr, 'b'},
                                        {"help", no_argument, nullptr, 'h'},
                                        {nullptr, 0, nullptr, 0}};
  int c = 0;
  while ((c = getopt_long(argc, argv, "h", long_options, nullptr)) != -1) {
    if (c == 'h') {
      s.help = true;
      return true;
    }
    if (c == '?') {
      return false;
    }
    if (c == 'b') {
      if (!parse_boards(optarg, s.boards)) {
        return false;
      }
      continue;
    }
    int value = 0;
    if (!quon::bench::parse_count(optarg, value)) {
      return false;
    }
    if (c == 'j') {
      s.jobs = value;
    } else if (c == 'd') {
      s.depth = value;
    } else {
      s.move_limit = value;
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
  return true;
}

struct game_job {
  grid::board board;
  unsigned seed;
  game_record* record;
};

void report(const std::vector<game_job>& done, grid::board board) {
  std::vector<const game_record*> games;
  for (const game_job& g : done) {
    if (g.board == board) {
      games.push_back(g.record);
    }
  }
  if (games.empty()) {
    return;
  }
  std::vector<double> decision_ms;
  std::vector<double> hint_ms;
  std::vector<double> hint_processor_ms;
  std::vector<long long> by_depth(256, 0);
  std::uint64_t positions = 0;
  double seconds = 0.0;
  long long moves = 0;
  double scores = 0.0;
  int top = 2;
  int lowest = 1 << 30;
  for (const game_record* r : games) {
    decision_ms.insert(decision_ms.end(), r->decision_ms, r->decision_ms + r->moves);
    hint_ms.insert(hint_ms.end(), r->hint_ms, r->hint_ms + r->hints);
    hint_processor_ms.insert(hint_processor_ms.end(), r->hint_processor_ms,
                             r->hint_processor_ms + r->hints);
    for (int k = 0; k < r->moves; ++k) {
      ++by_depth[r->decision_depth[k]];
    }
    positions += r->positions;
    seconds += r->seconds;
    moves += r->moves;
    scores += r->score;
    top = std::max(top, r->highest);
    lowest = std::min(lowest, r->highest);
  }
  std::printf("\n%s: %zu games\n  highest tile reached (games with at least that tile):",
              name_of(board), games.size());
  for (int tile = std::max(2, lowest / 2); tile <= top; tile *= 2) {
    const auto reached = std::count_if(games.begin(), games.end(),
                                       [tile](const game_record* r) { return r->highest >= tile; });
    std::printf(" %d: %ld", tile, static_cast<long>(reached));
  }
  std::printf(
      "\n  average score %.0f, %.0f moves per game; processor time per decision: median "
      "%.3f ms, 95th percentile %.3f ms, longest %.1f ms\n",
      scores / static_cast<double>(games.size()),
      static_cast<double>(moves) / static_cast<double>(games.size()), percentile(decision_ms, 0.5),
      percentile(decision_ms, 0.95), percentile(decision_ms, 1.0));
  std::printf("  depth of the decisions:");
  for (std::size_t depth = 1; depth < by_depth.size(); ++depth) {
    if (by_depth[depth] > 0) {
      std::printf(" %zu: %.1f%%", depth,
                  100.0 * static_cast<double>(by_depth[depth]) /
                      static_cast<double>(std::max<std::size_t>(decision_ms.size(), 1)));
    }
  }
  std::printf(
      "\n  hint (%lld ms budget, %zu hints, wall clock): median %.1f ms, 95th percentile "
      "%.1f ms, longest %.1f ms (processor time %.1f ms); %.0f positions evaluated per second\n",
      static_cast<long long>(quon::engine::hint_budget.count()), hint_ms.size(),
      percentile(hint_ms, 0.5), percentile(hint_ms, 0.95), percentile(hint_ms, 1.0),
      percentile(hint_processor_ms, 1.0),
      seconds > 0 ? static_cast<double>(positions) / seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  settings s;
  if (!read_settings(argc, argv, s) || s.help) {
    return usage(argv[0], s.help);
  }
  std::printf("%d games a board, seeds %d to %d, %d at a time, ", s.games, s.first_seed,
              s.first_seed + s.games - 1, s.jobs);
  if (s.depth) {
    std::printf("depth %d\n", *s.depth);
  } else {
    std::printf("the default strength\n");
  }
  std::printf("%9s %6s %8s %7s %10s  %s\n", "board", "seed", "highest", "moves", "score", "ended");
  std::fflush(stdout);

  std::vector<game_job> queue;
  for (const grid::board b : s.boards) {
    for (int k = 0; k < s.games; ++k) {
      queue.push_back({b, static_cast<unsigned>(s.first_seed + k), nullptr});
    }
  }
  std::vector<game_job> done;
  const auto job = [&queue](int k) -> game_job& { return queue[static_cast<std::size_t>(k)]; };
  const bool ran = quon::bench::run_games<game_record>(
      static_cast<int>(queue.size()), s.jobs,
      [&](int k, game_record& r) { play(job(k).board, job(k).seed, s, r); },
      [&](int k, game_record& r, quon::bench::game_end how) {
        // A game cut short counts with what it reached by then, and says so.
        if (how == quon::bench::game_end::cut_short) {
          r.ended = stopped;
        }
        job(k).record = &r;
        std::printf("%9s %6u %8d %7d %10d  %s\n", name_of(job(k).board), job(k).seed, r.highest,
                    r.moves, r.score, endings[r.ended]);
        std::fflush(stdout);
        done.push_back(job(k));
      },
      [&](int k) {
        return std::string(name_of(job(k).board)) + " seed " + std::to_string(job(k).seed);
      });
  if (!ran || done.empty()) {
    return 1;
  }
  for (const grid::board b : s.boards) {
    report(done, b);
  }
  return 0;
}
