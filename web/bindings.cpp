// The page's way into the game core: plain C functions over ints, one call per player's action,
// each answering with the game's new view and the action's trace in one shared buffer. Every rule
// (moves, spawns, undo, power-ups, game over, the best score, which stored games are accepted) is
// the core's; this file passes its values on and decides nothing. The computer player has a
// binding of its own, engine_bindings.cpp, which the page runs in a worker.
//
// Boards are numbered as game_describe lists them (the core's table of boards), directions as the
// core's geometry lists them, refusals as the core's enum (game_describe names each).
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
#include "game/geometry.h"
#include "game/position.h"
#include "game/record.h"
#include "game/replay.h"
#include "game/session.h"

// Kept by the linker and exported to the page.
#define QUON_EXPORT __attribute__((used, visibility("default")))

namespace {

using quon::game::action;

using quon::game::max_cells;
using quon::game::refusal;
using quon::game::session;

// The keys of the actions that are not moves, the same as at the terminal. New game has no key:
// one stray press would end a game that undo cannot bring back.
struct action_key {
  std::string_view action;
  char key;
};
constexpr action_key action_keys[] = {{"undo", 'u'}, {"hint", '?'}, {"bomb", 'b'}, {"magic", 'm'}};

// The view after every call: why (a refusal's number, 0 none), changed, gain, over, score, best,
// bombs left, magic left, undo steps, the cell count n, then n cells, n sources, n merge flags
// and n spawn flags.
constexpr int view_head = 10;
int view[view_head + 4 * max_cells];

// Stored games and records in and out; grows with the game.
std::vector<int> data;

// One game per board of the table, made when the page first asks for it.
std::vector<std::optional<session>> games;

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

session& game_of(int number) {
  auto& game = games[slot(number)];
  if (!game) {
    game.emplace(board_at(number), quon::game::spawn_source::per_spawn, 0);
    game->start();
  }
  return *game;
}

// The view of a position: over, the undo steps and the best as given.
int show_view(const quon::game::position& p, bool over, int best, std::size_t undo_steps,
              const quon::game::action_result& result) {
  const auto cells = p.tiles();
  const int n = static_cast<int>(cells.size());
  int* v = view;
  *v++ = static_cast<int>(result.why);
  *v++ = result.changed ? 1 : 0;
  *v++ = result.gain;
  *v++ = over ? 1 : 0;
  *v++ = p.score;
  *v++ = best;
  *v++ = p.bombs_left;
  *v++ = p.magic_left;
  *v++ = static_cast<int>(undo_steps);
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
  return show_view(game.current(), game.over(), game.best(), game.undo_steps(), result);
}

// A watched game after a step: over where its board has no move left.
int show_position(const quon::game::position& p, int best,
                  const quon::game::action_result& result) {
  return show_view(p, result.over, best, 0, result);
}

int act(int board, const action& done) {
  session& game = game_of(board);
  return show(game, game.act(done));
}

// JSON text of what the page needs to know of the boards and the actions; every string in it is
// one of the core's names or keys, none of which needs escaping.
std::string describe() {
  std::string out = "{\"boards\":[";
  const auto number = [&out](int n) { out += std::to_string(n); };
  const auto text = [&out](std::string_view s) {
    out += '"';
    out += s;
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
    out += ",\"rows\":";
    list(shape.row_lengths);
    out += ",\"shifts\":";
    list(shape.row_shifts);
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
    number(on->bombs_per_game);
    out += ",\"magic\":";
    number(on->magic_per_game);
    out += ",\"goal\":";
    number(on->goal_tile);
    out += '}';
  }
  out += "],\"refusals\":[";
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

// The boards (name, rows and their shifts, each cell's position, the directions in the engine's
// order with name, key and step, bombs and magic per game), the refusals' names in number order,
// the actions' keys: JSON text, the same on every call.
QUON_EXPORT const char* game_describe() {
  static const std::string text = describe();
  return text.c_str();
}

// The view that every call below leaves (see view_head above).
QUON_EXPORT int* game_view() { return view; }

// A new game on the board from seed: its first spawns, the power-ups, nothing to undo.
QUON_EXPORT void game_start(int board, std::uint32_t seed) {
  session& game =
      games[slot(board)].emplace(board_at(board), quon::game::spawn_source::per_spawn, seed);
  game.start();
  show(game, {});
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
  data = quon::game::encode_ints(game_of(board).to_record());
  return static_cast<int>(data.size());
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

// Takes up the board's stored game, length ints in game_data: a record that game_save wrote,
// replayed to where it ended, or the page's earlier format (version 1), resumed where it stood.
// 1 when taken (then the view shows it); 0, the current game unchanged, for anything damaged,
// foreign, of the other board, or not a game by the core's acceptance rule.
QUON_EXPORT int game_restore(int board, int length) {
  if (length < 1 || static_cast<std::size_t>(length) > data.size()) {
    return 0;
  }
  const quon::game::board& on = board_at(board);
  const std::span<const int> ints(data.data(), static_cast<std::size_t>(length));
  const std::optional<quon::game::record> stored =
      ints[0] == 1 ? quon::game::decode_version_1(on, ints) : quon::game::decode_ints(ints);
  if (!stored || stored->on != &on || stored->source != quon::game::spawn_source::per_spawn) {
    return 0;
  }
  std::optional<session> resumed = quon::game::replay(*stored);
  if (!resumed) {
    return 0;
  }
  show(games[slot(board)].emplace(std::move(*resumed)), {});
  return 1;
}

// Sets up a stored record (length ints in game_data) to be watched, from its start: the number
// of actions to watch (the view shows the start), or -1 for a record that is damaged, of another
// board, or whose actions do not lead where it says they do.
QUON_EXPORT int game_watch(int board, int length) {
  watched = {};
  if (length < 1 || static_cast<std::size_t>(length) > data.size()) {
    return -1;
  }
  std::optional<quon::game::record> stored =
      quon::game::decode_ints(std::span<const int>(data.data(), static_cast<std::size_t>(length)));
  if (!stored || stored->on != &board_at(board)) {
    return -1;
  }
  watched.shown = quon::game::playback::of(*stored);
  if (!watched.shown) {
    return -1;
  }
  show_position(watched.shown->start(), watched.shown->start().score, {});
  return static_cast<int>(watched.shown->steps().size());
}

// Plays the watched game's next action: its refusal's number (0 carried out), the view showing
// the result; -1 when no action is left.
QUON_EXPORT int game_watch_step() {
  if (!watched.shown || watched.next >= watched.shown->steps().size()) {
    return -1;
  }
  const quon::game::played_step& step = watched.shown->steps()[watched.next++];
  return show_position(step.after, step.best, step.result);
}

}  // extern "C"
