/*
 * Runs one game as a current position plus the history needed to take it back and to record it.
 * start() or resume() lays the position down and clears the history. act() then checks the action
 * with available(), lets the board's own functions change the cells, stacks the earlier position
 * for undo, logs the action and ends in after_change(), which refreshes the game-over flag and the
 * running maxima. spawn() numbers the spawns, and to_record() copies out the state the other
 * methods keep.
 */
#include "game/session.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "game/trace.h"

namespace quon::game {
namespace {

action_result refused(refusal why, bool over) {
  action_result result;
  result.why = why;
  result.over = over;
  // Undo, bomb and magic keep -1 in every cell of their result too, since only a move fills the
  // trace.
  result.trace.source.fill(-1);
  return result;
}

}  // namespace

std::uint32_t spawn_seed(std::uint32_t seed, std::uint32_t spawns) {
  // Seed and spawn number fill separate halves of the 64 bits, so no two pairs start the mixing
  // from the same value.
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | spawns) + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return static_cast<std::uint32_t>(z ^ (z >> 31));
}

session::session(const board& on, spawn_source source, std::uint32_t seed)
    : on_(&on), source_(source), seed_(seed), current_(empty_position(on)), start_(current_) {}

void session::spawn(int draws) {
  if (source_ == spawn_source::per_spawn) {
    std::srand(spawn_seed(seed_, spawns_));
  }
  // A spawn counts once however many tiles it draws: one first spawn of two draws leaves start()
  // with spawns_ at 1.
  ++spawns_;
  const std::span<int> board = current_.tiles();
  for (int k = 0; k < draws; ++k) {
    on_->spawn(board);
  }
}

void session::start() {
  if (source_ == spawn_source::continuous) {
    std::srand(seed_);
  }
  current_ = empty_position(*on_);
  spawns_ = 0;
  for (int k = 0; k < on_->first_spawns; ++k) {
    spawn(on_->first_draws);
  }
  undo_.clear();
  actions_.clear();
  new_game_ = true;
  spawns_at_start_ = 0;
  start_ = current_;
  own_best_ = 0;
  best_tile_ = 0;
  hints_ = 0;
  after_change();
}

bool session::resume(const position& stored, std::uint32_t spawns_so_far) {
  if (stored.on != on_ || !acceptable(stored)) {
    return false;
  }
  if (source_ == spawn_source::continuous) {
    std::srand(seed_);
  }
  current_ = stored;
  spawns_ = spawns_so_far;
  undo_.clear();
  actions_.clear();
  new_game_ = false;
  spawns_at_start_ = spawns_so_far;
  start_ = stored;
  // Zeroed so that after_change() takes both maxima from the stored position; a goal tile already
  // there then counts as reached before the first action.
  own_best_ = 0;
  best_tile_ = 0;
  hints_ = 0;
  after_change();
  return true;
}

void session::after_change() {
  over_ = on_->no_move_left(cells(), current_.score);
  // Maxima, so an undo that brings back a lower score or smaller tiles leaves them standing.
  own_best_ = std::max(own_best_, current_.score);
  best_tile_ = std::max(best_tile_, largest_tile());
}

void session::set_best_floor(int floor) { best_floor_ = std::max(best_floor_, floor); }

int session::undos() const {
  return static_cast<int>(std::count_if(actions_.begin(), actions_.end(), [](const action& done) {
    return done.kind == action_kind::undo;
  }));
}

std::vector<int> session::magic_values() const {
  std::vector<int> values;
  const int largest = largest_tile();
  // With a largest tile of 8 this gives 2, 4, 8; the second bound ends the doubling long before
  // int could overflow.
  for (int value = 2; value <= largest && value <= largest_stored_tile; value *= 2) {
    values.push_back(value);
  }
  return values;
}

refusal session::available(action_kind kind) const {
  switch (kind) {
    case action_kind::undo:
      // Undo alone does not ask over_, so a finished game can be taken back and played on.
      return undo_.empty() ? refusal::nothing_to_undo : refusal::none;
    case action_kind::move:
      return over_ ? refusal::game_over : refusal::none;
    case action_kind::bomb:
      if (on_->bomb == nullptr) {
        return refusal::not_on_this_board;
      }
      if (over_) {
        return refusal::game_over;
      }
      return current_.bombs_left <= 0 ? refusal::no_bombs_left : refusal::none;
    case action_kind::magic:
      break;
  }
  if (on_->magic == nullptr) {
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
  const bool had_goal = goal_reached();
  const std::span<int> board = current_.tiles();
  action_result result = refused(refusal::none, over_);
  // A power-up's cell: rows and columns from 1, as the player counts them.
  const int cell = shape().cell_at(done.row - 1, done.column - 1);
  switch (done.kind) {
    case action_kind::move: {
      // Checked before the board sees it, because a board's move may index a table by direction
      // unchecked.
      if (done.direction < 0 || done.direction >= shape().direction_count()) {
        return refused(refusal::not_on_this_board, over_);
      }
      on_->move(board, done.direction, current_.score);
      if (std::equal(board.begin(), board.end(), before.tiles().begin())) {
        current_ = before;
        return refused(refusal::unchanged, over_);
      }
      // Copied between the move and its spawn: a cell empty here and filled afterwards is the
      // spawned tile.
      position moved = current_;
      detail::trace_move(shape(), done.direction, before.tiles(), moved.tiles(), result.trace);
      spawn();
      for (std::size_t k = 0; k < board.size(); ++k) {
        result.trace.spawned[k] = moved.cells[k] == 0 && board[k] != 0;
      }
      result.gain = current_.score - before.score;
      break;
    }
    case action_kind::undo:
      // The whole position returns, score and power-ups included, but spawns_ does not go back:
      // with per_spawn the next move draws under a new number.
      current_ = undo_.back();
      undo_.pop_back();
      break;
    case action_kind::bomb:
      if (cell < 0) {
        return refused(refusal::off_the_board, over_);
      }
      if (board[static_cast<std::size_t>(cell)] == 0) {
        return refused(refusal::cell_empty, over_);
      }
      on_->bomb(board, done.row, done.column);
      --current_.bombs_left;
      break;
    case action_kind::magic:
      if (cell < 0) {
        return refused(refusal::off_the_board, over_);
      }
      if (board[static_cast<std::size_t>(cell)] != 0) {
        return refused(refusal::cell_taken, over_);
      }
      if (const std::vector<int> allowed = magic_values();
          std::find(allowed.begin(), allowed.end(), done.value) == allowed.end()) {
        return refused(refusal::value_not_allowed, over_);
      }
      on_->magic(board, done.value, done.row, done.column);
      --current_.magic_left;
      break;
  }
  if (done.kind != action_kind::undo) {
    // An undo is not stacked, so repeated undos walk further back instead of toggling; it is still
    // logged below, as part of how the game reached its end.
    undo_.push_back(before);
  }
  actions_.push_back(done);
  after_change();
  // Only a move can make a tile larger than any before; undone and made again, it is no news.
  result.goal = !had_goal && goal_reached();
  result.changed = true;
  result.over = over_;
  return result;
}

record session::to_record() const {
  record made;
  made.on = on_;
  made.source = source_;
  made.seed = seed_;
  made.new_game = new_game_;
  made.spawns_at_start = spawns_at_start_;
  made.start = start_;
  made.actions = actions_;
  made.end = current_;
  made.finished = over_;
  made.facts = {hints_, own_best_, best_tile_, day_, 0};
  return made;
}

}  // namespace quon::game
