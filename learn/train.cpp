// Trains the square board's n-tuple network (engine/network.h) by temporal-difference learning
// from self-play, and writes it as the engine's network file.
//
//   quon_train [--tuples "C,C,... C,C,..."] [--stages E,E,...] [--workers N] [--round N]
//              [--moves N] [--seed N] [--rate R] [--restart-tiles E,E,... --restart-share P]
//              [--handmade-share S] [--report N] [--resume FILE] [--out FILE]
//   quon_train --export NETWORK [--in FILE] [--unit U] [--size-limit BYTES] [--handmade-share S]
//
// The player picks the move of the largest score gain plus the network's value of its result,
// and after each move the value of the position before is moved towards the gain and value of
// the position after (TD(0) on afterstates), each weight at its own rate, the coherence of its
// errors so far (temporal coherence learning). A stage is a table set of its own for boards whose
// largest tile reaches its exponent; a stage first reached starts from the stage before it. A
// restart share of the games begins from boards where earlier games first reached one of the
// restart tiles (each tile's boards as likely as another's), so that the late game gets its share
// of the learning.
//
// Workers play side by side in rounds of a fixed number of moves each, all reading the weights as
// they stood at the round's start; the round's updates are then applied in worker order, split
// by weight across the workers. So a run is the same for the same options and workers, whatever
// the machine's timing: the weights depend on nothing else. One worker is the online learner.
#include <getopt.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/network.h"
#include "engine/ntuple.h"
#include "engine/tables.h"

namespace {

namespace engine = quon::engine;
namespace detail = quon::engine::detail;
namespace ntuple = quon::engine::ntuple;
using engine::packed_board;

// xoshiro256**, seeded by splitmix64: fast, and the same on every machine.
class random_bits {
 public:
  explicit random_bits(std::uint64_t seed) {
    for (auto& word : s_) {
      seed += 0x9E3779B97F4A7C15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
      word = z ^ (z >> 31U);
    }
  }
  std::uint64_t next() {
    const std::uint64_t result = std::rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17U;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = std::rotl(s_[3], 45);
    return result;
  }
  // Uniform in 0 .. n - 1.
  unsigned below(unsigned n) { return static_cast<unsigned>(((next() >> 32U) * n) >> 32U); }

 private:
  std::uint64_t s_[4];
};

// The game's spawn: a 2, or one time in ten a 4, on an empty cell chosen uniformly.
packed_board spawn(packed_board b, random_bits& rng) {
  packed_board empty = detail::empty_cells(b);
  const int count = std::popcount(empty);
  if (count == 0) {
    return b;
  }
  const packed_board tile = rng.below(10) == 0 ? 2 : 1;
  for (unsigned k = rng.below(static_cast<unsigned>(count)); k > 0; --k) {
    empty &= empty - 1;
  }
  return b | (tile << static_cast<unsigned>(std::countr_zero(empty)));
}

int largest(packed_board b) {
  int top = 0;
  for (; b != 0; b >>= 4U) {
    top = std::max(top, static_cast<int>(b & 0xFU));
  }
  return top;
}

// A tuple the network file can hold: whole nibbles, 1 to network::most_cells cells, gathered in
// few enough runs.
bool sound_tuple(packed_board mask) {
  constexpr packed_board low_bits = 0x1111111111111111ULL;
  const int cells = ntuple::cells_of(mask);
  return (mask & low_bits) * 0xFU == mask && cells >= 1 && cells <= engine::network::most_cells &&
         ntuple::tuple(mask).fits();
}

// The shape that trained best: eight tuples of five cells, from the edge rows and the squares at
// a corner, each counted in all eight orientations.
constexpr std::string_view default_tuples =
    "0,1,2,3,4 4,5,6,7,8 0,1,2,4,5 4,5,6,8,9 0,1,4,5,8 1,2,5,6,9 0,1,2,3,5 1,2,3,5,6";

struct settings {
  std::vector<packed_board> tuples;  // none: default_tuples
  std::vector<int> stage_tiles = {14};
  int workers = 1;
  long long moves = 100'000'000;  // in all, over every worker
  int round_moves = 16;           // per worker and round
  std::uint64_t seed = 1;
  float rate = 1.0F;
  std::vector<int> restart_tiles = {13, 14};
  int restart_share = 50;  // percent of the games; 0: every game from the start
  // Of the engine's own evaluation in every value, learnt around. At 1,000 M moves a network
  // trained with 0.01 scored 123,453 a game to 119,040 without, but under the search with the same
  // share it played worse: 4 of 28 games to 16384 at 750 M moves, where one trained without it for
  // 2,000 M moves and played with the share reached 15. So 0 unless asked for.
  float handmade_share = 0.0F;
  long long report = 10'000'000;  // moves between reports (and checkpoints)
  std::string resume;
  std::string out = "network.train";
  std::string in;                                   // --export: the checkpoint to export
  std::string export_to;                            // --export: the network file
  float unit = 1.0F;                                // --export: points per weight unit
  std::size_t size_limit = std::size_t{16} << 20U;  // --export: the file's largest size
  std::optional<float> export_share;  // --export: the share to play with, if not the trained one
};

// The weights as the trainer keeps them: floats, with each weight's sum of errors and of their
// sizes for its coherence.
struct weights {
  float share = 0.0F;  // of the engine's own evaluation in every value
  std::vector<packed_board> masks;
  std::vector<ntuple::tuple> tuples;
  std::vector<int> stage_tiles;  // exponent at which stage k + 1 starts
  std::vector<std::size_t> offset;
  std::size_t per_stage = 0;
  int features = 0;
  std::vector<float> w;
  std::vector<float> errors;
  std::vector<float> sizes;
  std::vector<char> stage_ready;

