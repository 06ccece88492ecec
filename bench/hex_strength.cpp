// Plays whole seeded hexagon games and reports how far each player gets and how long it thinks:
// the engine at its default strength, a greedy player (the move whose result evaluates best, one
// move ahead) and a player that picks one of the moves that change the board at random, so that
// the table shows what the search adds. For each: how many games reached each tile, average score,
// moves per game, the median, 95th percentile and longest processor time per decision, and
// positions evaluated per second. Each game starts and spawns exactly as quon_hex does (an empty
// hexagon and two spawns; store_coord and generate_hex on std::rand(), seeded with std::srand),
// plays every move through the rules library and checks it against the engine's own move.
//
//   quon_hex_strength [--jobs N] [--depth N] [--move-limit N] [--players LIST]
//                     [GAMES [FIRST_SEED]]
//
// Defaults: 40 games from seed 1 for each player, the engine's default strength (the depth it
// chooses for each board), two games at a time, no move limit, players engine,greedy,random. Game
// k of a player is played from seed FIRST_SEED + k, each in a process of its own: the game draws
// from std::rand(), which processes do not share. The random player draws from its own generator,
// seeded with the game's seed, so that the spawns are the game's.
#include <getopt.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/hex_engine.h"
#include "rules/tile_rules.h"

namespace {

namespace hex = quon::engine::hex;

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
  // How far the game has got, for the parent to show while it runs.
  std::atomic<int> moves_so_far;
  std::atomic<int> highest_so_far;
};

constexpr const char* endings[] = {"game over", "beyond 2^30", "move limit", "stopped"};

// Processor time, what "on one core" means on a machine whose other users would otherwise
// lengthen every wall-clock figure.
double processor_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct settings {
  int games = 40;
  int first_seed = 1;
  int jobs = 2;
  std::optional<int> depth;  // none: the engine's default strength
  int move_limit = most_moves - 1;
  std::vector<player> players = {engine_player, greedy_player, random_player};
};

// The hexagon as the library takes it: 19 cells in row order, handed over row by row.
struct library_hex {
  std::array<int, hex::cell_count> cells{};
  tile_rules::hex_free_list free_cells{};
  int free_count = 0;

  int* row(int k) {
    constexpr int first[5] = {0, 3, 7, 12, 16};
    return cells.data() + first[k];
  }

  void spawn() {
    tile_rules::store_coord(row(0), row(1), row(2), row(3), row(4), free_cells, free_count);
    tile_rules::generate_hex(row(0), row(1), row(2), row(3), row(4), free_cells, free_count);
  }
};

using library_move = void (*)(int*, int*, int*, int*, int*, int&);

// The library's move of each direction, in the order of hex::all_directions.
constexpr library_move library_moves[6] = {tile_rules::hcol_a, tile_rules::hcol_d,
                                           tile_rules::hcol_w, tile_rules::hcol_e,
                                           tile_rules::hcol_z, tile_rules::hcol_x};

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
  library_hex game;
  game.spawn();
  game.spawn();
  for (;;) {
    r.highest = *std::max_element(game.cells.begin(), game.cells.end());
    r.moves_so_far.store(r.moves, std::memory_order_relaxed);
    r.highest_so_far.store(r.highest, std::memory_order_relaxed);
    if (r.moves >= s.move_limit) {
      r.ended = 2;
      return;
    }
    const hex::packing packed = hex::pack(game.cells.data());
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
    int gain = 0;
    library_moves[static_cast<int>(d.best)](game.row(0), game.row(1), game.row(2), game.row(3),
                                            game.row(4), gain);
    const hex::packing after = hex::pack(game.cells.data());
    if (!after.representable || after.board != expected.board ||
        static_cast<std::uint64_t>(gain) != expected.score_gain) {
      std::fprintf(stderr, "seed %u move %d: the engine's move differs from the rules'\n", seed,
                   r.moves);
      std::exit(1);
    }
    if (after.board == packed.board) {
      std::fprintf(stderr, "seed %u move %d: the player chose a move that changes nothing\n", seed,
                   r.moves);
      std::exit(1);
    }
    r.score += gain;
    ++r.moves;
    game.spawn();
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

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--jobs N] [--depth N] [--move-limit N] [--players "
               "engine,greedy,random] [GAMES [FIRST_SEED]] (whole numbers from 1)\n",
               program);
  return 2;
}

