#include "programs/hex/hex_game.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "game/board_rules.h"
#include "game/saved_files.h"
#include "programs/common/autoplay.h"
#include "programs/common/board_face.h"
#include "programs/common/engine_player.h"
#include "programs/common/finished_games.h"
#include "programs/common/one_player.h"
#include "programs/common/replay_face.h"
#include "programs/console/key_read.h"
#include "rules/tile_rules.h"

namespace quon {
namespace {

using one_player::outcome;

constexpr key_help keys[] = {
    {"a", "move left"},
    {"d", "move right"},
    {"w", "move up-left"},
    {"e", "move up-right"},
    {"z", "move down-left"},
    {"x", "move down-right"},
    {"u", "undo the last move"},
    {"v", "save the game in \"SAVED GAMEH.txt\""},
    {"?", "hint: the move the computer would play"},
    {"q", "quit at once; during autoplay x, q and Ctrl-D stop it"},
};

// Everything the game says, in one place: its own words and those of every one-player game.
namespace say {
using namespace one_player::say;
// Each move key stands where its direction points from the middle of a hexagon.
constexpr std::string_view keys =
    "Keys:   w   e\n"
    "      a       d    u undo, v save, q quit\n"
    "        z   x";
// On the drawn screen the key map stands under the board; Ctrl-L draws the screen anew.
constexpr std::string_view screen_keys =
    "Keys:   w   e\n"
    "      a       d    u undo, v save, ? hint, q quit\n"
    "        z   x      Ctrl-L redraw";
constexpr std::string_view title = "QUON  HEXAGON";
// Autoplay's key line: x is a move in the game, so during autoplay it stops the computer too.
constexpr std::string_view autoplay_at_terminal = "Autoplay: press x or q to stop.";
constexpr std::string_view replay_at_terminal = "Replay: press x or q to stop.";
}  // namespace say

// The rows print_hex leaves empty under the score line.
constexpr int empty_lines_under_board = 3;

// The hexagon as the one-player loop drives it: the game core's session under quon_hex's keys.
struct hex_state : one_player::board_face {
  static constexpr const char* saved_game_file = game::hex_saved_game_file;
  static constexpr std::string_view keys = say::keys;
  static constexpr std::string_view screen_keys = say::screen_keys;

  explicit hex_state(std::uint32_t seed) : board_face(game::board_kind::hex, seed) {}

  void draw_board() const {
    // The library's display takes the rows and the score as its own variables.
    game::detail::hex_board rows(game.cells());
    int score = game.score();
    tile_rules::print_hex(rows.r1, rows.r2, rows.r3, rows.r4, rows.r5, score);
    // At a terminal what follows is written over the empty lines under the score, so that the
    // board, the message and the key map fit a screen of 24 lines.
    if (console::output_is_terminal()) {
      console::cursor_up(empty_lines_under_board);
    }
  }
  // The score is on the board's last line; nothing else is counted.
  void draw_status() const {}
  one_player::screen_view view() const { return board_face::view(say::title); }
  outcome act_on(const console::key_press& key);
};

outcome hex_state::act_on(const console::key_press& key) {
  if (const int direction = game.shape().direction_of_key(key.code); direction >= 0) {
    return move(direction);
  }
  last_gain = 0;
  switch (key.code) {
    case 'u':
      return undo();
    case 'v':
      message = one_player::save_checked(*this);
      return outcome::play_on;
    case '?':
      return one_player::hint(*this);
    case 'q':
      return outcome::quit;
    default:
      message = say::invalid_input;
      return outcome::play_on;
  }
}

constexpr file_help files[] = {
    {hex_state::saved_game_file, "the saved game"},
    {one_player::finished_games_file, "the finished games, for --replay"},
};

}  // namespace

const program_description hex_program = {
    "quon_hex",
    "One player slides numbered tiles on a hexagon of 19 cells in six directions; equal tiles "
    "merge.",
    keys,
    true,
    false,
    files,
    true};

int play_hex(const command_line& options, const one_player::settings& settings) {
  hex_state state(options.seed.value_or(0));
  if (options.replay) {
    return one_player::replay(
        state, hex_program.name, static_cast<std::size_t>(*options.replay), options, settings,
        console::input_is_terminal() ? say::replay_at_terminal : say::replay, "xq");
  }
  if (options.autoplay) {
    const int status = one_player::autoplay(
        state, options, settings,
        console::input_is_terminal() ? say::autoplay_at_terminal : say::autoplay, "xq");
    if (options.keep && state.over()) {
      one_player::keep_game(hex_program.name, state.game, one_player::played_by::computer);
    }
    return status;
  }
  if (one_player::play(state, settings) == one_player::ending::game_over) {
    one_player::keep_game(hex_program.name, state.game, one_player::played_by::player);
  }
  return 0;
}

}  // namespace quon