  weights(std::vector<packed_board> tuple_masks, std::vector<int> stages, float handmade_share)
      : share(handmade_share), masks(std::move(tuple_masks)), stage_tiles(std::move(stages)) {
    for (const packed_board m : masks) {
      tuples.emplace_back(m);
      offset.push_back(per_stage);
      per_stage += std::size_t{1} << (4U * static_cast<unsigned>(ntuple::cells_of(m)));
    }
    features = static_cast<int>(8 * masks.size());
    const std::size_t all = per_stage * (stage_tiles.size() + 1);
    w.assign(all, 0.0F);
    errors.assign(all, 0.0F);
    sizes.assign(all, 0.0F);
    stage_ready.assign(stage_tiles.size() + 1, 0);
    stage_ready[0] = 1;
  }

  int stage_of(packed_board b) const {
    const int top = largest(b);
    int k = 0;
    while (k < static_cast<int>(stage_tiles.size()) &&
           top >= stage_tiles[static_cast<std::size_t>(k)]) {
      ++k;
    }
    return k;
  }

  void indices(packed_board b, int stage, std::uint32_t* out) const {
    const std::size_t base = per_stage * static_cast<std::size_t>(stage);
    const ntuple::images im(b);
    int k = 0;
    for (std::size_t t = 0; t < tuples.size(); ++t) {
      for (const packed_board image : im.of) {
        out[k++] = static_cast<std::uint32_t>(base + offset[t] + tuples[t].index(image));
      }
    }
  }

  // The share of the engine's own evaluation of b, the part of its value no weight holds.
  float prior(packed_board b) const { return share == 0.0F ? 0.0F : share * engine::evaluate(b); }

  float value(packed_board b) const {
    const std::size_t base = per_stage * static_cast<std::size_t>(stage_of(b));
    const ntuple::images im(b);
    float v = prior(b);
    for (std::size_t t = 0; t < tuples.size(); ++t) {
      const float* table = w.data() + base + offset[t];
      for (const packed_board image : im.of) {
        v += table[tuples[t].index(image)];
      }
    }
    return v;
  }

  // The value of a board whose weights are at at and whose prior is prior.
  float value_at(const std::uint32_t* at, float prior) const {
    float v = prior;
    for (int k = 0; k < features; ++k) {
      v += w[at[k]];
    }
    return v;
  }
};

// The move the player makes: the largest gain plus value of the result.
struct choice {
  bool any;
  packed_board after;  // as rows, or for up and down as the transpose's rows: valued alike
  std::uint32_t gain;
  float value;  // gain plus the result's value
};

choice best_move(const weights& net, packed_board b) {
  const detail::line_tables& t = detail::the_tables();
  const packed_board columns = detail::transpose(b);
  const packed_board from[4] = {b, b, columns, columns};
  const std::uint16_t* rows[4] = {t.left, t.right, t.left, t.right};
  const std::uint32_t* gains[4] = {t.gain_left, t.gain_right, t.gain_left, t.gain_right};
  choice best{false, 0, 0, 0.0F};
  for (int k = 0; k < 4; ++k) {
    const std::uint32_t gain = detail::row_gains(from[k], gains[k]);
    const packed_board after = detail::slide_rows(from[k], rows[k]);
    // The packed board cannot hold 65536: a game stops short of that merge.
    if (gain >= engine::beyond_range_mark || after == from[k]) {
      continue;
    }
    const float v = static_cast<float>(gain) + net.value(after);
    if (!best.any || v > best.value) {
      best = {true, after, gain, v};
    }
  }
  return best;
}

// What a report counts: the games begun from the start that ended since the last report.
struct tally {
  long long games = 0;
  long long moves = 0;
  double score = 0.0;
  long long reached[16] = {};

