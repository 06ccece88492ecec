/*
 * Keeps one game as the current position, a stack of earlier positions for undo and a list of the
 * actions carried out. start or resume fills these and sets where the record begins; act then asks
 * available, changes current_ in place and either puts things back and refuses, or stores the step
 * and the action. Every successful change ends in after_change, which brings over_ and best_ up to
 * date with the new board.
 */
#include "game/session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/board_rules.h"
#include "game/trace.h"

namespace quon::game {
namespace {

// Rows and columns count from 1. act tests this before it calls cell_of, whose index would
// otherwise miss the board.
bool on_board(int row, int column) { return row >= 1 && row <= 4 && column >= 1 && column <= 4; }

// Row 2, column 3 gives 4 * 1 + 3 - 1 = 6.
std::size_t cell_of(int row, int column) {
  return static_cast<std::size_t>(4 * (row - 1) + column - 1);
}

// act also takes its blank result from here, with refusal::none, so that an action that is no move
// reports -1, no source, for its cells.
action_result refused(refusal why, bool over) {
  action_result result;
  result.why = why;
  result.over = over;
  result.trace.source.fill(-1);
  return result;
}

}  // namespace

// The seed fills the upper 32 bits and the spawn number the lower, so each pair starts from its
// own 64-bit value; the unsigned arithmetic may wrap.
std::uint32_t spawn_seed(std::uint32_t seed, std::uint32_t spawns) {
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | spawns) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

session::session(board_kind kind, spawn_source source, std::uint32_t seed)
    : kind_(kind), source_(source), seed_(seed) {
  current_.kind = kind;
  start_.kind = kind;
}

void session::spawn(int draws) {
  // Seeding afresh makes a spawn depend on the seed and its number alone, so a resumed game needs
  // only the count to go on alike.
  if (source_ == spawn_source::per_spawn) {
    std::srand(spawn_seed(seed_, spawns_));
  }
  // Counts calls, not draws: start leaves 1 on the square board and 2 on the hexagon.
  ++spawns_;
  std::span<int> board = std::span<int>(current_.cells).first(cells().size());
  for (int k = 0; k < draws; ++k) {
    detail::spawn_once(kind_, board);
  }
}

void session::start() {
  const geometry& shape = geometry_of(kind_);
  current_ = position{kind_, {}, 0, shape.bombs_per_game, shape.magic_per_game};
  spawns_ = 0;
  if (kind_ == board_kind::square) {
    // Both first tiles come from one seeding, as the page's games always have: the second draw's
    // reset takes the first one's cell off the list.
    spawn(2);
  } else {
    spawn();
    spawn();
  }
  undo_.clear();
  actions_.clear();
  new_game_ = true;
  spawns_at_start_ = 0;
  start_ = current_;
  after_change();
}

bool session::resume(const position& stored, std::uint32_t spawns_so_far) {
  if (stored.kind != kind_ || !acceptable(stored)) {
    return false;
  }
  current_ = stored;
  spawns_ = spawns_so_far;
  undo_.clear();
  actions_.clear();
  new_game_ = false;
  spawns_at_start_ = spawns_so_far;
  start_ = stored;
  after_change();
  return true;
}

// best_ only rises, so undo lowers the score and leaves the best as it was.
void session::after_change() {
  over_ = detail::no_move_left(kind_, cells(), current_.score);
  best_ = std::max(best_, current_.score);
}

void session::set_best_floor(int floor) { best_ = std::max(best_, floor); }

int session::largest_tile() const {
  const std::span<const int> board = cells();
  return board.empty() ? 0 : *std::max_element(board.begin(), board.end());
}

std::vector<int> session::magic_values() const {
  std::vector<int> values;
  const int largest = largest_tile();
  // A largest tile of 16 gives 2, 4, 8, 16; an empty board gives no values.
  for (int value = 2; value <= largest && value <= largest_stored_tile; value *= 2) {
    values.push_back(value);
  }
  return values;
}

refusal session::available(action_kind kind) const {
  switch (kind) {
    case action_kind::undo:
      // over_ is not asked here, so a finished game can still be taken back.
      return undo_.empty() ? refusal::nothing_to_undo : refusal::none;
    case action_kind::move:
      return over_ ? refusal::game_over : refusal::none;
    case action_kind::bomb:
      if (shape().bombs_per_game == 0) {
        return refusal::not_on_this_board;
      }
      if (over_) {
        return refusal::game_over;
      }
      return current_.bombs_left <= 0 ? refusal::no_bombs_left : refusal::none;
    case action_kind::magic:
      break;
  }
  if (shape().magic_per_game == 0) {
    return refusal::not_on_this_board;
  }
  if (over_) {
    return refusal::game_over;
  }
  return current_.magic_left <= 0 ? refusal::no_magic_left : refusal::none;
}

action_result session::act(const action& done) {
  if (const refusal why = available(done.kind); why != refusal::none) {
    return refused(why, over_);
  }
  const position before = current_;
  std::span<int> board = std::span<int>(current_.cells).first(cells().size());
  action_result result = refused(refusal::none, over_);
  switch (done.kind) {
    case action_kind::move: {
      if (done.direction < 0 || done.direction >= shape().direction_count()) {
        return refused(refusal::not_on_this_board, over_);
      }
      detail::apply_move(kind_, board, done.direction, current_.score);
      if (std::equal(board.begin(), board.end(), before.board().begin())) {
        // The score goes back with the board, since apply_move was handed both.
        current_ = before;
        return refused(refusal::unchanged, over_);
      }
      // Copied before the spawn: the trace must not see the new tile, and a cell empty here but
      // filled afterwards is a spawned one.
      position moved = current_;
      detail::trace_move(shape(), done.direction, before.board(), moved.board(), result.trace);
      spawn();
      for (std::size_t k = 0; k < board.size(); ++k) {
        result.trace.spawned[k] = moved.cells[k] == 0 && board[k] != 0;
      }
      result.gain = current_.score - before.score;
      break;
    }
    case action_kind::undo:
      // The whole position returns, power-ups included, but spawns_ does not go back, so the next
      // per_spawn move draws under a new number.
      current_ = undo_.back();
      undo_.pop_back();
      break;
    case action_kind::bomb:
      if (!on_board(done.row, done.column)) {
        return refused(refusal::off_the_board, over_);
      }
      if (board[cell_of(done.row, done.column)] == 0) {
        return refused(refusal::cell_empty, over_);
      }
      detail::bomb(board, done.row, done.column, current_.bombs_left);
      break;
    case action_kind::magic:
      if (!on_board(done.row, done.column)) {
        return refused(refusal::off_the_board, over_);
      }
      if (board[cell_of(done.row, done.column)] != 0) {
        return refused(refusal::cell_taken, over_);
      }
      if (const std::vector<int> allowed = magic_values();
          std::find(allowed.begin(), allowed.end(), done.value) == allowed.end()) {
        return refused(refusal::value_not_allowed, over_);
      }
      detail::magic(board, done.value, done.row, done.column);
      // detail::bomb is handed its count; detail::magic is not, so the count drops here.
      --current_.magic_left;
      break;
  }
  // Storing a step for undo itself would make a second undo bring the first one's board back.
  if (done.kind != action_kind::undo) {
    undo_.push_back(before);
  }
  actions_.push_back(done);
  after_change();
  result.changed = true;
  result.over = over_;
  return result;
}

record session::to_record() const {
  return record{kind_,  source_,  seed_,    new_game_, spawns_at_start_,
                start_, actions_, current_, over_};
}

}  // namespace quon::game
