/*
 * Turns a board's figures and its game summaries into flat lists of ints and back. The writers
 * check nothing, while the readers take the ints in the same order through one cursor and give no
 * value unless every check holds. Layout and ranges are therefore shared by each pair: a field
 * added, moved or widened in a writer needs the same change in its reader, or kept figures are
 * refused.
 */
#include "web/kept_statistics.h"

#include <cstdint>

namespace quon::web {
namespace {

constexpr int version = 1;
constexpr int half_bits = 30;
constexpr long long half_mask = (1LL << half_bits) - 1;
// Far past any player's games, and small enough that no figure added to overflows.
constexpr int most_games = 1 << 30;
// The days whose game was played: one a day for 250 years.
constexpr std::size_t most_days = 100000;

int as_int(std::uint32_t bits) { return static_cast<int>(bits); }
std::uint32_t as_bits(int value) { return static_cast<std::uint32_t>(value); }

// High half first. 2^30 + 5 becomes 1, 5. Only values from 0 to 2^60 - 1 come back through
// take_long, since each half must lie within 30 bits.
void put_long(std::vector<int>& out, long long value) {
  out.push_back(static_cast<int>(value >> half_bits));
  out.push_back(static_cast<int>(value & half_mask));
}

// Reads ints in order; any read past the end, or a value out of its range, spoils the reading.
class reader {
 public:
  explicit reader(std::span<const int> ints) : ints_(ints) {}

  // A refused int is not stepped over, and low is returned so that the caller still holds a value
  // in range. Nothing sets sound_ back to true, so callers may read many fields and ask once at
  // the end.
  int take(int low, int high) {
    if (at_ >= ints_.size() || ints_[at_] < low || ints_[at_] > high) {
      sound_ = false;
      return low;
    }
    return ints_[at_++];
  }
  long long take_long() {
    // Read in a statement of its own, because the operands of | have no fixed order of evaluation
    // and the halves could be swapped.
    const long long high = take(0, half_mask);
    return high << half_bits | take(0, half_mask);
  }
  std::span<const int> take_span(std::size_t count) {
    // at_ never passes the size, so this subtraction cannot wrap, as at_ + count could.
    if (ints_.size() - at_ < count) {
      sound_ = false;
      return {};
    }
    const std::span<const int> taken = ints_.subspan(at_, count);
    at_ += count;
    return taken;
  }
  bool sound() const { return sound_; }
  bool at_end() const { return at_ == ints_.size(); }

 private:
  std::span<const int> ints_;
  std::size_t at_ = 0;
  bool sound_ = true;
};

constexpr int most = 0x7FFFFFFF;

bool take_list(reader& in, std::vector<game::game_summary>& list) {
  const int count = in.take(0, static_cast<int>(game::statistics::listed));
  for (int k = 0; k < count && in.sound(); ++k) {
    // A span cut short comes back empty, which summary_of_ints refuses by its length.
    const std::optional<game::game_summary> game = summary_of_ints(in.take_span(summary_ints));
    if (!game) {
      return false;
    }
    list.push_back(*game);
  }
  return in.sound();
}

void put_list(std::vector<int>& out, const std::vector<game::game_summary>& list) {
  out.push_back(static_cast<int>(list.size()));
  for (const game::game_summary& game : list) {
    const std::vector<int> ints = summary_to_ints(game);
    out.insert(out.end(), ints.begin(), ints.end());
  }
}

}  // namespace

std::vector<int> summary_to_ints(const game::game_summary& game) {
  return {game.score, game.best_reached, game.best_tile, game.won ? 1 : 0,  game.moves,
          game.undos, game.hints,        game.day,       as_int(game.seed), as_int(game.ended_at)};
}

std::optional<game::game_summary> summary_of_ints(std::span<const int> ints) {
  if (ints.size() != summary_ints) {
    return std::nullopt;
  }
  reader in(ints);
  game::game_summary game;
  game.score = in.take(0, most);
  game.best_reached = in.take(game.score, most);
  game.best_tile = in.take(0, most);
  game.won = in.take(0, 1) == 1;
  game.moves = in.take(0, most);
  game.undos = in.take(0, most);
  game.hints = in.take(-1, most);
  game.day = in.take(0, most);
  // The full int range, as seeds of 2^31 and more are kept as negative ints: 4294967295 is written
  // as -1 and read back unchanged. -most - 1 reaches -2^31 without overflowing.
  game.seed = as_bits(in.take(-most - 1, most));
  game.ended_at = as_bits(in.take(-most - 1, most));
  return in.sound() ? std::optional(game) : std::nullopt;
}

std::vector<int> statistics_to_ints(const game::statistics& figures) {
  std::vector<int> out = {
      version,          figures.finished, figures.won, figures.best_score, figures.best_reached,
      figures.best_tile};
  put_long(out, figures.total_score);
  put_long(out, figures.moves);
  out.insert(out.end(), {figures.current_run, figures.longest_run});
  // The count goes before the days so that the reader knows where the lists begin. With no days
  // and no games the whole is 15 ints.
  out.push_back(static_cast<int>(figures.days.size()));
  out.insert(out.end(), figures.days.begin(), figures.days.end());
  put_list(out, figures.best);
  put_list(out, figures.best_clean);
  return out;
}

std::optional<game::statistics> statistics_of_ints(std::span<const int> ints) {
  game::statistics figures;
  if (ints.empty()) {
    return figures;
  }
  reader in(ints);
  in.take(version, version);
  figures.finished = in.take(0, most_games - 1);
  // Each bound rests on a figure already read: won within finished, then the current run within
  // the longest and both within won.
  figures.won = in.take(0, figures.finished);
  figures.best_score = in.take(0, most);
  figures.best_reached = in.take(figures.best_score, most);
  figures.best_tile = in.take(0, most);
  figures.total_score = in.take_long();
  figures.moves = in.take_long();
  figures.current_run = in.take(0, figures.won);
  figures.longest_run = in.take(figures.current_run, figures.won);
  const int days = in.take(0, static_cast<int>(most_days));
  for (int k = 0; k < days && in.sound(); ++k) {
    figures.days.insert(in.take(1, most));
  }
  // A repeated day is inserted once, so the size falls short of the count and the ints are
  // refused. The order of these tests is the order of the reads: best, best_clean, then nothing
  // left over.
  if (!in.sound() || figures.days.size() != static_cast<std::size_t>(days) ||
      !take_list(in, figures.best) || !take_list(in, figures.best_clean) || !in.at_end()) {
    return std::nullopt;
  }
  return figures;
}

}  // namespace quon::web