  void add(int top, long long game_moves, double game_score) {
    ++games;
    moves += game_moves;
    score += game_score;
    for (int k = 0; k <= top; ++k) {
      ++reached[k];
    }
  }
  void add(const tally& other) {
    games += other.games;
    moves += other.moves;
    score += other.score;
    for (int k = 0; k < 16; ++k) {
      reached[k] += other.reached[k];
    }
  }
};

// A barrier that spins: rounds are short (a few moves each) and every worker has a core of its
// own, where sleeping on a futex and waking again would cost more than the round.
class spin_barrier {
 public:
  explicit spin_barrier(int count) : count_(count) {}

  void arrive_and_wait() {
    const unsigned generation = generation_.load(std::memory_order_acquire);
    if (waiting_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
      waiting_.store(0, std::memory_order_relaxed);
      generation_.store(generation + 1, std::memory_order_release);
      return;
    }
    while (generation_.load(std::memory_order_acquire) == generation) {
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  }

 private:
  const int count_;
  std::atomic<int> waiting_{0};
  std::atomic<unsigned> generation_{0};
};

// One worker's games and the updates of its round.
struct worker {
  int id = 0;
  random_bits rng{0};      // the current game's spawns
  random_bits chooser{0};  // restarts
  long long game = 0;      // games this worker began
  packed_board board = 0;
  bool counted = true;  // begun from the start
  bool has_last = false;
  std::vector<std::uint32_t> last;  // the last afterstate's weights
  int last_stage = 0;
  float last_prior = 0.0F;
  long long moves = 0;
  double score = 0.0;
  // For each restart tile, boards where this worker's games first reached it.
  struct pool {
    std::vector<packed_board> boards;
    std::size_t pooled = 0;
  };
  std::vector<pool> pools;
  std::size_t next_pool = 0;  // the first restart tile this game has not reached
  // The round's updates, each weight with its error, sorted by the part of the weights that
  // applies them (see part_of).
  struct update {
    std::uint32_t weight;
    float error;
  };
  std::vector<std::vector<update>> parts;
  int reached_stage = 0;  // the highest stage this round's games reached
  tally done;
};

void begin_game(const settings& s, worker& k) {
  k.rng = random_bits(s.seed * 0x100000001B3ULL + static_cast<std::uint64_t>(k.id) * 1000003ULL +
                      static_cast<std::uint64_t>(k.game) * 0x9E3779B97F4A7C15ULL);
  ++k.game;
  k.has_last = false;
  k.moves = 0;
  k.score = 0.0;
  std::vector<const worker::pool*> filled;
  for (const worker::pool& p : k.pools) {
    if (p.pooled > 0) {
      filled.push_back(&p);
    }
  }
  if (!filled.empty() && k.chooser.below(100) < static_cast<unsigned>(s.restart_share)) {
    const worker::pool& p = *filled[k.chooser.below(static_cast<unsigned>(filled.size()))];
    k.board = p.boards[k.chooser.below(static_cast<unsigned>(std::min(p.pooled, p.boards.size())))];
    k.counted = false;
  } else {
    k.board = spawn(spawn(0, k.rng), k.rng);
    k.counted = true;
  }
  k.next_pool = 0;
  while (k.next_pool < s.restart_tiles.size() && largest(k.board) >= s.restart_tiles[k.next_pool]) {
    ++k.next_pool;
  }
}

// Which of parts threads applies the updates of weight i: blocks of 4096 weights, spread by a
// multiplicative hash so that every thread gets a like share of the busy ones. A weight's block
// is counted within its stage, so that its place in every stage falls to the same thread.
std::size_t part_of(std::uint32_t i, std::size_t per_stage, std::size_t parts) {
  const std::uint32_t block = static_cast<std::uint32_t>((i % per_stage) >> 12U) * 0x9E3779B1U;
  return static_cast<std::size_t>((std::uint64_t{block} * parts) >> 32U);
}

void record(const weights& net, worker& k, float error) {
  for (const std::uint32_t i : k.last) {
    k.parts[part_of(i, net.per_stage, k.parts.size())].push_back({i, error});
  }
}

// Plays the worker's games on for a round's moves, reading the weights only.
void play_round(const settings& s, const weights& net, worker& k) {
  for (auto& part : k.parts) {
    part.clear();
  }
  k.reached_stage = 0;
  for (int played = 0; played < s.round_moves; ++played) {
    const choice c = best_move(net, k.board);
    if (!c.any) {
      if (k.has_last) {
        record(net, k, -net.value_at(k.last.data(), k.last_prior));
      }
      if (k.counted) {
        k.done.add(largest(k.board), k.moves, k.score);
      }
      begin_game(s, k);
      continue;
    }
    if (k.has_last) {
      record(net, k, c.value - net.value_at(k.last.data(), k.last_prior));
    }
    k.last_stage = net.stage_of(c.after);
    k.reached_stage = std::max(k.reached_stage, k.last_stage);
    net.indices(c.after, k.last_stage, k.last.data());
    k.last_prior = net.prior(c.after);
    k.has_last = true;
    k.score += c.gain;
    ++k.moves;
    k.board = spawn(c.after, k.rng);
    while (k.next_pool < s.restart_tiles.size() &&
           largest(k.board) >= s.restart_tiles[k.next_pool]) {
      worker::pool& p = k.pools[k.next_pool++];
      p.boards[p.pooled % p.boards.size()] = k.board;
      ++p.pooled;
    }
  }
}

// The stages some game of the round reached that were not ready before it.
std::vector<int> stages_reached_first(const weights& net, const std::vector<worker>& workers) {
  int reached = 0;
  for (const worker& k : workers) {
    reached = std::max(reached, k.reached_stage);
  }
  std::vector<int> first;
  for (int stage = 1; stage <= reached; ++stage) {
    if (net.stage_ready[static_cast<std::size_t>(stage)] == 0) {
      first.push_back(stage);
    }
  }
  return first;
}

// Applies the round's updates to the weights of one part (see part_of), in worker order and, for
// a worker, in the order it made them, each as the online learner makes it. A stage first
// reached in the round starts from the stage before it (this part's share of it), and the
// round's updates of its weights, valued with its empty tables, are dropped. Each error was made
// against the weights of the round's start, but a round is short: at 60 M moves, six workers in
// rounds of 16 moves scored 71,320 a game as one worker updating after every move scored 70,937,
// where the mean of a weight's errors in a round, once, scored 62,899.
void apply_part(const settings& s, weights& net, const std::vector<worker>& workers,
                std::size_t part, const std::vector<int>& first_reached) {
  const std::size_t parts = workers.size();
  for (const int stage : first_reached) {
    const std::size_t to = net.per_stage * static_cast<std::size_t>(stage);
    for (std::size_t block = 0; block < net.per_stage; block += 4096) {
      if (part_of(static_cast<std::uint32_t>(block), net.per_stage, parts) == part) {
        std::copy_n(net.w.begin() + static_cast<std::ptrdiff_t>(to - net.per_stage + block),
                    std::min<std::size_t>(4096, net.per_stage - block),
                    net.w.begin() + static_cast<std::ptrdiff_t>(to + block));
      }
    }
  }
  const float step = s.rate / static_cast<float>(net.features);
  for (const worker& k : workers) {
    for (const worker::update& u : k.parts[part]) {
      const std::uint32_t i = u.weight;
      if (net.stage_ready[i / net.per_stage] == 0) {
        continue;
      }
      const float coherence = net.sizes[i] == 0.0F ? 1.0F : std::fabs(net.errors[i]) / net.sizes[i];
      net.w[i] += step * coherence * u.error;
      net.errors[i] += u.error;
      net.sizes[i] += std::fabs(u.error);
    }
  }
}

// A later stage's weight that no game of that stage has met yet is still the copy of the stage
// before it that the stage started from: it takes that stage's weight again, learnt since, so
// that it goes on knowing as much as the stage before it knows, and a network file stores no
// difference for it.
constexpr long long refresh_every = 10'000'000;  // moves

void refresh_unmet(weights& net) {
  for (std::size_t stage = 1; stage < net.stage_ready.size(); ++stage) {
    if (net.stage_ready[stage] == 0) {
      continue;
    }
    const std::size_t at = stage * net.per_stage;
    for (std::size_t k = 0; k < net.per_stage; ++k) {
      if (net.sizes[at + k] == 0.0F) {
        net.w[at + k] = net.w[at - net.per_stage + k];
      }
    }
  }
}

void print_report(long long moves, const tally& t, double seconds, long long round_moves) {
  const double games = t.games > 0 ? static_cast<double>(t.games) : 1.0;
  std::printf("%7.0f M moves %6lld games %8.0f score %6.0f moves %6.0f k moves/s |",
              static_cast<double>(moves) / 1e6, t.games, t.score / games,
              static_cast<double>(t.moves) / games,
              seconds > 0 ? static_cast<double>(round_moves) / seconds / 1000.0 : 0.0);
  for (int k = 11; k <= 15; ++k) {
    std::printf(" %5d %5.1f%%", 1 << k, 100.0 * static_cast<double>(t.reached[k]) / games);
  }
  std::printf("\n");
  std::fflush(stdout);
}

// The checkpoint: the shape, how far the run got, the weights and their coherence sums.
// "QTRAIN01" had no share (0); "QTRAIN02" keeps it after the stage tiles.
constexpr char checkpoint_magic[8] = {'Q', 'T', 'R', 'A', 'I', 'N', '0', '2'};
constexpr char first_checkpoint_magic[8] = {'Q', 'T', 'R', 'A', 'I', 'N', '0', '1'};

template <class T>
bool write_all(std::FILE* f, const T* data, std::size_t count) {
  return std::fwrite(data, sizeof(T), count, f) == count;
}
template <class T>
bool read_all(std::FILE* f, T* data, std::size_t count) {
  return std::fread(data, sizeof(T), count, f) == count;
}

bool save(const weights& net, long long moves_done, const std::string& path) {
  const std::string part = path + ".part";
  std::FILE* f = std::fopen(part.c_str(), "wb");
  if (f == nullptr) {
    return false;
  }
  const std::uint64_t head[4] = {net.masks.size(), net.stage_tiles.size(),
                                 static_cast<std::uint64_t>(moves_done), net.w.size()};
  bool ok = write_all(f, checkpoint_magic, 8) && write_all(f, head, 4) &&
            write_all(f, net.masks.data(), net.masks.size()) &&
            write_all(f, net.stage_tiles.data(), net.stage_tiles.size()) &&
            write_all(f, &net.share, 1) &&
            write_all(f, net.stage_ready.data(), net.stage_ready.size()) &&
            write_all(f, net.w.data(), net.w.size()) &&
            write_all(f, net.errors.data(), net.errors.size()) &&
            write_all(f, net.sizes.data(), net.sizes.size());
  ok = std::fclose(f) == 0 && ok;
  return ok && std::rename(part.c_str(), path.c_str()) == 0;
}

// Reads a checkpoint's shape (into s) and, when w or net is given, its weights too (into w, with
// each weight's sum of error sizes into sizes when that is given too).
bool load(const std::string& path, settings& s, long long& moves_done,
          std::vector<float>* w = nullptr, weights* net = nullptr,
          std::vector<float>* sizes = nullptr) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    return false;
  }
  char magic[8];
  std::uint64_t head[4] = {};
  bool ok = read_all(f, magic, 8) &&
            (std::memcmp(magic, checkpoint_magic, 8) == 0 ||
             std::memcmp(magic, first_checkpoint_magic, 8) == 0) &&
            read_all(f, head, 4) && head[0] >= 1 && head[0] <= 16 && head[1] <= 3;
  if (ok) {
    s.tuples.resize(head[0]);
    s.stage_tiles.resize(head[1]);
    moves_done = static_cast<long long>(head[2]);
    ok = read_all(f, s.tuples.data(), s.tuples.size()) &&
         read_all(f, s.stage_tiles.data(), s.stage_tiles.size());
    // A damaged shape could ask for any number of weights: it must be one the trainer makes, and
    // its weights as many as that shape has.
    ok = ok && std::all_of(s.tuples.begin(), s.tuples.end(), sound_tuple);
    ok = ok && head[3] == engine::network_shape{s.tuples, s.stage_tiles}.weights_per_stage() *
                              (s.stage_tiles.size() + 1);
    s.handmade_share = 0.0F;
    if (ok && std::memcmp(magic, checkpoint_magic, 8) == 0) {
      ok = read_all(f, &s.handmade_share, 1);
    }
  }
  std::vector<char> ready(head[1] + 1);
  ok = ok && read_all(f, ready.data(), ready.size());
  if (ok && w != nullptr) {
    w->resize(head[3]);
    ok = read_all(f, w->data(), w->size());
    if (ok && sizes != nullptr) {
      sizes->resize(head[3]);
      ok = std::fseek(f, static_cast<long>(head[3] * sizeof(float)), SEEK_CUR) == 0 &&
           read_all(f, sizes->data(), sizes->size());
    }
  }
  if (ok && net != nullptr) {
    ok = net->w.size() == head[3] && read_all(f, net->w.data(), net->w.size()) &&
         read_all(f, net->errors.data(), net->errors.size()) &&
         read_all(f, net->sizes.data(), net->sizes.size());
    net->stage_ready = ready;
  }
  std::fclose(f);
  return ok;
}

