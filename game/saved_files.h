// The terminal programs' saved-game files, read and written by the library's own calls
// (openfile/save, openh/saveh) in the working folder, with the acceptance rule of position.h.
// Not part of the page, which keeps no files.
#ifndef QUON_GAME_SAVED_FILES_H
#define QUON_GAME_SAVED_FILES_H

#include <optional>

#include "game/geometry.h"
#include "game/position.h"

namespace quon::game {

// The files each board's game is saved in.
inline constexpr const char* square_saved_game_file = "SAVED_GAME.txt";
inline constexpr const char* hex_saved_game_file = "SAVED GAMEH.txt";
constexpr const char* saved_game_file(board_kind kind) {
  return kind == board_kind::square ? square_saved_game_file : hex_saved_game_file;
}

// The saved game, when the file holds one the acceptance rule takes; the power-ups are the
// board's per-game numbers, since the file keeps none.
std::optional<position> read_saved_game(board_kind kind);
// Writes the board and score of current (the library's format keeps nothing else).
void write_saved_game(const position& current);
// Overwrites the file with the library's blanked layout, so that it is never offered again.
void blank_saved_game(board_kind kind);

}  // namespace quon::game

#endif  // QUON_GAME_SAVED_FILES_H
