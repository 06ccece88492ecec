// One player's game on one board, as values and calls: the board and the score, seeded spawns
// through the board's own spawn, actions (a move, undo, bomb, magic) that say what they did, undo
// back to the start, the best score, the power-ups, the goal, the help taken, and the game's
// record. The moves are the board's own; nothing here recomputes a rule, and nothing here reads
// a key or writes a byte.
#ifndef QUON_GAME_SESSION_H
#define QUON_GAME_SESSION_H

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "game/actions.h"
#include "game/board.h"
#include "game/position.h"
#include "game/record.h"

namespace quon::game {

// The per_spawn source's seed for std::srand before spawn number `spawns` of a game seeded with
// seed (a splitmix64 step, so consecutive spawns get unrelated seeds).
std::uint32_t spawn_seed(std::uint32_t seed, std::uint32_t spawns);

class session {
 public:
  // A game not yet started: call start() or resume() before anything else.
  session(const board& on, spawn_source source, std::uint32_t seed);

  // A new game: an empty board and its first spawns, the score 0, the board's power-ups, nothing
  // to undo. With the continuous source it seeds std::rand with std::srand(seed()) first.
  void start();

  // Goes on from a stored position, after spawns_so_far spawns of the per_spawn source (the
  // continuous source seeds std::rand with std::srand(seed()) here). Refused (false, the session
  // unchanged) unless the position is on this board and acceptable(stored) holds. Undo reaches
  // back to this position and no further; a goal tile already on the board is no new goal.
  bool resume(const position& stored, std::uint32_t spawns_so_far = 0);

  // Carries out a player's action: a move that changes the board spawns; undo, bomb and magic
  // never spawn. A refused action changes nothing at all. After any action that changed the
  // game, over is the board's game-over test on the new board.
  action_result act(const action& done);

  // Why act(kind) would be refused before any cell or value is known: not_on_this_board,
  // game_over, no_bombs_left or no_magic_left; none when it may be tried. For faces that ask
  // for a cell only when there is a power-up to spend.
  refusal available(action_kind kind) const;

  // The values magic may place now: the powers of two from 2 to the largest tile, ascending.
  std::vector<int> magic_values() const;

  const board& on() const { return *on_; }
  const geometry& shape() const { return on_->shape; }
  // One value per cell, in the geometry's order.
  std::span<const int> cells() const { return current_.tiles(); }
  const position& current() const { return current_; }
  int score() const { return current_.score; }
  int bombs_left() const { return current_.bombs_left; }
  int magic_left() const { return current_.magic_left; }
  // True when no move changes the board.
  bool over() const { return over_; }
  int largest_tile() const { return game::largest_tile(current_); }

  // The best score: the highest of the floor and every score this game has had, undone ones
  // too. Raised by the game's own actions; reading it changes nothing.
  int best() const { return std::max(best_floor_, own_best_); }
  // The best score known from elsewhere (the games kept on this board, the page's storage).
  void set_best_floor(int floor);
  // The best score of this game alone.
  int own_best() const { return own_best_; }

  // The largest tile the game has held, undone ones too.
  int best_tile() const { return best_tile_; }
  // Whether the board's goal tile has stood on the board in this game (resumed or not).
  bool goal_reached() const { return best_tile_ >= on_->goal_tile; }

  // The help taken: hints asked (note_hint, since a hint is no action) and undos carried out.
  void note_hint() { ++hints_; }
  int hints() const { return hints_; }
  int undos() const;

  // The day's game, as 10000 * year + 100 * month + day (UTC), or 0 for any other game.
  void set_day(int day) { day_ = day; }
  int day() const { return day_; }

  // Steps undo can take back now.
  std::size_t undo_steps() const { return undo_.size(); }

  spawn_source source() const { return source_; }
  std::uint32_t seed() const { return seed_; }
  // Spawns drawn so far (per_spawn: the number the next spawn's seed is made from).
  std::uint32_t spawns() const { return spawns_; }

  // The game's record so far: how it started and every action carried out since (refused ones
  // are not kept), ending at the current position.
  record to_record() const;

 private:
  // One spawn: std::rand seeded for it (per_spawn), then draws tiles of the board's spawn.
  void spawn(int draws = 1);
  void after_change();

  const board* on_;
  spawn_source source_;
  std::uint32_t seed_;
  std::uint32_t spawns_ = 0;
  position current_;
  bool over_ = false;
  int best_floor_ = 0;
  int own_best_ = 0;
  int best_tile_ = 0;
  int hints_ = 0;
  int day_ = 0;
  std::vector<position> undo_;
  // For the record.
  bool new_game_ = true;
  std::uint32_t spawns_at_start_ = 0;
  position start_;
  std::vector<action> actions_;
};

}  // namespace quon::game

#endif  // QUON_GAME_SESSION_H
