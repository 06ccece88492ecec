/*
 * Plays one worker's games on packed boards and turns its moves into updates of the shared table.
 * play() is the loop: it values the possible moves, corrects the last afterstate by the best of
 * them, then moves and spawns. A board without a move goes to end_game(), which makes the closing
 * update, counts the game and calls begin_game(). Boards pooled along the way start some of the
 * later games.
 */
#include "learn/self_play.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/tables.h"

namespace quon::learn {
namespace {

namespace detail = engine::detail;

int largest(packed_board b) {
  int top = 0;
  for (; b != 0; b >>= 4U) {
    top = std::max(top, static_cast<int>(b & 0xFU));
  }
  return top;
}

constexpr std::size_t pool_size = 1024;

// Bit e set for each tile 2^e on b (and bit 0 for an empty cell).
std::uint32_t tiles_of(packed_board b) {
  std::uint32_t tiles = 0;
  for (int cell = 0; cell < 16; ++cell, b >>= 4U) {
    tiles |= 1U << (b & 0xFU);
  }
  return tiles;
}

// With 16384 beside 8192 as the mark (bits 14 and 13), top is bit 14: the board needs some tile of
// 16384 or more and 8192 itself, so 32768 beside 4096 fails.
bool reaches(std::uint32_t tiles, std::uint32_t mark) {
  const std::uint32_t top = std::bit_floor(mark);
  return (tiles & ~(top - 1)) >= top && (tiles & (mark - top)) == mark - top;
}

}  // namespace

void tally::add(const tally& other) {
  games += other.games;
  moves += other.moves;
  score += other.score;
  for (int k = 0; k < 16; ++k) {
    reached[k] += other.reached[k];
  }
  restarted += other.restarted;
}

packed_board spawn(packed_board b, random_bits& rng) {
  packed_board empty = detail::empty_cells(b);
  const int count = std::popcount(empty);
  if (count == 0) {
    return b;
  }
  const packed_board tile = rng.below(10) == 0 ? 2 : 1;
  // empty holds one bit per empty cell; clearing its lowest bit k times leaves the chosen cell's
  // bit lowest, and that bit's position is the shift for the tile.
  for (unsigned k = rng.below(static_cast<unsigned>(count)); k > 0; --k) {
    empty &= empty - 1;
  }
  return b | (tile << static_cast<unsigned>(std::countr_zero(empty)));
}

player::player(table& net, const play_settings& s, int id, long long first_game)
    : net_(&net),
      s_(s),
      id_(id),
      game_(first_game),
      chooser_(s.seed * 31 + static_cast<std::uint64_t>(id) + 7),
      pools_(s.restart_marks.size(), pool{std::vector<packed_board>(pool_size, 0), 0}) {
  begin_game();
}

void player::begin_game() {
  spawns_ = random_bits(s_.seed * 0x100000001B3ULL + static_cast<std::uint64_t>(id_) * 1000003ULL +
                        static_cast<std::uint64_t>(game_) * 0x9E3779B97F4A7C15ULL);
  ++game_;
  has_last_ = false;
  moves_ = 0;
  score_ = 0.0;
  const pool* filled[16] = {};
  unsigned count = 0;
  for (const pool& p : pools_) {
    if (p.pooled > 0 && count < 16) {
      filled[count++] = &p;
    }
  }
  if (count > 0 && chooser_.below(100) < static_cast<unsigned>(s_.restart_share)) {
    const pool& p = *filled[chooser_.below(count)];
    // pooled counts every board ever stored, so until the ring is full the draw keeps to the slots
    // written.
    board_ = p.boards[chooser_.below(static_cast<unsigned>(std::min(p.pooled, pool_size)))];
    from_start_ = false;
  } else {
    board_ = spawn(spawn(0, spawns_), spawns_);
    from_start_ = true;
  }
  const std::uint32_t tiles = tiles_of(board_);
  // Marks the starting board already meets are left out, so a restart board is not pooled again
  // for the mark it came from.
  unreached_ = 0;
  for (std::size_t k = 0; k < pools_.size(); ++k) {
    unreached_ |= reaches(tiles, s_.restart_marks[k]) ? 0 : std::uint64_t{1} << k;
  }
}

void player::pool_marks_reached() {
  const std::uint32_t tiles = tiles_of(board_);
  for (std::uint64_t left = unreached_; left != 0; left &= left - 1) {
    const auto k = static_cast<std::size_t>(std::countr_zero(left));
    if (reaches(tiles, s_.restart_marks[k])) {
      pool& p = pools_[k];
      p.boards[p.pooled % pool_size] = board_;
      ++p.pooled;
      unreached_ &= ~(std::uint64_t{1} << k);
    }
  }
}

void player::end_game() {
  if (has_last_) {
    net_->learn(last_, -net_->value(last_), s_.rate);  // nothing more to come
  }
  if (from_start_) {
    ++counted_.games;
    counted_.moves += moves_;
    counted_.score += score_;
    // Counts every exponent up to the largest, so a game ending at 2048 adds to reached[0] through
    // reached[11].
    for (int k = largest(board_); k >= 0; --k) {
      ++counted_.reached[k];
    }
  } else {
    ++counted_.restarted;
  }
  begin_game();
}

void player::play(long long moves) {
  const detail::line_tables& t = detail::the_tables();
  const std::uint16_t* const rows[4] = {t.left, t.right, t.left, t.right};
  const std::uint32_t* const gains[4] = {t.gain_left, t.gain_right, t.gain_left, t.gain_right};
  move_choice choices[4];
  // played grows only when a move is made, so ending a game uses up none of the moves asked for.
  for (long long played = 0; played < moves;) {
    // Up and down are valued on the transpose's rows: a board and its transpose share features.
    const packed_board columns = detail::transpose(board_);
    int count = 0;
    for (int k = 0; k < 4; ++k) {
      const packed_board from = k < 2 ? board_ : columns;
      const std::uint32_t gain = detail::row_gains(from, gains[k]);
      const packed_board after = detail::slide_rows(from, rows[k]);
      // The packed board cannot hold 65536: a game stops short of that merge.
      if (gain >= engine::beyond_range_mark || after == from) {
        continue;
      }
      move_choice& c = choices[count++];
      c.after = after;
      c.gain = gain;
      net_->features_of(after, c.at);
      net_->prefetch(c.at);
    }
    if (count == 0) {
      end_game();
      continue;
    }
    int best = 0;
    float best_value = 0.0F;
    for (int k = 0; k < count; ++k) {
      const float v = static_cast<float>(choices[k].gain) + net_->value(choices[k].at);
      if (k == 0 || v > best_value) {
        best = k;
        best_value = v;
      }
    }
    // Must come before last_ is overwritten below. If last_ is valued 100 and the best move gains
    // 8 onto a board valued 96, the error is 4.
    if (has_last_) {
      net_->learn(last_, best_value - net_->value(last_), s_.rate);
    }
    const move_choice& c = choices[best];
    std::memcpy(last_, c.at, sizeof(std::uint32_t) * static_cast<std::size_t>(net_->features()));
    has_last_ = true;
    score_ += c.gain;
    ++moves_;
    ++played;
    // After an up or down move c.after is in transposed form, and the game goes on in that
    // orientation.
    board_ = spawn(c.after, spawns_);
    if (unreached_ != 0) {
      pool_marks_reached();
    }
  }
}

// A game still under way is not in counted_ yet: its moves and score come with a take after it
// ends.
tally player::take() {
  tally t = counted_;
  counted_ = tally{};
  return t;
}

}  // namespace quon::learn