bool read_settings(int argc, char** argv, settings& s) {
  static const option long_options[] = {{"jobs", required_argument, nullptr, 'j'},
                                        {"depth", required_argument, nullptr, 'd'},
                                        {"move-limit", required_argument, nullptr, 'm'},
                                        {"players", required_argument, nullptr, 'p'},
                                        {nullptr, 0, nullptr, 0}};
  int c = 0;
  while ((c = getopt_long(argc, argv, "", long_options, nullptr)) != -1) {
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
    if (!parse(optarg, value)) {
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

// Set by SIGINT or SIGTERM: the run stops its games and reports on those that finished and those
// it stopped, so that a run cut short by the clock still gives its table.
volatile std::sig_atomic_t stop_asked = 0;

extern "C" void ask_to_stop(int /*signal*/) { stop_asked = 1; }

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
  if (!read_settings(argc, argv, s)) {
    return usage(argv[0]);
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

  struct sigaction on_stop {};
  on_stop.sa_handler = ask_to_stop;
  sigaction(SIGINT, &on_stop, nullptr);
  sigaction(SIGTERM, &on_stop, nullptr);

  // Seed by seed, every player's game of it: a run stopped by the clock still compares the
  // players on the same seeds.
  std::vector<game_job> queue;
  for (int k = 0; k < s.games; ++k) {
    for (const player p : s.players) {
      queue.push_back({static_cast<unsigned>(s.first_seed + k), p, nullptr});
    }
  }
  std::map<pid_t, game_job> running;
  std::vector<game_job> done;
  std::size_t next = 0;
  int waited = 0;  // tenths of a second
  // Long games show how far they have got on the standard error, every this many seconds.
  constexpr int progress_every = 120;
  while (next < queue.size() || !running.empty()) {
    if (stop_asked != 0) {
      for (const auto& [running_pid, g] : running) {
        kill(running_pid, SIGTERM);
      }
      while (wait(nullptr) > 0) {
      }
      // A game cut short counts with what it reached by then, and says so: its tiles are lower
      // bounds, its decision times and score those of the moves it made.
      for (const auto& [running_pid, g] : running) {
        g.record->ended = 3;
        print_game(g);
        done.push_back(g);
      }
      std::printf("stopped: %zu games finished, %zu cut short\n", done.size() - running.size(),
                  running.size());
      break;
    }
    while (stop_asked == 0 && next < queue.size() && static_cast<int>(running.size()) < s.jobs) {
      game_job g = queue[next++];
      void* shared = mmap(nullptr, sizeof(game_record), PROT_READ | PROT_WRITE,
                          MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      if (shared == MAP_FAILED) {
        std::perror("mmap");
        return 1;
      }
      g.record = new (shared) game_record{};
      const pid_t pid = fork();
      if (pid < 0) {
        std::perror("fork");
        return 1;
      }
      if (pid == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        play(g.seed, g.who, s, *g.record);
        std::_Exit(0);
      }
      running[pid] = g;
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid < 0) {
      std::perror("waitpid");
      return 1;
    }
    if (pid == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (++waited % (10 * progress_every) == 0) {
        for (const auto& [running_pid, g] : running) {
          std::fprintf(stderr, "  %s seed %u: %d moves, highest %d so far\n", player_names[g.who],
                       g.seed, g.record->moves_so_far.load(std::memory_order_relaxed),
                       g.record->highest_so_far.load(std::memory_order_relaxed));
        }
      }
      continue;
    }
    const auto found = running.find(pid);
    if (found == running.end()) {
      continue;
    }
    const game_job g = found->second;
    running.erase(found);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the %s game of seed %u failed\n", player_names[g.who], g.seed);
      return 1;
    }
    print_game(g);
    done.push_back(g);
  }
  if (done.empty()) {
    return 1;
  }
  report(done, s.players);
  return 0;
}
