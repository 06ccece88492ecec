/*
 * Runs training in rounds that end at report boundaries. Each round deals its moves out to the
 * players through one shared atomic counter and joins the threads; only then are the players'
 * tallies merged and printed and the table perhaps saved, so neither step overlaps play. The
 * checkpoint holds the table for the whole run and must outlive the players built on it.
 */
#include "learn/training.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "learn/checkpoint.h"
#include "learn/self_play.h"
#include "learn/table.h"

namespace quon::learn {
namespace {

// Moves a worker takes at a time: a few milliseconds of play.
constexpr long long chunk = 1 << 14;

void print_report(long long done, const tally& t, double seconds, long long since) {
  // A round may count no games; dividing by 1 then keeps the averages finite.
  const double games = t.games > 0 ? static_cast<double>(t.games) : 1.0;
  std::printf("%7.0f M moves %6lld games %8.0f score %6.0f moves %7.0f k moves/s %6lld restarts |",
              static_cast<double>(done) / 1e6, t.games, t.score / games,
              static_cast<double>(t.moves) / games,
              seconds > 0 ? static_cast<double>(since) / seconds / 1000.0 : 0.0, t.restarted);
  for (int k = 11; k <= 15; ++k) {
    std::printf(" %5d %5.1f%%", 1 << k, 100.0 * static_cast<double>(t.reached[k]) / games);
  }
  std::printf("\n");
  std::fflush(stdout);
}

// Plays moves in all over the workers, each on a thread of its own.
void play_share(std::vector<player>& players, long long moves) {
  std::atomic<long long> handed{0};
  const auto run = [&handed, moves](player& p) {
    for (;;) {
      // Relaxed order is enough, since the counter only has to hand out distinct ranges. For 40000
      // moves the chunks start at 0, 16384 and 32768, and the last is cut to 7232.
      const long long from = handed.fetch_add(chunk, std::memory_order_relaxed);
      if (from >= moves) {
        return;
      }
      p.play(std::min(chunk, moves - from));
    }
  };
  if (players.size() == 1) {
    run(players.front());
    return;
  }
  std::vector<std::thread> threads;
  threads.reserve(players.size());
  for (player& p : players) {
    threads.emplace_back(run, std::ref(p));
  }
  for (std::thread& t : threads) {
    t.join();
  }
}

}  // namespace

int train(const train_settings& s) {
  checkpoint start;
  if (!s.resume.empty()) {
    start = load_checkpoint(s.resume);
    if (!start.net) {
      std::fprintf(stderr, "%s: not a checkpoint of quon_train\n", s.resume.c_str());
      return 1;
    }
  } else {
    start.net = std::make_unique<table>(engine::network_shape{s.tuples, s.stage_tiles}, s.initial);
  }
  table& net = *start.net;
  long long done = start.moves;
  std::vector<player> players;
  players.reserve(static_cast<std::size_t>(s.workers));
  for (int id = 0; id < s.workers; ++id) {
    // A resumed run plays other games than the first did: its games are numbered on.
    players.emplace_back(net, s.play, id, done);
  }
  // s.moves comes on top of a resumed count: 2 M more from 5 M ends at 7 M.
  const long long end = done + s.moves;
  long long saved = done;
  while (done < end) {
    // Keeps reports on multiples of s.report: resumed at 2.3 M with a report every 1 M, the first
    // round is 0.7 M.
    const long long round = std::min(s.report - done % s.report, end - done);
    const auto started = std::chrono::steady_clock::now();
    play_share(players, round);
    done += round;
    tally all;
    for (player& p : players) {
      all.add(p.take());
    }
    print_report(done, all,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(),
                 round);
    // Tested only between rounds, so saving every 2.5 M with reports every 1 M first saves at 3 M;
    // the last round saves regardless.
    if (done - saved >= s.save || done == end) {
      if (!save_checkpoint(net, done, s.out)) {
        std::fprintf(stderr, "cannot write %s\n", s.out.c_str());
        return 1;
      }
      saved = done;
    }
  }
  return 0;
}

}  // namespace quon::learn
