// The loops of a one-player run, whatever the board: a player's games, from the saved game's
// offer through game over and the next game to the player's quit; autoplay's game; a finished
// game watched again. Each shows the game on the run's screen and reads keys from the console.
#ifndef QUON_PROGRAMS_COMMON_PLAY_LOOP_H
#define QUON_PROGRAMS_COMMON_PLAY_LOOP_H

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string_view>

#include "game/replay.h"
#include "programs/common/finished_games.h"
#include "programs/common/game_face.h"
#include "programs/common/terminal_screen.h"

namespace quon::one_player {

struct settings {
  // How long "Game over" stands alone before the final score, in clock() ticks.
  unsigned game_over_pause = CLOCKS_PER_SEC / 2;
  // The pause between autoplay's or a replay's moves.
  std::chrono::milliseconds pause{0};
  // Where the finished games are kept, and by which program (for its messages).
  const char* program = "";
  // The next game's seed: from the clock, or the one after the last where the run's first came
  // from --seed.
  bool seeded = false;
  // The run's first game is the day's game of this day (0: none), whose saved game is not
  // offered.
  int day = 0;
};

// Plays the player's games: the saved game offered at start (unless the first game is the
// day's), each game to game over, and at game over undo, the score recorded, a new game or quit.
// A game that reaches game over is kept in the finished games once. Returns the exit status.
int play(game_face& face, terminal_screen& screen, const settings& chosen);

// The computer plays a new game to its end, or until the player stops it at a terminal; no
// saved game is offered or touched, no score recorded. The same seed and depth give the same
// game. With keep, a game played to its end is kept as the computer's. Returns the exit status.
int autoplay(game_face& face, terminal_screen& screen, const settings& chosen,
             std::optional<int> depth, bool keep);

// Plays the place-th best finished game of the face's board again (1 the best): every board the
// game showed, each with the action that led to it, then its end. Refused, with one line on
// standard error and exit status 1, when there is no such game or it does not play back to its
// recorded end. Returns the exit status.
int replay(game_face& face, terminal_screen& screen, const settings& chosen, std::size_t place);

// Whether key is the single byte code.
bool pressed(const console::key_press& key, int code);

// Waits out the pause between autoplay's or a replay's moves; true when the player asked to stop
// (a key of stop_keys, or the end of input, Ctrl-D, at a terminal). A resize, Ctrl-L or the
// program continued after a stop redraws the last screen at once, whatever is left of the pause.
// Reads no key when the keys do not come from a terminal.
bool stop_asked(std::chrono::milliseconds pause, std::string_view stop_keys,
                terminal_screen& screen);

}  // namespace quon::one_player

#endif  // QUON_PROGRAMS_COMMON_PLAY_LOOP_H
