// The page's way into the game core: plain C functions over ints, one call per player's action,
// each answering with the game's new view and the action's trace in one shared buffer. Every rule
// (moves, spawns, undo, power-ups, game over, the goal, the best score, which stored games are
// accepted, the statistics, the share text, the day's seed) is the core's; this file passes its
// values on and decides nothing. The computer player has a binding of its own,
// engine_bindings.cpp, which the page runs in a worker.
//
// Every game spawns from a generator of its own (web/page_random.h), drawing what the terminal's
// C library draws for the same seed, so that a seed is one game on both faces and two boards
// played in turn never share one stream. Boards are numbered as game_describe lists them (the
// core's table of boards), directions as the core's geometry lists them, refusals as the core's
// enum (game_describe names each).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/actions.h"
#include "game/board.h"
#include "game/daily.h"
#include "game/geometry.h"
#include "game/position.h"
#include "game/record.h"
#include "game/replay.h"
#include "game/session.h"
#include "game/share.h"
#include "game/statistics.h"
#include "web/c_random.h"
#include "web/kept_statistics.h"
#include "web/page_random.h"

// Kept by the linker and exported to the page.
#define QUON_EXPORT __attribute__((used, visibility("default")))

namespace {

using quon::game::action;
using quon::game::max_cells;
using quon::game::record;
using quon::game::refusal;
using quon::game::session;
using quon::game::spawn_source;
using quon::web::c_random;
using quon::web::drawing_from;

// The keys of the actions that are not moves, the same as at the terminal. New game has no key:
// one stray press would end a game that undo cannot bring back.
struct action_key {
  std::string_view action;
  char key;
};
constexpr action_key action_keys[] = {{"undo", 'u'}, {"hint", '?'}, {"bomb", 'b'}, {"magic", 'm'}};

// The view after every call: why (a refusal's number, 0 none), changed, gain, over, score, best,
// bombs left, magic left, undo steps, goal (this action first made the goal tile), won (the goal
// tile has stood on the board this game), the day's game (0 none), the best tile, the cell count
// n, then n cells, n sources, n merge flags and n spawn flags.
constexpr int view_head = 14;
int view[view_head + 4 * max_cells];
// statistics_show's figures and summaries fit it too.
static_assert(std::size(view) >= 12 + 2 * quon::game::statistics::listed * quon::web::summary_ints);

// Stored games, records and statistics in and out; grows with the game.
std::vector<int> data;

// Texts handed to the page, valid until the next call that returns one.
std::string text_out;

// A game and the generator it spawns from: the terminal's C library's for the continuous source
// (every game the page starts), the page's earlier one's for a stored game of the per_spawn
// source, so that it goes on drawing what it drew.
struct played {
  session game;
  c_random random;
};

c_random random_for(spawn_source source) {
  return c_random(source == spawn_source::per_spawn ? c_random::library::musl
                                                    : c_random::library::glibc);
}

// One game per board of the table, made when the page first asks for it.
std::vector<std::optional<played>> games;

// A finished game played back once, for the player to watch step by step, apart from the games
// in play.
struct watching {
  std::optional<quon::game::playback> shown;
  std::size_t next = 0;
};
watching watched;

// Any int names a board: one of the table's places, anything else the first board.
std::size_t slot(int number) {
  const std::size_t count = quon::game::boards().size();
  games.resize(count);
  return number >= 0 && static_cast<std::size_t>(number) < count ? static_cast<std::size_t>(number)
                                                                 : 0;
}

const quon::game::board& board_at(int number) { return *quon::game::boards()[slot(number)]; }

played& start_game(int board, std::uint32_t seed, int day) {
  played& made = games[slot(board)].emplace(
      played{session(board_at(board), spawn_source::continuous, seed), c_random()});
  const drawing_from spawning(made.random);
  made.game.start();
  made.game.set_day(day);
  return made;
}

played& played_on(int number) {
  auto& game = games[slot(number)];
  return game ? *game : start_game(number, 0, 0);
}

session& game_of(int number) { return played_on(number).game; }

// The view of a position: over, the undo steps, the best and the goal facts as given.
struct view_facts {
  bool over = false;
  int best = 0;
  std::size_t undo_steps = 0;
  bool won = false;
  int day = 0;
  int best_tile = 0;
};

int show_view(const quon::game::position& p, const view_facts& facts,
              const quon::game::action_result& result) {
  const auto cells = p.tiles();
  const int n = static_cast<int>(cells.size());
  int* v = view;
  *v++ = static_cast<int>(result.why);
  *v++ = result.changed ? 1 : 0;
  *v++ = result.gain;
  *v++ = facts.over ? 1 : 0;
  *v++ = p.score;
  *v++ = facts.best;
  *v++ = p.bombs_left;
  *v++ = p.magic_left;
  *v++ = static_cast<int>(facts.undo_steps);
  *v++ = result.goal ? 1 : 0;
  *v++ = facts.won ? 1 : 0;
  *v++ = facts.day;
  *v++ = facts.best_tile;
  *v++ = n;
  for (int k = 0; k < n; ++k) {
    v[k] = cells[static_cast<std::size_t>(k)];
    // -1 for no source: the sign is meant.
    // NOLINTNEXTLINE(bugprone-signed-char-misuse)
    v[n + k] = result.trace.source[static_cast<std::size_t>(k)];
    v[2 * n + k] = result.trace.merged[static_cast<std::size_t>(k)] ? 1 : 0;
    v[3 * n + k] = result.trace.spawned[static_cast<std::size_t>(k)] ? 1 : 0;
  }
  return view[0];
}

int show(const session& game, const quon::game::action_result& result) {
  return show_view(game.current(),
                   {game.over(), game.best(), game.undo_steps(), game.goal_reached(), game.day(),
                    game.best_tile()},
                   result);
}

int act(int board, const action& done) {
  played& p = played_on(board);
  const drawing_from spawning(p.random);
  return show(p.game, p.game.act(done));
}

// The record in data[0, length) when it is one of the board's; nothing for anything else.
std::optional<record> stored_record(int board, int length) {
  if (length < 1 || static_cast<std::size_t>(length) > data.size()) {
    return std::nullopt;
  }
  std::optional<record> stored =
      quon::game::decode_ints(std::span<const int>(data.data(), static_cast<std::size_t>(length)));
  if (!stored || stored->on != &board_at(board)) {
    return std::nullopt;
  }
  return stored;
}

int put_data(const std::vector<int>& ints) {
  data = ints;
  return static_cast<int>(data.size());
}

int put_summary(record game, std::uint32_t ended_at) {
  game.facts.ended_at = ended_at;
  const std::vector<int> ints = quon::web::summary_to_ints(quon::game::summary_of(game));
  std::copy(ints.begin(), ints.end(), view);
  return static_cast<int>(ints.size());
}

const char* put_text(std::string text) {
  text_out = std::move(text);
  return text_out.c_str();
}

// JSON text of what the page needs to know of the boards and the actions.
std::string describe() {
  std::string out = "{\"boards\":[";
  const auto number = [&out](int n) { out += std::to_string(n); };
  const auto text = [&out](std::string_view s) {
    out += '"';
    for (const char c : s) {
      if (c == '"' || c == '\\') {
        out += '\\';
      }
      out += c;
    }
    out += '"';
  };
  const auto list = [&](std::span<const int> values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      out += i > 0 ? "," : "";
      number(values[i]);
    }
    out += ']';
  };
  bool first_board = true;
  for (const quon::game::board* on : quon::game::boards()) {
    const auto& shape = on->shape;
    out += first_board ? "{" : ",{";
    first_board = false;
    out += "\"name\":";
    text(on->name);
    out += ",\"title\":";
    text(on->title);
    out += ",\"called\":";
    text(on->called);
    out += ",\"rows\":";
    list(shape.row_lengths);
    out += ",\"shifts\":";
    list(shape.row_shifts);
    out += ",\"block\":";
    number(shape.block);
    out += ",\"cells\":[";
    for (std::size_t k = 0; k < shape.cells.size(); ++k) {
      out += k > 0 ? ",[" : "[";
      number(shape.cells[k].x);
      out += ',';
      number(shape.cells[k].y);
      out += ']';
    }
    out += "],\"directions\":[";
    for (std::size_t d = 0; d < shape.directions.size(); ++d) {
      const auto& direction = shape.directions[d];
      out += d > 0 ? ",{\"name\":" : "{\"name\":";
      text(direction.name);
      out += ",\"key\":";
      text(std::string_view(&direction.key, 1));
      out += ",\"dx\":";
      number(direction.dx);
      out += ",\"dy\":";
      number(direction.dy);
      out += '}';
    }
    out += "],\"bombs\":";
    number(on->bomb != nullptr ? on->bombs_per_game : 0);
    out += ",\"magic\":";
    number(on->magic != nullptr ? on->magic_per_game : 0);
    out += ",\"player\":";
    out += on->make_player != nullptr ? "true" : "false";
    out += ",\"goal\":";
    number(on->goal_tile);
    out += '}';
  }
  out += "],\"first\":";
  text(quon::game::first_board().name);
  out += ",\"refusals\":[";
  bool first = true;
  for (const refusal why : quon::game::all_refusals) {
    out += first ? "" : ",";
    first = false;
    text(quon::game::name_of(why));
  }
  out += "],\"keys\":{";
  first = true;
  for (const auto& [name, key] : action_keys) {
    out += first ? "" : ",";
    first = false;
    text(name);
    out += ':';
    text(std::string_view(&key, 1));
  }
  out += "},\"largest_stored_tile\":";
  number(quon::game::largest_stored_tile);
  out += '}';
  return out;
}

}  // namespace

