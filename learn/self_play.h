// A worker of the trainer: plays games against itself and learns from every move, by temporal
// differences on afterstates (TD(0)). It moves where the move's score gain plus the network's value
// of the board after the move (before the spawn) is largest, and then moves the value of the board
// after its move before towards that: the score still to come from a board after a move.
//
// A share of its games starts from boards where its earlier games first reached one of the restart
// marks (each mark's boards as likely as another's), so that the late game, which games from the
// start reach seldom, gets its share of the learning. A mark is a set of tiles: a board reaches it
// when its largest tile is the mark's largest or more and it holds the mark's other tiles too
// (16384 beside 8192, say: the climb to 32768 from its middle, not only from its start).
#ifndef QUON_LEARN_SELF_PLAY_H
#define QUON_LEARN_SELF_PLAY_H

#include <cstdint>
#include <vector>

#include "learn/random_bits.h"
#include "learn/table.h"

namespace quon::learn {

struct play_settings {
  std::uint64_t seed = 1;
  float rate = 1.0F;
  std::vector<std::uint32_t> restart_marks;  // bit e for the tile 2^e
  int restart_share = 0;                     // percent of the games
};

// What the games begun from the start that ended count.
struct tally {
  long long games = 0;
  long long moves = 0;
  double score = 0.0;
  long long reached[16] = {};  // games whose largest tile reached 2^k
  long long restarted = 0;     // games begun from a restart board that ended

  void add(const tally& other);
};

// The spawn of the game: a 2, or one time in ten a 4, on an empty cell chosen uniformly.
packed_board spawn(packed_board b, random_bits& rng);

class player {
 public:
  // Worker id of a run; its games are numbered from first_game, each seeded by the seed, the id
  // and its number.
  player(table& net, const play_settings& s, int id, long long first_game);

  // Plays on for this many moves, learning from each; a game goes on across calls.
  void play(long long moves);

  // What has been counted since the last take.
  tally take();

 private:
  struct move_choice {
    packed_board after;
    std::uint32_t gain;
    std::uint32_t at[table::most_features];
  };

  void begin_game();
  void end_game();
  // Pools the board for each mark it is the first of this game's boards to reach.
  void pool_marks_reached();

  table* net_;
  play_settings s_;
  int id_;
  long long game_;
  random_bits spawns_;
  random_bits chooser_;
  packed_board board_ = 0;
  bool from_start_ = true;
  bool has_last_ = false;
  std::uint32_t last_[table::most_features] = {};
  long long moves_ = 0;
  double score_ = 0.0;
  struct pool {
    std::vector<packed_board> boards;
    std::size_t pooled = 0;
  };
  std::vector<pool> pools_;      // for each restart tile
  std::uint64_t unreached_ = 0;  // bit k while this game has not reached mark k
  tally counted_;
};

}  // namespace quon::learn

#endif  // QUON_LEARN_SELF_PLAY_H