// The weights rounded to whole units, each stage's weight that fewer errors than least moved
// (the sum of their sizes below it) taken as the stage before it has it, or in the first stage
// as 0: a network file then stores nothing for it.
std::vector<std::int16_t> rounded(const std::vector<float>& w, const std::vector<float>& sizes,
                                  std::size_t per_stage, float unit, float least) {
  std::vector<std::int16_t> units(w.size());
  for (std::size_t k = 0; k < w.size(); ++k) {
    if (sizes[k] < least) {
      units[k] = k < per_stage ? std::int16_t{0} : units[k - per_stage];
    } else {
      units[k] = static_cast<std::int16_t>(std::lround(w[k] / unit));
    }
  }
  return units;
}

// The engine's network file (see engine/network.h): the weights in units of unit points (or of
// the largest weight's 32767th part where that is larger), and the share of the engine's own
// evaluation the network was trained with, or the one given. Where the file would be larger than
// the limit, the weights the fewest errors moved go first, as few as bring it within the limit.
int export_network(const settings& s) {
  settings shape;
  long long moves_done = 0;
  std::vector<float> w;
  std::vector<float> sizes;
  if (!load(s.in, shape, moves_done, &w, nullptr, &sizes)) {
    std::fprintf(stderr, "%s: not a checkpoint of quon_train\n", s.in.c_str());
    return 1;
  }
  float largest_weight = 0.0F;
  for (const float v : w) {
    largest_weight = std::max(largest_weight, std::fabs(v));
  }
  const float unit = std::max(s.unit, largest_weight / 32767.0F);
  const engine::network_shape network_shape{
      shape.tuples, shape.stage_tiles, s.export_share ? *s.export_share : shape.handmade_share};
  const std::size_t per_stage = network_shape.weights_per_stage();
  const auto file_for = [&](float least) {
    return engine::network_file(network_shape, unit, rounded(w, sizes, per_stage, unit, least));
  };
  float least = 0.0F;
  std::vector<unsigned char> out = file_for(least);
  if (out.size() > s.size_limit) {
    // The smallest threshold within the limit, found by halving a range of sums.
    float low = 0.0F;
    float high = *std::max_element(sizes.begin(), sizes.end()) + 1.0F;
    for (int step = 0; step < 40; ++step) {
      const float middle = low + (high - low) / 2.0F;
      (file_for(middle).size() > s.size_limit ? low : high) = middle;
    }
    least = high;
    out = file_for(least);
    if (out.size() > s.size_limit) {
      std::fprintf(stderr, "%s: even without its weights the network takes %zu bytes, over %zu\n",
                   s.export_to.c_str(), out.size(), s.size_limit);
      return 1;
    }
  }
  std::FILE* f = std::fopen(s.export_to.c_str(), "wb");
  const bool written = f != nullptr && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (f == nullptr || std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "cannot write %s\n", s.export_to.c_str());
    return 1;
  }
  const auto dropped = static_cast<std::size_t>(
      std::count_if(sizes.begin(), sizes.end(), [least](float a) { return a > 0 && a < least; }));
  std::printf(
      "%s: %zu bytes, unit %g, %zu weights met too seldom left out (their errors' sizes summing "
      "below %g), %lld M moves of training\n",
      s.export_to.c_str(), out.size(), static_cast<double>(unit), dropped,
      static_cast<double>(least), moves_done / 1'000'000);
  return 0;
}

