// The late-game suite: positions from the engine's own games at the moment 16384 first stands
// beside 8192 and 4096, on the climb to 32768 where its games are won or lost, each played on by
// the engine to 32768 or to the end. It answers in fewer moves than whole games, so that a change
// to the search or the evaluation can be compared before whole games confirm it.
//
//   quon_late_game [--depth N] [--runs N] [--jobs N] [--move-limit N] [--target TILE]
//                  [--network FILE | --handmade] [BOARDS_FILE]
//   quon_late_game --collect [--depth N] [--network FILE | --handmade] GAMES FIRST_SEED
//
// A boards file (bench/late_game_boards.txt by default) holds one position per line, its 16 tiles
// row by row; '#' starts a comment. Position k (from 0) of run r (from 0) is played from seed
// 1000 * (r + 1) + k, the game core's game as quon plays it, so that a run is the same games for
// the same engine, --jobs of them at a time (two by default) each in a process of its own;
// --target plays to another tile than 32768; --network and --handmade choose the evaluation as
// quon_strength's do. --collect plays whole seeded games
// instead and prints, for each game, its board when 8192 first stands beside 4096 and 2048, and
// when 16384 first stands beside 8192 and 4096 (the suite's moment), or where it was lost.
// Processor time per decision is measured as quon_strength measures it.
#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
using cells = std::span<const int>;

struct position {
  int cells[4][4];
};

bool holds(cells board, int tile) {
  return std::find(board.begin(), board.end(), tile) != board.end();
}

bool is_climbing(cells b) { return holds(b, 8192) && holds(b, 4096) && holds(b, 2048); }

void print_board(cells b) {
  for (std::size_t row = 0; row < 4; ++row) {
    std::printf("%d %d %d %d  ", b[4 * row], b[4 * row + 1], b[4 * row + 2], b[4 * row + 3]);
  }
  std::printf("\n");
}

bool is_late(cells b) { return holds(b, 16384) && holds(b, 8192) && holds(b, 4096); }

struct settings {
  std::optional<int> depth;
  int runs = 1;
  int jobs = 2;
  int move_limit = 40000;
  int target = 32768;
  bool collect = false;
  quon::bench::evaluation_choice evaluation;
};

engine::decision decide(engine::searcher& searcher, cells board, const settings& s) {
  int b[4][4];
  for (std::size_t k = 0; k < 16; ++k) {
    b[k / 4][k % 4] = board[k];
  }
  return s.depth ? searcher.decide(b, *s.depth) : searcher.decide(b);
}

struct played {
  int highest = 0;
  int moves = 0;
  double seconds = 0.0;
};

// Plays game from its board until target stands, no move is left, or the move limit; when stop
// is given, also until stop(board) holds. Decision times go to times, and how far it has got to
// progress when given.
template <class Stop>
played play_on(game::session& played_game, engine::searcher& searcher, const settings& s,
               int target, Stop&& stop, std::vector<double>& times,
               quon::bench::game_progress* progress = nullptr) {
  played p;
  for (;;) {
    p.highest = played_game.largest_tile();
    if (progress != nullptr) {
      progress->moves.store(p.moves, std::memory_order_relaxed);
      progress->highest.store(p.highest, std::memory_order_relaxed);
    }
    if (p.highest >= target || stop(played_game.cells()) || p.moves >= s.move_limit) {
      return p;
    }
    const double start = processor_seconds();
    const engine::decision d = decide(searcher, played_game.cells(), s);
    const double took = processor_seconds() - start;
    if (d.result != engine::outcome::move) {
      return p;
    }
    times.push_back(took * 1000.0);
    p.seconds += took;
    ++p.moves;
    if (played_game.act(game::action::move(static_cast<int>(d.best))).refused()) {
      std::fprintf(stderr, "the engine chose a move that changes nothing\n");
      std::exit(1);
    }
  }
}

// A game of the square board whose spawns come from std::rand as seeded with seed.
game::session seeded_game(unsigned seed) {
  std::srand(seed);
  return {game::first_board(), game::spawn_source::continuous, seed};
}

