// What the benchmarks that play whole seeded games share: processor time, percentiles, the
// command line's counts, and the pool that plays the games side by side. Each game is played in a
// process of its own, since a game draws from std::rand(), which processes do not share; its
// record lives in memory the process shares with the pool, so the pool reads how far a running
// game has got and what a finished one reached.
#ifndef QUON_BENCH_GAME_POOL_H
#define QUON_BENCH_GAME_POOL_H

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/network.h"

namespace quon::bench {

// Processor time, what "on one core" means on a machine whose other users would otherwise
// lengthen every wall-clock figure.
double processor_seconds();

// The value at fraction (0 the least, 1 the largest) of values; 0 for none.
double percentile(std::vector<double> values, double fraction);

// A whole number from 1, all of text; false for anything else.
bool parse_count(const char* text, int& value);

// A tool's usage line, "usage: PROGRAM OPTIONS": on standard output when it was asked for (-h,
// --help), giving the exit status 0; otherwise on standard error as the answer to a command line
// the tool cannot take, giving 2.
int usage(const char* program, const char* options, bool asked);

// The evaluation a benchmark's square searcher plays with: the built-in network by default, the
// engine's own evaluation (handmade), or a network file read for the run, so that a network is
// measured before it is built in.
class evaluation_choice {
 public:
  evaluation_choice() = default;
  evaluation_choice(const evaluation_choice&) = delete;
  evaluation_choice& operator=(const evaluation_choice&) = delete;
  void handmade() { chosen_ = nullptr; }
  // False, said on standard error, when the file cannot be read or is no sound network.
  bool read(const char* path);
  const engine::network* chosen() const { return chosen_; }
  const char* name() const;

 private:
  std::unique_ptr<engine::network> read_;
  const engine::network* chosen_ = engine::built_in_network();
  bool from_file_ = false;
};

// How far a game has got, kept in its record for the pool's progress lines.
struct game_progress {
  std::atomic<int> moves{0};
  std::atomic<int> highest{0};
};

enum class game_end { finished, cut_short };

namespace detail {
// SIGINT and SIGTERM ask the pool to stop; a game's own process takes them back to the default.
void catch_stop_signals();
void release_stop_signals();
bool stop_asked();
}  // namespace detail

// Plays games 0 to count - 1, at most parallel at a time: play(k, record) in a process of its
// own, with a Record (which has a game_progress member `progress`) made for it in shared memory.
// ended(k, record, how) is called here for each game as it ends; when SIGINT or SIGTERM stops the
// run, the games still running are ended and given to ended as cut short, with what they had
// reached. name(k) names game k in the progress lines written to standard error every two
// minutes. False, said on standard error, when a game's process failed or the pool could not
// start one.
template <class Record, class Play, class Ended, class Name>
bool run_games(int count, int parallel, Play&& play, Ended&& ended, Name&& name) {
  detail::catch_stop_signals();
  std::map<pid_t, std::pair<int, Record*>> running;
  int next = 0;
  int waited = 0;  // tenths of a second
  constexpr int progress_every = 1200;
  while (next < count || !running.empty()) {
    if (detail::stop_asked()) {
      for (const auto& [pid, game] : running) {
        kill(pid, SIGTERM);
      }
      while (wait(nullptr) > 0) {
      }
      for (const auto& [pid, game] : running) {
        ended(game.first, *game.second, game_end::cut_short);
      }
      return true;
    }
    while (next < count && static_cast<int>(running.size()) < parallel) {
      void* shared =
          mmap(nullptr, sizeof(Record), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      if (shared == MAP_FAILED) {
        std::perror("mmap");
        return false;
      }
      auto* record = new (shared) Record{};
      const int game = next++;
      const pid_t pid = fork();
      if (pid < 0) {
        std::perror("fork");
        return false;
      }
      if (pid == 0) {
        detail::release_stop_signals();
        play(game, *record);
        std::_Exit(0);
      }
      running[pid] = {game, record};
    }
    int status = 0;
    const pid_t pid = waitpid(-1, &status, WNOHANG);
    if (pid < 0) {
      std::perror("waitpid");
      return false;
    }
    if (pid == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (++waited % progress_every == 0) {
        for (const auto& [running_pid, game] : running) {
          std::fprintf(stderr, "  %s: %d moves, highest %d so far\n", name(game.first).c_str(),
                       game.second->progress.moves.load(std::memory_order_relaxed),
                       game.second->progress.highest.load(std::memory_order_relaxed));
        }
      }
      continue;
    }
    const auto found = running.find(pid);
    if (found == running.end()) {
      continue;
    }
    const auto [game, record] = found->second;
    running.erase(found);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "the game of %s failed\n", name(game).c_str());
      return false;
    }
    ended(game, *record, game_end::finished);
  }
  return true;
}

}  // namespace quon::bench

#endif  // QUON_BENCH_GAME_POOL_H
