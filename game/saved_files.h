// The terminal's saved games, in the working folder: the library's own file where the board has
// one (SAVED_GAME.txt, "SAVED GAMEH.txt"), read and written by the library's calls, which other
// programs read too; and beside it the whole game, its record, so that a resumed game has the
// power-ups, the undo steps and the help it had. The library's file wins: the whole game is taken
// up only where it ends on the very board and score the library's file holds. Not part of the
// page, which keeps no files.
#ifndef QUON_GAME_SAVED_FILES_H
#define QUON_GAME_SAVED_FILES_H

#include <cstdint>
#include <optional>
#include <string>

#include "game/board.h"
#include "game/session.h"

namespace quon::game {

// The file that keeps a board's whole saved game: "SAVED_GAME_4x4.txt".
std::string whole_game_file(const board& on);
// The file a player knows the board's saved game by: the library's where it has one, else the
// whole game's.
std::string saved_game_file(const board& on);

struct saved_game {
  enum class found {
    nothing,  // no file, or the library's blanked "no game" form
    damaged,  // a file that holds no complete game
    game,     // a game to resume: `game`
  };
  found what = found::nothing;
  std::optional<session> game;
  // What of the whole game could not be taken up, in one line for the player; empty when all of
  // it was (or there is nothing to take up).
  std::string lost;
};

// Reads the board's saved game. A game taken from the library's file alone starts with the
// board's power-ups, nothing to undo and no help taken, its spawns from seed; a whole game goes
// on with its own record, and draws what it would have drawn.
saved_game read_saved_game(const board& on, std::uint32_t seed);

// Writes both files of the game, then reads them back: true only when they hold this very game.
bool write_saved_game(const session& game);

// Overwrites the library's file with its blanked "no game" layout and removes the whole game,
// so that a finished game is never offered again.
void blank_saved_game(const board& on);

}  // namespace quon::game

#endif  // QUON_GAME_SAVED_FILES_H