int collect(const settings& s, int games, int first_seed) {
  engine::searcher searcher(20, s.evaluation.chosen());
  std::vector<double> times;
  for (int k = 0; k < games; ++k) {
    const auto seed = static_cast<unsigned>(first_seed + k);
    game::session whole = seeded_game(seed);
    whole.start();
    played p = play_on(whole, searcher, s, 65536, is_climbing, times);
    if (is_climbing(whole.cells())) {
      std::printf("# seed %u, move %d: 8192 beside 4096 and 2048\n", seed, p.moves);
      print_board(whole.cells());
      const played rest = play_on(whole, searcher, s, 65536, is_late, times);
      p.moves += rest.moves;
      p.highest = rest.highest;
    }
    if (!is_late(whole.cells())) {
      std::printf("# seed %u: lost at move %d, highest %d\n", seed, p.moves, p.highest);
    } else {
      std::printf("# seed %u, move %d: 16384 beside 8192 and 4096\n", seed, p.moves);
      print_board(whole.cells());
    }
    std::fflush(stdout);
  }
  return 0;
}

bool read_positions(const char* path, std::vector<position>& out) {
  std::FILE* f = std::fopen(path, "r");
  if (f == nullptr) {
    std::perror(path);
    return false;
  }
  char line[512];
  bool ok = true;
  while (ok && std::fgets(line, sizeof line, f) != nullptr) {
    char* const hash = std::strchr(line, '#');
    if (hash != nullptr) {
      *hash = '\0';
    }
    position p{};
    int count = 0;
    const char* at = line;
    const char* const end = line + std::strlen(line);
    while (at < end) {
      while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) {
        ++at;
      }
      if (at == end) {
        break;
      }
      int value = 0;
      const auto parsed = std::from_chars(at, end, value);
      if (parsed.ec != std::errc{} || count == 16) {
        ok = false;
        break;
      }
      p.cells[count / 4][count % 4] = value;
      ++count;
      at = parsed.ptr;
    }
    if (ok && count == 16) {
      // The game resumes no board without a tile; its games start in processes of their own, so
      // the file is refused here, before any of them.
      const engine::packing packed = engine::pack(p.cells);
      if (!packed.representable || packed.board == 0) {
        ok = false;
      } else {
        out.push_back(p);
      }
    } else if (count != 0) {
      ok = false;
    }
  }
  std::fclose(f);
  if (!ok) {
    std::fprintf(stderr, "%s: a line that is not 16 tiles, each 0 or 2 to 32768, not all 0\n",
                 path);
  }
  return ok;
}

// What a suite game's process hands back, in memory it shares with the pool.
struct suite_record {
  int highest;
  int moves;
  double seconds;
  int decisions;  // decision times kept, at most most_decisions
  static constexpr int most_decisions = 1 << 16;
  float decision_ms[most_decisions];
  quon::bench::game_progress progress;
};

int play_suite(const settings& s, const char* path) {
  std::vector<position> positions;
  if (!read_positions(path, positions)) {
    return 1;
  }
  if (s.depth) {
    std::printf("%zu positions, %d run(s) each, depth %d with %s\n", positions.size(), s.runs,
                *s.depth, s.evaluation.name());
  } else {
    std::printf("%zu positions, %d run(s) each, the default strength with %s\n", positions.size(),
                s.runs, s.evaluation.name());
  }
  std::printf("%4s %4s %8s %7s %8s\n", "pos", "run", "highest", "moves", "seconds");
  std::fflush(stdout);
  const auto count = static_cast<int>(positions.size());
  std::vector<double> times;
  int reached = 0;
  long long all_moves = 0;
  double seconds = 0.0;
  int games = 0;
  const bool ran = quon::bench::run_games<suite_record>(
      count * s.runs, s.jobs,
      [&](int g, suite_record& r) {
        const int run = g / count;
        const int k = g % count;
        engine::searcher searcher(20, s.evaluation.chosen());
        game::session from_here =
            seeded_game(static_cast<unsigned>(1000 * (run + 1)) + static_cast<unsigned>(k));
        game::position start;
        start.on = &game::first_board();
        const int* const first = &positions[static_cast<std::size_t>(k)].cells[0][0];
        std::copy(first, first + 16, start.cells.begin());
        if (!from_here.resume(start)) {
          std::fprintf(stderr, "position %d is no game\n", k + 1);
          std::exit(1);
        }
        std::vector<double> own;
        const played p = play_on(
            from_here, searcher, s, s.target, [](cells) { return false; }, own, &r.progress);
        r.highest = p.highest;
        r.moves = p.moves;
        r.seconds = p.seconds;
        r.decisions =
            static_cast<int>(std::min<std::size_t>(own.size(), suite_record::most_decisions));
        std::copy_n(own.begin(), r.decisions, r.decision_ms);
      },
      [&](int g, suite_record& r, quon::bench::game_end how) {
        std::printf("%4d %4d %8d %7d %8.1f%s\n", g % count + 1, g / count + 1, r.highest, r.moves,
                    r.seconds, how == quon::bench::game_end::cut_short ? "  (stopped)" : "");
        std::fflush(stdout);
        reached += r.highest >= s.target ? 1 : 0;
        all_moves += r.moves;
        seconds += r.seconds;
        times.insert(times.end(), r.decision_ms, r.decision_ms + r.decisions);
        ++games;
      },
      [&](int g) {
        return "position " + std::to_string(g % count + 1) + " run " +
               std::to_string(g / count + 1);
      });
  if (!ran || games == 0) {
    return 1;
  }
  std::printf(
      "%d in %d of %d; moves per game %.0f; processor time %.0f s; per decision: "
      "median %.3f ms, 95th percentile %.3f ms, longest %.1f ms\n",
      s.target, reached, games, static_cast<double>(all_moves) / games, seconds,
      percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1.0));
  return 0;
}

