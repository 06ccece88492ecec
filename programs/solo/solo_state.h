// One player's square board with its power-ups, as the one-player loop drives it: the saved
// game, the turn's screen, and the keys of a turn.
#ifndef QUON_PROGRAMS_SOLO_SOLO_STATE_H
#define QUON_PROGRAMS_SOLO_SOLO_STATE_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "programs/common/one_player.h"
#include "programs/common/square_game.h"
#include "programs/console/key_read.h"
#include "programs/solo/solo_words.h"
#include "rules/tile_rules.h"

namespace quon::solo {

inline constexpr int bombs_per_game = 5;
inline constexpr int magic_per_game = 1;

// What undo brings back.
struct solo_position {
  tile_rules::board board{};
  int score = 0;
  int bombs_left = 0;
  int magic_left = 0;
};

struct solo_state {
  static constexpr const char* saved_game_file = "SAVED_GAME.txt";
  static constexpr std::string_view keys = say::keys;
  static constexpr std::string_view screen_keys = say::screen_keys;
  using position = solo_position;

  square_game game;
  int bombs_left = bombs_per_game;
  int magic_left = magic_per_game;
  int display_count = 0;
  one_player::undo_stack<position> undo_steps;
  std::string message;
  // For the drawn screen: what the last move gained, and the best score to beat (the log's best,
  // raised by this run's scores).
  int last_gain = 0;
  std::optional<int> best;
  bool ranks_at_end = true;  // whether game over says how the score ranks in the log

  static bool read_saved_game(position& stored);
  void write_saved_game() { tile_rules::save(game.board, game.score); }
  bool is_current(position& stored) {
    return !tile_rules::check_array(stored.board, game.board) && stored.score == game.score;
  }
  void resume(position& stored) {
    tile_rules::copy_board(stored.board, game.board);
    game.score = stored.score;
  }
  void blank_saved_game() { tile_rules::delete_savedgame(game.board, game.score); }
  void start_new() { set_up_two_tiles(game); }
  bool over() { return tile_rules::game_over(game.board, game.score); }
  int score() const { return game.score; }
  void draw_board() {
    tile_rules::display_board(game.board, game.score, display_count, bombs_left);
    display_count = 1;
  }
  void draw_status() const { std::cout << say::magic_left << magic_left << '\n'; }
  one_player::screen_view view();
  std::vector<std::string> final_words();
  one_player::outcome act_on(const console::key_press& key);
};

// Keeps the position before a change, so that undo can bring it back.
void remember_position(solo_state& state, tile_rules::board& board, int score);

// One line in the terminal's line mode; false at the end of input.
bool read_line(std::string_view prompt, std::string& line);

}  // namespace quon::solo

#endif  // QUON_PROGRAMS_SOLO_SOLO_STATE_H
