// One player's game on one board, as values and calls: the board and the score, seeded spawns
// through the library's own spawn functions, actions (a move, undo, bomb, magic) that say what
// they did, undo back to the start, the best score, the power-ups, and the game's record. The
// moves are the library's own (slide then merge, the hexagon's hcol_*); nothing here recomputes a
// rule, and nothing here reads a key or writes a byte.
#ifndef QUON_GAME_SESSION_H
#define QUON_GAME_SESSION_H

#include <cstdint>
#include <span>
#include <vector>

#include "game/actions.h"
#include "game/geometry.h"
#include "game/position.h"
#include "game/record.h"

namespace quon::game {

// The per_spawn source's seed for std::srand before spawn number `spawns` of a game seeded with
// seed (a splitmix64 step, so consecutive spawns get unrelated seeds).
std::uint32_t spawn_seed(std::uint32_t seed, std::uint32_t spawns);

class session {
 public:
  // A game not yet started: call start() or resume() before anything else.
  session(board_kind kind, spawn_source source, std::uint32_t seed);

  // A new game: an empty board and its first spawns (two tiles on the square board; two spawns,
  // each one or two tiles, on the hexagon), the score 0, the board's power-ups, nothing to undo.
  // With the continuous source the caller has seeded std::rand (std::srand(seed()) for a game
  // that must replay from its record).
  void start();

  // Goes on from a stored position, after spawns_so_far spawns of the per_spawn source (ignored
  // by the continuous one). Refused (false, the session unchanged) unless acceptable(stored)
  // holds for this board. Undo reaches back to this position and no further.
  bool resume(const position& stored, std::uint32_t spawns_so_far = 0);

  // Carries out a player's action: a move that changes the board spawns; undo, bomb and magic
  // never spawn. A refused action changes nothing at all. After any action that changed the
  // game, over is the library's game-over test on the new board.
  action_result act(const action& done);

  // Why act(kind) would be refused before any cell or value is known: not_on_this_board,
  // game_over, no_bombs_left or no_magic_left; none when it may be tried. For faces that ask
  // for a cell only when there is a power-up to spend.
  refusal available(action_kind kind) const;

  // The values magic may place now: the powers of two from 2 to the largest tile, ascending.
  std::vector<int> magic_values() const;

  board_kind kind() const { return kind_; }
  const geometry& shape() const { return geometry_of(kind_); }
  // One value per cell, in the geometry's order.
  std::span<const int> cells() const { return current_.board(); }
  const position& current() const { return current_; }
  int score() const { return current_.score; }
  int bombs_left() const { return current_.bombs_left; }
  int magic_left() const { return current_.magic_left; }
  // True when no move changes the board.
  bool over() const { return over_; }
  int largest_tile() const;

  // The best score: the highest of the floor and every score this game has had. Raised by the
  // game's own actions; reading it changes nothing.
  int best() const { return best_; }
  // The best score known from elsewhere (a high-score log, the page's storage).
  void set_best_floor(int floor);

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
  // One spawn: std::rand seeded for it (per_spawn), then draws draws of the library's spawn.
  void spawn(int draws = 1);
  void after_change();

  board_kind kind_;
  spawn_source source_;
  std::uint32_t seed_;
  std::uint32_t spawns_ = 0;
  position current_;
  bool over_ = false;
  int best_ = 0;
  std::vector<position> undo_;
  // For the record.
  bool new_game_ = true;
  std::uint32_t spawns_at_start_ = 0;
  position start_;
  std::vector<action> actions_;
};

}  // namespace quon::game

#endif  // QUON_GAME_SESSION_H