int usage(const char* program) {
  std::fprintf(
      stderr,
      "usage: %s [--depth N] [--runs N] [--jobs N] [--move-limit N] [--target TILE] [--network "
      "FILE | --handmade] [BOARDS_FILE] | --collect [--depth N] [--network FILE | --handmade] "
      "GAMES FIRST_SEED\n",
      program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  static const option long_options[] = {{"depth", required_argument, nullptr, 'd'},
                                        {"runs", required_argument, nullptr, 'r'},
                                        {"move-limit", required_argument, nullptr, 'm'},
                                        {"target", required_argument, nullptr, 't'},
                                        {"collect", no_argument, nullptr, 'c'},
                                        {"jobs", required_argument, nullptr, 'j'},
                                        {"network", required_argument, nullptr, 'n'},
                                        {"handmade", no_argument, nullptr, 'H'},
                                        {"help", no_argument, nullptr, 'h'},
                                        {nullptr, 0, nullptr, 0}};
  settings s;
  opterr = 0;  // the usage line alone says what is wrong
  int c = 0;
  while ((c = getopt_long(argc, argv, "h", long_options, nullptr)) != -1) {
    int value = 0;
    if (c == 'h') {
      std::printf(
          "usage: %s [--depth N] [--runs N] [--jobs N] [--move-limit N] [--target TILE]\n"
          "       %*s [--network FILE | --handmade] [BOARDS_FILE]\n"
          "       %s --collect [--depth N] [--network FILE | --handmade] GAMES FIRST_SEED\n",
          argv[0], static_cast<int>(std::strlen(argv[0])), "", argv[0]);
      return 0;
    }
    if (c == 'c') {
      s.collect = true;
      continue;
    }
    if (c == 'H') {
      s.evaluation.handmade();
      continue;
    }
    if (c == 'n') {
      if (!s.evaluation.read(optarg)) {
        return 2;
      }
      continue;
    }
    if (c == '?' || !quon::bench::parse_count(optarg, value)) {
      return usage(argv[0]);
    }
    if (c == 'd') {
      s.depth = value;
    } else if (c == 'r') {
      s.runs = value;
    } else if (c == 't') {
      s.target = value;
    } else if (c == 'j') {
      s.jobs = value;
    } else {
      s.move_limit = value;
    }
  }
  if (s.collect) {
    int games = 0;
    int first_seed = 0;
    if (argc - optind != 2 || !quon::bench::parse_count(argv[optind], games) ||
        !quon::bench::parse_count(argv[optind + 1], first_seed)) {
      return usage(argv[0]);
    }
    return collect(s, games, first_seed);
  }
  if (argc - optind > 1) {
    return usage(argv[0]);
  }
  return play_suite(s, optind < argc ? argv[optind] : "bench/late_game_boards.txt");
}
