// One player's square board with its power-ups, as the one-player loop drives it: the game core's
// session under quon's keys, words and screen.
#ifndef QUON_PROGRAMS_SOLO_SOLO_STATE_H
#define QUON_PROGRAMS_SOLO_SOLO_STATE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/saved_files.h"
#include "programs/common/board_face.h"
#include "programs/common/one_player.h"
#include "programs/console/key_read.h"
#include "programs/solo/solo_words.h"

namespace quon::solo {

struct solo_state : one_player::board_face {
  static constexpr const char* saved_game_file = game::square_saved_game_file;
  static constexpr std::string_view keys = say::keys;
  static constexpr std::string_view screen_keys = say::screen_keys;

  explicit solo_state(std::uint32_t seed = 0) : board_face(game::board_kind::square, seed) {}

  int display_count = 0;
  bool ranks_at_end = true;  // whether game over says how the score ranks in the log

  void draw_board();
  void draw_status() const { std::cout << say::magic_left << game.magic_left() << '\n'; }
  one_player::screen_view view() const;
  std::vector<std::string> final_words();
  one_player::outcome act_on(const console::key_press& key);
};

// The square direction a key plays: an arrow straight to its direction, a letter by the board's
// key table; -1 for any other key.
int direction_of(const console::key_press& key);

// One line in the terminal's line mode; false at the end of input.
bool read_line(std::string_view prompt, std::string& line);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_SOLO_STATE_H
