// The entries of the table of boards (boards.cpp lists them), each defined beside its rules.
// Internal to the core: a face finds a board through board.h.
#ifndef QUON_GAME_BOARD_ENTRIES_H
#define QUON_GAME_BOARD_ENTRIES_H

#include "game/board.h"

// The page keeps no files and writes no text: its build (Emscripten's) leaves the library's files
// and displays out of every entry, so that neither comes into the page.
#ifdef __EMSCRIPTEN__
#define QUON_FILES_AND_TEXT 0
#define QUON_TERMINAL_ONLY(part) nullptr
#else
#define QUON_FILES_AND_TEXT 1
#define QUON_TERMINAL_ONLY(part) (part)
#endif

namespace quon::game::entries {

extern const board square_3x3;
extern const board square_4x4;
extern const board square_5x5;
extern const board square_6x6;
extern const board square_7x7;
extern const board square_8x8;
extern const board quadrant;
extern const board hexagon;

}  // namespace quon::game::entries

#endif  // QUON_GAME_BOARD_ENTRIES_H