extern "C" {

// The boards (name, title and how a sentence names it, rows and their shifts, the blocks it plays
// in, each cell's position, the directions in the engine's order with name, key and step, bombs
// and magic per game, whether it has a computer player, its goal tile), the board a player gets
// without asking, the refusals' names in number order, the actions' keys: JSON text, the same on
// every call.
QUON_EXPORT const char* game_describe() {
  static const std::string text = describe();
  return text.c_str();
}

// The view that every call below leaves (see view_head above).
QUON_EXPORT int* game_view() { return view; }

// A new game on the board from seed: its first spawns, the power-ups, nothing to undo.
QUON_EXPORT void game_start(int board, std::uint32_t seed) {
  show(start_game(board, seed, 0).game, {});
}

// The game of the day (10000 * year + 100 * month + day, UTC) on the board, from the core's
// seed of that day; 0, the current game unchanged, for a day a record cannot keep.
QUON_EXPORT int game_start_daily(int board, int day) {
  played candidate{session(board_at(board), spawn_source::continuous,
                           quon::game::daily_seed(day, board_at(board))),
                   c_random()};
  {
    const drawing_from spawning(candidate.random);
    candidate.game.start();
  }
  candidate.game.set_day(day);
  if (!quon::game::decode_ints(quon::game::encode_ints(candidate.game.to_record()))) {
    return 0;
  }
  show(games[slot(board)].emplace(std::move(candidate)).game, {});
  return 1;
}

// Shows the game as it is, with no action.
QUON_EXPORT void game_show(int board) { show(game_of(board), {}); }

// Each action returns its refusal's number, 0 when it was carried out.
QUON_EXPORT int game_move(int board, int direction) { return act(board, action::move(direction)); }
QUON_EXPORT int game_undo(int board) { return act(board, action::undo()); }
QUON_EXPORT int game_bomb(int board, int row, int column) {
  return act(board, action::bomb(row, column));
}
QUON_EXPORT int game_magic(int board, int value, int row, int column) {
  return act(board, action::magic(value, row, column));
}

// A hint was asked: help the game's record keeps.
QUON_EXPORT void game_note_hint(int board) { game_of(board).note_hint(); }

// Why a bomb, or magic, would be refused before a cell is picked (0 when it may be tried).
QUON_EXPORT int game_bomb_refusal(int board) {
  return static_cast<int>(game_of(board).available(quon::game::action_kind::bomb));
}
QUON_EXPORT int game_magic_refusal(int board) {
  return static_cast<int>(game_of(board).available(quon::game::action_kind::magic));
}

// The values magic may place now, ascending, in the view buffer; returns how many.
QUON_EXPORT int game_magic_values(int board) {
  const std::vector<int> values = game_of(board).magic_values();
  int count = 0;
  for (const int value : values) {
    if (count == static_cast<int>(std::size(view))) {
      break;
    }
    view[count++] = value;
  }
  return count;
}

// The best score known from the page's storage; the game raises it by its own score.
QUON_EXPORT void game_set_best(int board, int floor) { game_of(board).set_best_floor(floor); }

QUON_EXPORT std::uint32_t game_seed(int board) { return game_of(board).seed(); }

// The game's record (how it started and every action since) as ints in game_data; returns how
// many.
QUON_EXPORT int game_save(int board) {
  return put_data(quon::game::encode_ints(game_of(board).to_record()));
}

// The buffer of game_save and game_restore, with room for length ints (0 when length is out of
// bounds); its place may move at every call.
QUON_EXPORT int* game_data(int length) {
  if (length < 0 || length > (1 << 24)) {
    return nullptr;
  }
  data.resize(static_cast<std::size_t>(length));
  return data.data();
}

// Takes up the board's stored game, length ints in game_data: a record (the page's, or the
// terminal's: both spawn sources), replayed to where it ended, or the page's earlier format
// (version 1), resumed where it stood. 1 when taken (then the view shows it); 0, the current
// game and its spawns unchanged, for anything damaged, foreign, of another board, or not a game
// by the core's acceptance rule.
QUON_EXPORT int game_restore(int board, int length) {
  if (length < 1 || static_cast<std::size_t>(length) > data.size()) {
    return 0;
  }
  const quon::game::board& on = board_at(board);
  const std::span<const int> ints(data.data(), static_cast<std::size_t>(length));
  const std::optional<record> stored =
      ints[0] == 1 ? quon::game::decode_version_1(on, ints) : quon::game::decode_ints(ints);
  if (!stored || stored->on != &on) {
    return 0;
  }
  c_random random = random_for(stored->source);
  std::optional<session> resumed;
  {
    const drawing_from spawning(random);
    resumed = quon::game::replay(*stored);
  }
  if (!resumed) {
    return 0;
  }
  show(games[slot(board)].emplace(played{std::move(*resumed), random}).game, {});
  return 1;
}

// Sets up a stored record (length ints in game_data) to be watched, from its start: the number
// of actions to watch (the view shows the start), or -1 for a record that is damaged, of another
// board, or whose actions do not lead where it says they do.
QUON_EXPORT int game_watch(int board, int length) {
  watched = {};
  const std::optional<record> stored = stored_record(board, length);
  if (!stored) {
    return -1;
  }
  c_random random = random_for(stored->source);
  {
    const drawing_from spawning(random);
    watched.shown = quon::game::playback::of(*stored);
  }
  if (!watched.shown) {
    return -1;
  }
  const quon::game::position& start = watched.shown->start();
  show_view(start, {false, start.score, 0, false, 0, quon::game::largest_tile(start)}, {});
  return static_cast<int>(watched.shown->steps().size());
}

// Plays the watched game's next action: its refusal's number (0 carried out), the view showing
// the result; -1 when no action is left.
QUON_EXPORT int game_watch_step() {
  if (!watched.shown || watched.next >= watched.shown->steps().size()) {
    return -1;
  }
  const quon::game::played_step& step = watched.shown->steps()[watched.next++];
  return show_view(step.after,
                   {step.result.over, step.best, 0, false, 0, quon::game::largest_tile(step.after)},
                   step.result);
}

// The summary of the board's game as the statistics count it, ended at ended_at (seconds since
// 1970, UTC), in the view buffer (kept_statistics.h); returns how many ints.
QUON_EXPORT int game_summary(int board, std::uint32_t ended_at) {
  return put_summary(game_of(board).to_record(), ended_at);
}

// The summary of a stored record of the board (length ints in game_data), as game_summary; -1
// for a record that is damaged or of another board. A record of an earlier format knows no
// help: its summary says so.
QUON_EXPORT int record_summary(int board, int length, std::uint32_t ended_at) {
  const std::optional<record> stored = stored_record(board, length);
  return stored ? put_summary(*stored, ended_at) : -1;
}

// Counts one more finished game: game_data holds the kept figures (length ints, none for no game
// yet) and then the game's summary. The new figures are left in game_data; returns their length,
// or -1 when the kept figures or the summary are damaged.
QUON_EXPORT int statistics_add(int length) {
  if (length < 0 || static_cast<std::size_t>(length) + quon::web::summary_ints > data.size()) {
    return -1;
  }
  const std::span<const int> ints(data);
  std::optional<quon::game::statistics> figures =
      quon::web::statistics_of_ints(ints.first(static_cast<std::size_t>(length)));
  const std::optional<quon::game::game_summary> game = quon::web::summary_of_ints(
      ints.subspan(static_cast<std::size_t>(length), quon::web::summary_ints));
  if (!figures || !game) {
    return -1;
  }
  figures->add(*game);
  return put_data(quon::web::statistics_to_ints(*figures));
}

// The kept figures (length ints in game_data) as the page shows them, in the view buffer:
// finished, won, best score, best tile, average score, the moves in 30-bit halves, the current
// and the longest run, the days played, how many best games and best games without help, then
// their summaries. Returns how many ints, or -1 for damaged figures.
QUON_EXPORT int statistics_show(int length) {
  if (length < 0 || static_cast<std::size_t>(length) > data.size()) {
    return -1;
  }
  const std::optional<quon::game::statistics> figures = quon::web::statistics_of_ints(
      std::span<const int>(data).first(static_cast<std::size_t>(length)));
  if (!figures) {
    return -1;
  }
  std::vector<int> out = {figures->finished,
                          figures->won,
                          figures->best_score,
                          figures->best_tile,
                          static_cast<int>(figures->average_score()),
                          static_cast<int>(figures->moves >> 30),
                          static_cast<int>(figures->moves & ((1 << 30) - 1)),
                          figures->current_run,
                          figures->longest_run,
                          static_cast<int>(figures->days.size()),
                          static_cast<int>(figures->best.size()),
                          static_cast<int>(figures->best_clean.size())};
  for (const auto* list : {&figures->best, &figures->best_clean}) {
    for (const quon::game::game_summary& game : *list) {
      const std::vector<int> ints = quon::web::summary_to_ints(game);
      out.insert(out.end(), ints.begin(), ints.end());
    }
  }
  std::copy(out.begin(), out.end(), view);
  return static_cast<int>(out.size());
}

// The help a game took, in the core's words ("3 undos", "help unknown").
QUON_EXPORT const char* help_text(int undos, int hints) {
  return put_text(quon::game::help_words(undos, hints));
}

// The text to share of the board's game as it stands.
QUON_EXPORT const char* game_share(int board) {
  return put_text(quon::game::share_text(game_of(board).to_record()));
}

// The text to share of a stored record of the board (length ints in game_data), or null for one
// that is damaged or of another board.
QUON_EXPORT const char* record_share(int board, int length) {
  const std::optional<record> stored = stored_record(board, length);
  return stored ? put_text(quon::game::share_text(*stored)) : nullptr;
}

}  // extern "C"
