// Plays whole seeded hexagon games and reports how far each player gets and how long it thinks:
// the engine at its default strength, a greedy player (the move whose result evaluates best, one
// move ahead) and a player that picks one of the moves that change the board at random, so that
// the table shows what the search adds. For each: how many games reached each tile, average score,
// moves per game, the median, 95th percentile and longest processor time per decision, and
// positions evaluated per second. Each game is the game core's, as quon_hex plays it (its spawns
// on std::rand(), seeded with std::srand), and every move is held against the engine's own.
//
//   quon_hex_strength [--jobs N] [--depth N] [--move-limit N] [--players LIST]
//                     [GAMES [FIRST_SEED]]
//
// Defaults: 40 games from seed 1 for each player, the engine's default strength (the depth it
// chooses for each board), two games at a time, no move limit, players engine,greedy,random. Game
// k of a player is played from seed FIRST_SEED + k, each in a process of its own (see
// game_pool.h). The random player draws from its own generator,
// seeded with the game's seed, so that the spawns are the game's.
#include <getopt.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/game_pool.h"
#include "engine/hex_engine.h"
#include "game/session.h"

namespace {

namespace hex = quon::engine::hex;
namespace game = quon::game;
using quon::bench::percentile;
using quon::bench::processor_seconds;

// Room for the decision times of one game.
constexpr int most_moves = 1 << 17;

enum player : int { engine_player, greedy_player, random_player };
constexpr const char* player_names[] = {"engine", "greedy", "random"};

// What a game's process hands back, in memory it shares with the parent.
struct game_record {
  int highest;
  int moves;
  int score;
  int ended;  // index into endings
  std::uint64_t positions;
  double seconds;  // processor time of the decisions
  float decision_ms[most_moves];
  quon::bench::game_progress progress;
};

constexpr const char* endings[] = {"game over", "beyond 2^30", "move limit", "stopped"};

struct settings {
  int games = 40;
  int first_seed = 1;
  int jobs = 2;
  std::optional<int> depth;  // none: the engine's default strength
  int move_limit = most_moves - 1;
  std::vector<player> players = {engine_player, greedy_player, random_player};
  bool help = false;
};

hex::decision random_move(hex::packed_board board, std::mt19937& random) {
  hex::direction changing[6];
  int count = 0;
  for (const hex::direction d : hex::all_directions) {
    const hex::moved m = hex::move(board, d);
    if (m.beyond_range || m.board != board) {
      changing[count++] = d;
    }
  }
  if (count == 0) {
    return {hex::outcome::no_move, hex::direction::a, 0, 0, -1};
  }
  return {hex::outcome::move, changing[random() % static_cast<unsigned>(count)], 0, 0, -1};
}

void play(unsigned seed, player who, const settings& s, game_record& r) {
  hex::searcher searcher;
  std::mt19937 random(seed);
  std::srand(seed);
  game::session played(*game::board_named("hexagon"), game::spawn_source::continuous, seed);
  played.start();
  for (;;) {
    r.highest = played.largest_tile();
    r.progress.moves.store(r.moves, std::memory_order_relaxed);
    r.progress.highest.store(r.highest, std::memory_order_relaxed);
    if (r.moves >= s.move_limit) {
      r.ended = 2;
      return;
    }
    const hex::packing packed = hex::pack(played.cells().data());
    if (!packed.representable) {
      r.ended = 1;
      return;
    }
    const double start = processor_seconds();
    const hex::decision d = who == random_player   ? random_move(packed.board, random)
                            : who == greedy_player ? searcher.decide(packed.board, 1)
                            : s.depth              ? searcher.decide(packed.board, *s.depth)
                                                   : searcher.decide(packed.board);
    const double took = processor_seconds() - start;
    if (d.result != hex::outcome::move) {
      r.ended = 0;
      return;
    }
    r.decision_ms[r.moves] = static_cast<float>(took * 1000.0);
    r.positions += d.positions;
    r.seconds += took;

    const hex::moved expected = hex::move(packed.board, d.best);
    if (expected.beyond_range) {
      r.ended = 1;
      return;
    }
    // The game's move, held against the engine's before the spawn: the spawned cells emptied.
    const game::action_result result = played.act(game::action::move(static_cast<int>(d.best)));
    if (result.refused()) {
      std::fprintf(stderr, "seed %u move %d: the player chose a move that changes nothing\n", seed,
                   r.moves);
      std::exit(1);
    }
    int moved[hex::cell_count];
    for (std::size_t k = 0; k < hex::cell_count; ++k) {
      moved[k] = result.trace.spawned[k] ? 0 : played.cells()[k];
    }
    const hex::packing after = hex::pack(moved);
    if (!after.representable || after.board != expected.board ||
        static_cast<std::uint64_t>(result.gain) != expected.score_gain) {
      std::fprintf(stderr, "seed %u move %d: the engine's move differs from the rules'\n", seed,
                   r.moves);
      std::exit(1);
    }
    r.score += result.gain;
    ++r.moves;
  }
}

bool parse_players(std::string_view text, std::vector<player>& players) {
  players.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    const auto* found = std::find(std::begin(player_names), std::end(player_names), name);
    if (found == std::end(player_names)) {
      return false;
    }
    players.push_back(static_cast<player>(found - std::begin(player_names)));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return !players.empty();
}

int usage(const char* program, bool asked = false) {
  return quon::bench::usage(program,
                            "[--jobs N] [--depth N] [--move-limit N] [--players "
                            "engine,greedy,random] [GAMES [FIRST_SEED]] (whole numbers from 1)",
                            asked);
}

bool read_settings(int argc, char** argv, settings& s) {
  static const option long_options[] = {{"jobs", required_argument, nullptr, 'j'},
                                        {"depth", required_argument, nullptr, 'd'},
                                        {"move-limit", required_argument, nullptr, 'm'},
                                        {"players", required_argument, nullptr, 'p'},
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
    if (c == 'p') {
      if (!parse_players(optarg, s.players)) {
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
  return true;
}

struct game_job {
  unsigned seed;
  player who;
  game_record* record;
};

void print_game(const game_job& g) {
  const game_record& r = *g.record;
  std::printf("%8s %6u %8d %7d %9d  %s\n", player_names[g.who], g.seed, r.highest, r.moves, r.score,
              endings[r.ended]);
  std::fflush(stdout);
}

void report(const std::vector<game_job>& done, const std::vector<player>& players) {
  int top = 256;
  for (const game_job& g : done) {
    while (top < g.record->highest) {
      top *= 2;
    }
  }
  std::printf("\nhighest tile reached (games with at least that tile, of the games played)\n");
  std::printf("  %8s", "tile");
  for (const player p : players) {
    std::printf("  %8s", player_names[p]);
  }
  std::printf("\n");
  for (int tile = 256; tile <= top; tile *= 2) {
    std::printf("  %8d", tile);
    for (const player p : players) {
      long reached = 0;
      long games = 0;
      for (const game_job& g : done) {
        if (g.who == p) {
          ++games;
          reached += g.record->highest >= tile ? 1 : 0;
        }
      }
      std::printf("  %3ld of %2ld", reached, games);
    }
    std::printf("\n");
  }
  for (const player p : players) {
    std::vector<double> decision_ms;
    std::uint64_t positions = 0;
    double seconds = 0.0;
    long long moves = 0;
    double scores = 0.0;
    long games = 0;
    for (const game_job& g : done) {
      if (g.who != p) {
        continue;
      }
      const game_record& r = *g.record;
      decision_ms.insert(decision_ms.end(), r.decision_ms, r.decision_ms + r.moves);
      positions += r.positions;
      seconds += r.seconds;
      moves += r.moves;
      scores += r.score;
      ++games;
    }
    if (games == 0) {
      continue;
    }
    std::printf(
        "%s: %ld games, average score %.0f, %.0f moves per game; processor time per decision: "
        "median %.3f ms, 95th percentile %.3f ms, longest %.1f ms",
        player_names[p], games, scores / static_cast<double>(games),
        static_cast<double>(moves) / static_cast<double>(games), percentile(decision_ms, 0.5),
        percentile(decision_ms, 0.95), percentile(decision_ms, 1.0));
    if (p != random_player && seconds > 0) {
      std::printf("; %.0f positions evaluated per second",
                  static_cast<double>(positions) / seconds);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  settings s;
  if (!read_settings(argc, argv, s) || s.help) {
    return usage(argv[0], s.help);
  }
  std::printf("%d games for each player, seeds %d to %d, %d at a time; the engine ", s.games,
              s.first_seed, s.first_seed + s.games - 1, s.jobs);
  if (s.depth) {
    std::printf("at depth %d\n", *s.depth);
  } else {
    std::printf("at the default strength\n");
  }
  std::printf("%8s %6s %8s %7s %9s  %s\n", "player", "seed", "highest", "moves", "score", "ended");
  std::fflush(stdout);

  // Seed by seed, every player's game of it: a run stopped by the clock still compares the
  // players on the same seeds.
  std::vector<game_job> queue;
  for (int k = 0; k < s.games; ++k) {
    for (const player p : s.players) {
      queue.push_back({static_cast<unsigned>(s.first_seed + k), p, nullptr});
    }
  }
  std::vector<game_job> done;
  const auto job = [&queue](int k) -> game_job& { return queue[static_cast<std::size_t>(k)]; };
  const bool ran = quon::bench::run_games<game_record>(
      static_cast<int>(queue.size()), s.jobs,
      [&](int k, game_record& r) { play(job(k).seed, job(k).who, s, r); },
      [&](int k, game_record& r, quon::bench::game_end how) {
        // A game cut short counts with what it reached by then, and says so: its tiles are lower
        // bounds, its decision times and score those of the moves it made.
        if (how == quon::bench::game_end::cut_short) {
          r.ended = 3;
        }
        job(k).record = &r;
        print_game(job(k));
        done.push_back(job(k));
      },
      [&](int k) {
        return std::string(player_names[job(k).who]) + " seed " + std::to_string(job(k).seed);
      });
  if (!ran || done.empty()) {
    return 1;
  }
  report(done, s.players);
  return 0;
}