int train(settings s) {
  long long moves_done = 0;
  if (!s.resume.empty() && !load(s.resume, s, moves_done)) {
    std::fprintf(stderr, "%s: not a checkpoint of quon_train\n", s.resume.c_str());
    return 1;
  }
  weights net(s.tuples, s.stage_tiles, s.handmade_share);
  if (!s.resume.empty() && !load(s.resume, s, moves_done, nullptr, &net)) {
    std::fprintf(stderr, "%s: cannot be read\n", s.resume.c_str());
    return 1;
  }
  std::vector<worker> workers(static_cast<std::size_t>(s.workers));
  for (int id = 0; id < s.workers; ++id) {
    worker& k = workers[static_cast<std::size_t>(id)];
    k.id = id;
    // A resumed run plays other games than the first did: its games are numbered on.
    k.game = moves_done;
    k.chooser = random_bits(s.seed * 31 + static_cast<std::uint64_t>(id) + 7);
    k.last.resize(static_cast<std::size_t>(net.features));
    k.parts.resize(static_cast<std::size_t>(s.workers));
    k.pools.assign(s.restart_tiles.size(), {std::vector<packed_board>(1024, 0), 0});
    begin_game(s, k);
  }
  const long long per_round = static_cast<long long>(s.round_moves) * s.workers;
  bool stop = false;
  spin_barrier sync(s.workers);
  auto reported_at = std::chrono::steady_clock::now();
  long long since_report = 0;
  bool failed = false;
  // Each thread plays its worker's round, then applies its part of everyone's updates; thread 0
  // also keeps the books between the barriers.
  auto run = [&](int id) {
    worker& mine = workers[static_cast<std::size_t>(id)];
    while (true) {
      play_round(s, net, mine);
      sync.arrive_and_wait();
      const std::vector<int> first_reached = stages_reached_first(net, workers);
      apply_part(s, net, workers, static_cast<std::size_t>(id), first_reached);
      sync.arrive_and_wait();
      if (id == 0) {
        for (const int stage : first_reached) {
          net.stage_ready[static_cast<std::size_t>(stage)] = 1;
        }
        moves_done += per_round;
        since_report += per_round;
        if (moves_done / refresh_every != (moves_done - per_round) / refresh_every ||
            moves_done >= s.moves || since_report >= s.report) {
          refresh_unmet(net);
        }
        if (since_report >= s.report || moves_done >= s.moves) {
          tally all;
          for (worker& k : workers) {
            all.add(k.done);
            k.done = tally{};
          }
          const auto now = std::chrono::steady_clock::now();
          print_report(moves_done, all, std::chrono::duration<double>(now - reported_at).count(),
                       since_report);
          reported_at = now;
          since_report = 0;
          if (!save(net, moves_done, s.out)) {
            std::fprintf(stderr, "cannot write %s\n", s.out.c_str());
            failed = true;
          }
        }
        stop = failed || moves_done >= s.moves;
      }
      sync.arrive_and_wait();
      if (stop) {
        return;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int id = 1; id < s.workers; ++id) {
    threads.emplace_back(run, id);
  }
  run(0);
  for (std::thread& t : threads) {
    t.join();
  }
  return failed ? 1 : 0;
}

// All of text as a number from low to high; false for anything else.
template <class T>
bool parse(std::string_view text, T low, T high, T& value) {
  T parsed{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc{} || end != text.data() + text.size() || parsed < low || parsed > high) {
    return false;
  }
  value = parsed;
  return true;
}

// Parts of text between the separators, empty ones left out.
std::vector<std::string_view> split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t end = text.find(by);
    if (end != 0) {
      parts.push_back(text.substr(0, end));
    }
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return parts;
}

// A list of numbers from low to high, separated by commas.
bool parse_list(std::string_view text, int low, int high, std::vector<int>& out) {
  out.clear();
  for (const std::string_view part : split(text, ',')) {
    int value = 0;
    if (!parse(part, low, high, value)) {
      return false;
    }
    out.push_back(value);
  }
  return !out.empty();
}

// Tuples: cell lists (0 to 15, row by row) separated by spaces, each cell list by commas.
bool parse_tuples(std::string_view text, std::vector<packed_board>& out) {
  out.clear();
  for (const std::string_view tuple : split(text, ' ')) {
    std::vector<int> cells;
    if (!parse_list(tuple, 0, 15, cells)) {
      return false;
    }
    packed_board mask = 0;
    for (const int cell : cells) {
      mask |= packed_board{0xF} << (4U * static_cast<unsigned>(cell));
    }
    if (!sound_tuple(mask)) {
      return false;
    }
    out.push_back(mask);
  }
  return !out.empty() && out.size() <= 16;
}

constexpr const char* usage_text =
    "usage: quon_train [--tuples \"C,C,... C,C,...\"] [--stages E,...] [--workers N] [--round N]\n"
    "                  [--moves N] [--seed N] [--rate R] [--restart-tiles E,... --restart-share "
    "P]\n"
    "                  [--handmade-share S] [--report N] [--resume FILE] [--out FILE]\n"
    "       quon_train --export NETWORK [--in FILE] [--unit U] [--size-limit BYTES]\n"
    "                  [--handmade-share S]\n";

int usage_error(const char* what) {
  std::fprintf(stderr, "quon_train: %s (see quon_train --help)\n", what);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  settings s;
  static const option options[] = {{"tuples", required_argument, nullptr, 't'},
                                   {"stages", required_argument, nullptr, 'S'},
                                   {"workers", required_argument, nullptr, 'w'},
                                   {"moves", required_argument, nullptr, 'm'},
                                   {"round", required_argument, nullptr, 'R'},
                                   {"seed", required_argument, nullptr, 's'},
                                   {"rate", required_argument, nullptr, 'r'},
                                   {"restart-tiles", required_argument, nullptr, 'T'},
                                   {"restart-share", required_argument, nullptr, 'P'},
                                   {"handmade-share", required_argument, nullptr, 'H'},
                                   {"report", required_argument, nullptr, 'n'},
                                   {"resume", required_argument, nullptr, 'u'},
                                   {"out", required_argument, nullptr, 'o'},
                                   {"in", required_argument, nullptr, 'i'},
                                   {"export", required_argument, nullptr, 'x'},
                                   {"unit", required_argument, nullptr, 'U'},
                                   {"size-limit", required_argument, nullptr, 'L'},
                                   {"help", no_argument, nullptr, 'h'},
                                   {nullptr, 0, nullptr, 0}};
  opterr = 0;  // one line of our own says what is wrong
  int c = 0;
  while ((c = getopt_long(argc, argv, "", options, nullptr)) != -1) {
    const std::string_view value = optarg != nullptr ? optarg : "";
    bool ok = true;
    switch (c) {
      case 'h':
        std::fputs(usage_text, stdout);
        return 0;
      case 't':
        ok = parse_tuples(value, s.tuples);
        break;
      case 'S':
        ok = parse_list(value, 1, 15, s.stage_tiles) && s.stage_tiles.size() <= 3 &&
             std::is_sorted(s.stage_tiles.begin(), s.stage_tiles.end()) &&
             std::adjacent_find(s.stage_tiles.begin(), s.stage_tiles.end()) == s.stage_tiles.end();
        break;
      case 'w':
        ok = parse(value, 1, 64, s.workers);
        break;
      case 'm':
        ok = parse(value, 1LL, 1LL << 50U, s.moves);
        break;
      case 'R':
        ok = parse(value, 1, 1 << 20, s.round_moves);
        break;
      case 's':
        ok = parse(value, std::uint64_t{0}, ~std::uint64_t{0}, s.seed);
        break;
      case 'r':
        ok = parse(value, 0.0F, 16.0F, s.rate) && s.rate > 0.0F;
        break;
      case 'T':
        ok = parse_list(value, 1, 15, s.restart_tiles);
        break;
      case 'P':
        ok = parse(value, 0, 100, s.restart_share);
        break;
      case 'H':
        ok = parse(value, 0.0F, 1.0F, s.handmade_share);
        s.export_share = s.handmade_share;
        break;
      case 'n':
        ok = parse(value, 1LL, 1LL << 50U, s.report);
        break;
      case 'u':
        s.resume = value;
        break;
      case 'o':
        s.out = value;
        break;
      case 'i':
        s.in = value;
        break;
      case 'x':
        s.export_to = value;
        break;
      case 'U':
        ok = parse(value, 0.0F, 1e6F, s.unit) && s.unit > 0.0F;
        break;
      case 'L':
        ok = parse(value, std::size_t{64}, std::size_t{1} << 40U, s.size_limit);
        break;
      default:
        return usage_error(optopt != 0 ? "an option it does not know or that needs a value"
                                       : "an option it does not know");
    }
    if (!ok) {
      return usage_error("a value out of range or not a number");
    }
  }
  if (optind != argc) {
    return usage_error("an argument that is no option");
  }
  if (!s.export_to.empty()) {
    if (s.in.empty()) {
      s.in = s.out;
    }
    return export_network(s);
  }
  if (s.tuples.empty()) {
    parse_tuples(default_tuples, s.tuples);
  }
  return train(s);
}
