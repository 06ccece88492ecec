/*
 * Puts one game session behind keys, messages and text views. A key press enters at act_on, which
 * tries it as a direction, then as the quit key, then in a table of actions whose entries are
 * offered only if the board or program has what they need. Each action works on the session,
 * leaves its answer in message and its gain in last_gain, and returns an outcome telling the
 * caller whether the board may now be at its end. The same table feeds the help list and the keys
 * lines, so what is shown and what is accepted stay in step.
 */
#include "programs/common/game_face.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <string_view>

#include "game/computer_player.h"
#include "game/saved_files.h"
#include "programs/common/high_score_table.h"
#include "programs/common/key_table.h"
#include "programs/common/words.h"
#include "rules/tile_rules.h"

namespace quon::one_player {
namespace {

// The keys of the actions that are not moves, in the order the keys lines name them, each with
// what the board or the program must have for it.
struct action_key {
  int key;
  std::string_view word;  // in the keys lines
  outcome (game_face::*act)();
  // Asked both when keys are listed and when one is pressed, so a key that is not offered is
  // neither named nor obeyed.
  bool (*offered)(const game_face&);
};

bool always(const game_face& /*face*/) { return true; }
bool has_bombs(const game_face& face) { return face.on().bomb != nullptr; }
bool has_magic(const game_face& face) { return face.on().magic != nullptr; }
bool has_log(const game_face& face) { return face.with_log; }

constexpr action_key action_keys[] = {
    {'u', "undo", &game_face::undo, always},
    {'b', "bomb", &game_face::bomb, has_bombs},
    {'m', "magic", &game_face::magic, has_magic},
    {'v', "save", &game_face::save, always},
    {'h', "record score", &game_face::record, has_log},
    {'?', "hint", &game_face::hint, always},
};

// Where the arrow keys point, by the name of the direction they play.
constexpr std::array<std::pair<console::arrow, std::string_view>, 4> arrows = {{
    {console::arrow::left, "left"},
    {console::arrow::right, "right"},
    {console::arrow::up, "up"},
    {console::arrow::down, "down"},
}};

// Whether every direction of the board has an arrow: then the keys are named in a line ("w a s
// d or arrows"), else drawn where their directions point.
bool arrows_play_every_direction(const game::geometry& shape) {
  // Directions match arrows by name alone, so a single direction named otherwise is enough to
  // switch the whole board to the drawn picture.
  return std::ranges::all_of(shape.directions, [](const game::direction_info& d) {
    return std::ranges::any_of(arrows, [&d](const auto& arrow) { return arrow.second == d.name; });
  });
}

// The direction keys of a board of straight moves, as a player reads them: clockwise from up.
std::string straight_keys(const game::geometry& shape) {
  std::string keys;
  for (const std::string_view name : {"up", "left", "down", "right"}) {
    // A name the board lacks gives a negative index and is left out. Keys w, a, s and d for the
    // four names give "w a s d or arrows".
    if (const int d = shape.direction_named(name); d >= 0) {
      keys += keys.empty() ? "" : " ";
      keys += shape.directions[static_cast<std::size_t>(d)].key;
    }
  }
  return keys + " or arrows";
}

// The direction keys drawn where each direction points from the middle, on three lines under
// "Keys:", the longest line's end first.
std::array<std::string, 3> key_picture(const game::geometry& shape) {
  std::array<std::string, 3> lines = {"Keys:", "", ""};
  constexpr int middle = 10;
  for (const game::direction_info& d : shape.directions) {
    // A step of dx -1, dy 0 lands on row 1, column 8; dx 1, dy -1 lands on row 0, column 12. The
    // clamp keeps larger vertical steps within the three rows. On row 0 the word "Keys:" fills
    // columns 0 to 4, so a dx of -2, column 6, is still clear of it.
    const int row = 1 + std::clamp(d.dy, -1, 1);
    const int at = middle + 2 * d.dx;
    std::string& line = lines[static_cast<std::size_t>(row)];
    const auto column = static_cast<std::size_t>(at);
    // Lines only grow, padded with blanks. The directions come in the board's order, so resizing
    // without this test could cut off a key already drawn further right.
    if (line.size() <= column) {
      line.resize(column + 1, ' ');
    }
    line[column] = d.key;
  }
  return lines;
}

// What each action key does, as --help says it.
std::string action_help(const game_face& face, int key) {
  const game::board& on = face.on();
  switch (key) {
    case 'u':
      return on.bomb != nullptr ? "undo the last move, bomb or magic" : "undo the last move";
    case 'b':
      return "bomb: clear the tile on a row and column you type";
    case 'm':
      return "magic: put a tile you choose on an empty cell";
    case 'v':
      return "save the game in \"" + game::saved_game_file(on) + '"';
    case 'h':
      // A null score_log cannot reach this: the constructor clears with_log for such a board, and
      // the table then does not offer the key.
      return "record your score in \"" + std::string(on.score_log) + '"';
    // Only the hint is meant to arrive here. A key added to the table without its own case would
    // be given the hint's text.
    default:
      break;
  }
  return "hint: the move the computer would play";
}

std::string move_name(const game::geometry& shape, int direction) {
  const game::direction_info& named = shape.directions[static_cast<std::size_t>(direction)];
  return say::move_of(named.name, named.key);
}

// Made at the first hint or autoplay, once: its tables are large, and most games never ask.
game::computer_player& the_player() {
  static game::computer_player player;
  return player;
}

// Only a found move goes through as, which turns its name into the caller's sentence, a hint or a
// move played. The other results have fixed messages, and no_move leaves the switch for the last
// line.
std::string explain(const game::geometry& shape, const game::choice& made,
                    std::string (*as)(std::string_view move)) {
  switch (made.result) {
    case game::choice::outcome::move:
      return as(move_name(shape, made.direction));
    case game::choice::outcome::no_move:
      break;
    case game::choice::outcome::unreadable:
      return say::unreadable(made.row, made.column, made.largest_readable);
  }
  return std::string(say::no_move);
}

}  // namespace

std::vector<key_help> key_help_of(const game::board& on, bool with_log) {
  // A throwaway face, never started, so that the offered tests and quit_key answer here exactly as
  // they do in play; its seed of 0 does not matter.
  const game_face face(on, 0, with_log);
  std::vector<key_help> help;
  const game::geometry& shape = on.shape;
  const bool arrows_too = arrows_play_every_direction(shape);
  const auto add_move = [&](const game::direction_info& d) {
    help.push_back({std::string(1, d.key),
                    "move " + std::string(d.name) +
                        (arrows_too ? " (the " + std::string(d.name) + " arrow too)" : "")});
  };
  if (arrows_too) {
    for (const std::string_view name : {"up", "left", "down", "right"}) {
      add_move(shape.directions[static_cast<std::size_t>(shape.direction_named(name))]);
    }
  } else {
    for (const game::direction_info& d : shape.directions) {
      add_move(d);
    }
  }
  for (const action_key& k : action_keys) {
    if (k.offered(face)) {
      help.push_back({std::string(1, static_cast<char>(k.key)), action_help(face, k.key)});
    }
  }
  help.push_back({std::string(1, face.quit_key()),
                  face.quit_key() == 'x'
                      ? "quit at once"
                      : "quit at once; during autoplay x, q and Ctrl-D stop it"});
  return help;
}

game_face::game_face(const game::board& on, std::uint32_t seed, bool log)
    : game(on, game::spawn_source::continuous, seed), with_log(log && on.score_log != nullptr) {}

char game_face::quit_key() const { return game.shape().direction_of_key('x') < 0 ? 'x' : 'q'; }

int game_face::direction_of(const console::key_press& key) const {
  for (const auto& [arrow, name] : arrows) {
    if (key.direction == arrow && arrow != console::arrow::none) {
      // An arrow whose name the board lacks returns the negative answer at once; key.code is read
      // only for presses that are no arrow.
      return game.shape().direction_named(name);
    }
  }
  return key.direction == console::arrow::none ? game.shape().direction_of_key(key.code) : -1;
}

// The actions the face offers and its quit key, in a line: "u undo, v save, ? hint, q quit".
std::string action_words(const game_face& face) {
  std::string actions;
  for (const action_key& k : action_keys) {
    if (k.offered(face)) {
      actions += static_cast<char>(k.key);
      actions += ' ';
      actions += k.word;
      actions += ", ";
    }
  }
  // Each action ends in a comma and a blank, so the quit key can follow directly, even when no
  // action is offered.
  return actions + face.quit_key() + " quit";
}

std::string game_face::keys() const {
  const game::geometry& shape = game.shape();
  if (arrows_play_every_direction(shape)) {
    return "Keys: " + straight_keys(shape) + " move, " + action_words(*this);
  }
  const std::array<std::string, 3> picture = key_picture(shape);
  // The actions go on the middle row, after whatever length the picture has there.
  return picture[0] + '\n' + picture[1] + "    " + action_words(*this) + '\n' + picture[2];
}

std::string game_face::screen_keys() const {
  const game::geometry& shape = game.shape();
  if (!arrows_play_every_direction(shape)) {
    const std::array<std::string, 3> picture = key_picture(shape);
    return picture[0] + '\n' + picture[1] + "    " + action_words(*this) + '\n' + picture[2] +
           "      Ctrl-L redraw";
  }
  // Named once each, "key  what", six blanks apart, the hint before the keys that keep things.
  std::vector<std::string> entries = {straight_keys(shape) + "  move"};
  for (const char key : {'u', 'b', 'm', '?', 'v', 'h'}) {
    // Used below without a null test, so each key in this list must have an entry in action_keys.
    // The list sets only the order on the screen.
    const action_key* k = find_key(action_keys, key);
    if (k->offered(*this)) {
      entries.push_back(std::string(1, static_cast<char>(k->key)) + "  " + std::string(k->word));
    }
  }
  entries.push_back(std::string(1, quit_key()) + "  quit");
  entries.emplace_back("Ctrl-L  redraw");
  constexpr std::size_t columns = 80;
  std::string out;
  std::size_t line = 0;
  for (const std::string& entry : entries) {
    // Entries are never split. With w a s d and all actions offered, the first is 23 columns, and
    // undo, bomb, magic and hint bring the line to 76; save would need 76 + 6 + 7 = 89, so it
    // starts the next line.
    if (line > 0 && line + 6 + entry.size() > columns) {
      out += '\n';
      line = 0;
    }
    if (line > 0) {
      out += "      ";
      line += 6;
    }
    out += entry;
    line += entry.size();
  }
  return out;
}

void game_face::start_new(std::uint32_t seed) {
  // Read before the session is replaced, since the best score lives in it; the new session gets it
  // back as a floor.
  const int best = game.best();
  game = game::session(game.on(), game::spawn_source::continuous, seed);
  game.set_best_floor(best);
  game.start();
  score_recorded = false;
  last_gain = 0;
}

void game_face::take_up(game::session resumed) {
  const int best = game.best();
  // Unlike in start_new, start is not called: the resumed session already has its position. The
  // best score is again taken out before the old session goes.
  game = std::move(resumed);
  game.set_best_floor(best);
  score_recorded = false;
  last_gain = 0;
}

outcome game_face::act_on(const console::key_press& key) {
  // Directions come first, so a letter that is a move on this board can never be taken for an
  // action. move sets last_gain itself; everything after this point is no move and clears it.
  if (const int direction = direction_of(key); direction >= 0) {
    return move(direction);
  }
  last_gain = 0;
  if (key.code == static_cast<unsigned char>(quit_key())) {
    return outcome::quit;
  }
  if (const action_key* chosen = find_key(action_keys, key.code);
      chosen != nullptr && chosen->offered(*this)) {
    return (this->*chosen->act)();
  }
  message = say::invalid_input;
  return outcome::play_on;
}

outcome game_face::move(int direction) {
  const game::action_result result = game.act(game::action::move(direction));
  last_gain = result.gain;
  if (!result.changed) {
    message = say::invalid_move;
    return outcome::play_on;
  }
  // An ordinary move leaves message as it was; only a move that reports the goal writes one.
  if (result.goal) {
    message = say::goal_reached(game.on().goal_tile);
  }
  return outcome::changed;
}

outcome game_face::undo() {
  last_gain = 0;
  message = game.act(game::action::undo()).refused() ? say::nothing_to_undo : say::undone;
  // The answer is play_on even when the board went back, since changed is for actions after which
  // the game may be over.
  return outcome::play_on;
}

outcome game_face::save() {
  message = game::write_saved_game(game) ? say::saved : say::not_saved;
  return outcome::play_on;
}

outcome game_face::record() {
  if (score_recorded) {
    message = say::already_recorded;
    return outcome::play_on;
  }
  // The library asks for the name, cut to what its buffer holds, and says "High Score saved" or
  // why not; its answer is whether the record is in the log, whatever other games append.
  char name[longest_record_name + 1] = {};
  int score = game.score();
  // Stays false when recording fails, so the player may press h again; only a success blocks a
  // second try.
  score_recorded = tile_rules::record_high_score(name, score);
  message = score_recorded ? say::recorded : say::not_recorded;
  return outcome::play_on;
}

outcome game_face::hint() {
  // A scripted game must replay byte for byte: there the hint looks a fixed depth ahead.
  const game::board& on = game.on();
  // Counted before the search, so a hint that finds no move counts too.
  game.note_hint();
  message = explain(game.shape(),
                    console::input_is_terminal()
                        ? the_player().hint(on, game.cells())
                        : the_player().decide(on, game.cells(), game::scripted_hint_depth),
                    say::hint);
  return outcome::play_on;
}

bool game_face::play_computer_move(std::optional<int> depth) {
  const game::board& on = game.on();
  const game::choice made =
      depth ? the_player().decide(on, game.cells(), *depth) : the_player().decide(on, game.cells());
  if (made.result != game::choice::outcome::move) {
    message = explain(game.shape(), made, say::played);
    return false;
  }
  // Acts on the session directly rather than through move, so the message names the computer's
  // move and not a goal reached. When no move was found, the return above leaves both the board
  // and last_gain untouched.
  last_gain = game.act(game::action::move(made.direction)).gain;
  message = say::played(move_name(game.shape(), made.direction));
  return true;
}

screen_view game_face::view() const {
  return view_of(game.current(), game.best(), last_gain, game.goal_reached());
}

screen_view game_face::view_of(const game::position& shown, int best, int gain,
                               bool goal_reached) const {
  const game::board& on = game.on();
  const game::geometry& shape = on.shape;
  screen_view v{
      "QUON  " + std::string(on.title), {shape.row_lengths, shape.row_shifts, shape.block}, {}, {}};
  v.cells.assign(shown.tiles().begin(), shown.tiles().end());
  v.status = {
      "Score        " + std::to_string(shown.score),
      "Best         " + std::to_string(std::max(best, game.best())),
      "Last move    " + (gain > 0 ? '+' + std::to_string(gain) : std::string("-")),
      "Goal         " + std::to_string(on.goal_tile) + (goal_reached ? " reached" : ""),
  };
  // Either tool brings both lines, after an empty one that sets them apart from the score.
  if (on.bomb != nullptr || on.magic != nullptr) {
    v.status.emplace_back("");
    v.status.push_back("Bombs left   " + std::to_string(shown.bombs_left));
    v.status.push_back("Magic left   " + std::to_string(shown.magic_left));
  }
  return v;
}

void game_face::print() { print(game.current()); }

void game_face::print(const game::position& shown) {
  game.on().print(shown.tiles(), {shown.score, shown.bombs_left, shown.magic_left, first_display});
  // Cleared by whichever display comes first, and start_new and take_up leave it alone, so the
  // banner is asked for once per face.
  first_display = false;
}

bool read_line(std::string_view prompt, std::string& line) {
  // No flush is needed: std::cin is tied to std::cout by default, so reading pushes the prompt out
  // first. A last line without a line end still counts as read.
  std::cout << prompt;
  return static_cast<bool>(std::getline(std::cin, line));
}

}  // namespace quon::one_player
