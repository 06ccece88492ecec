// What the terminal's one-player games do alike over the game core: the saved game, the board's
// moves and undo with the answers a player reads, and the status lines every screen shows. A
// game (quon's square, quon_hex's hexagon) adds its own keys, words and drawing.
#ifndef QUON_PROGRAMS_COMMON_BOARD_FACE_H
#define QUON_PROGRAMS_COMMON_BOARD_FACE_H

#include <cstdint>
#include <string>
#include <vector>

#include "game/session.h"
#include "programs/common/one_player.h"

namespace quon::one_player {

struct board_face {
  using position = game::position;

  // A game of that board whose spawns come from std::rand as the run seeded it with seed.
  board_face(game::board_kind kind, std::uint32_t seed);

  game::session game;
  // The answer to the last action, shown with the next board and then cleared.
  std::string message;
  // What the last action gained; 0 when it merged nothing or was no move.
  int last_gain = 0;

  bool read_saved_game(position& stored) const;
  void write_saved_game() const;
  bool is_current(const position& stored) const;
  void resume(const position& stored);
  void blank_saved_game() const;
  void start_new() { game.start(); }
  bool over() const { return game.over(); }
  int score() const { return game.score(); }

  // Plays the move in direction (an index of the board's geometry): changed, or play_on with
  // "Invalid move!" when it changes nothing.
  outcome move(int direction);
  // Takes back the last change: "Undone." or "Nothing to undo.".
  outcome undo();

  // The screen's view: the title, the board and the status lines that open every game's block
  // (score, best, the last move's gain), then the game's own.
  screen_view view(std::string_view title, std::vector<std::string> more_status = {}) const;
};

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_BOARD_FACE_H
