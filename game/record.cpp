#include "game/record.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cstddef>
#include <system_error>

#include "game/session.h"

namespace quon::game {
namespace {

// Version 3 is this format; version 2 had no facts; version 1 was the page's stored game of
// undo steps.
constexpr int format_version = 3;
constexpr int format_without_facts = 2;
constexpr std::string_view line_mark = "quon-record";

// Actions as a stream of six-bit codes: a move is its direction; undo, bomb and magic a code of
// their own followed by their values (a cell as its index on the board, a value as its power of
// two).
constexpr int undo_code = 6;
constexpr int bomb_code = 7;
constexpr int magic_code = 8;
constexpr int code_bits = 6;
constexpr int codes_per_int = 4;

int cell_index(const board& on, const action& done) {
  return on.shape.cell_at(done.row - 1, done.column - 1);
}

std::vector<int> codes_of(const board& on, const std::vector<action>& actions) {
  std::vector<int> codes;
  codes.reserve(actions.size());
  for (const action& done : actions) {
    switch (done.kind) {
      case action_kind::move:
        codes.push_back(done.direction);
        break;
      case action_kind::undo:
        codes.push_back(undo_code);
        break;
      case action_kind::bomb:
        codes.insert(codes.end(), {bomb_code, cell_index(on, done)});
        break;
      case action_kind::magic:
        codes.insert(codes.end(), {magic_code, std::countr_zero(static_cast<unsigned>(done.value)),
                                   cell_index(on, done)});
        break;
    }
  }
  return codes;
}

// The actions of codes, or nothing when a code is out of place or out of range.
std::optional<std::vector<action>> actions_of(const board& on, std::span<const int> codes) {
  const geometry& shape = on.shape;
  std::vector<action> actions;
  const auto cell_at = [&](std::size_t at, int& row, int& column) {
    if (at >= codes.size() || codes[at] < 0 || codes[at] >= shape.cell_count()) {
      return false;
    }
    int first = 0;
    row = 0;
    while (codes[at] >= first + shape.row_lengths[static_cast<std::size_t>(row)]) {
      first += shape.row_lengths[static_cast<std::size_t>(row)];
      ++row;
    }
    column = codes[at] - first + 1;
    ++row;
    return true;
  };
  for (std::size_t at = 0; at < codes.size(); ++at) {
    const int code = codes[at];
    action done;
    if (code >= 0 && code < shape.direction_count()) {
      done = action::move(code);
    } else if (code == undo_code) {
      done = action::undo();
    } else if (code == bomb_code) {
      done.kind = action_kind::bomb;
      ++at;
      if (!cell_at(at, done.row, done.column)) {
        return std::nullopt;
      }
    } else if (code == magic_code) {
      done.kind = action_kind::magic;
      const std::size_t power = at + 1;
      at += 2;
      if (power >= codes.size() || codes[power] < 1 || codes[power] > 20 ||
          !cell_at(at, done.row, done.column)) {
        return std::nullopt;
      }
      done.value = 1 << codes[power];
    } else {
      return std::nullopt;
    }
    actions.push_back(done);
  }
  return actions;
}

// Everything but the actions, as ints from 0 to INT_MAX: version, board, source, the seed and
// the spawns at the start in 16-bit halves, new game, finished, the facts (hints, best score,
// best tile, day, the time it ended in halves), then the start and the end as cells,
// score, bombs and magic.
constexpr std::size_t fixed_head = 9;
constexpr std::size_t facts_length = 6;

void put_position(std::vector<int>& out, const position& p) {
  const std::span<const int> tiles = p.tiles();
  out.insert(out.end(), tiles.begin(), tiles.end());
  out.insert(out.end(), {p.score, p.bombs_left, p.magic_left});
}

std::vector<int> head_of(const record& game) {
  const record_facts& f = game.facts;
  std::vector<int> head = {format_version,
                           game.on->number,
                           static_cast<int>(game.source),
                           static_cast<int>(game.seed & 0xFFFFU),
                           static_cast<int>(game.seed >> 16),
                           static_cast<int>(game.spawns_at_start & 0xFFFFU),
                           static_cast<int>(game.spawns_at_start >> 16),
                           game.new_game ? 1 : 0,
                           game.finished ? 1 : 0,
                           f.hints,
                           f.best_score,
                           f.best_tile,
                           f.day,
                           static_cast<int>(f.ended_at & 0xFFFFU),
                           static_cast<int>(f.ended_at >> 16)};
  put_position(head, game.start);
  put_position(head, game.end);
  return head;
}

std::size_t facts_of(int version) { return version == format_version ? facts_length : 0; }

std::size_t head_length(int version, const board& on) {
  return fixed_head + facts_of(version) + 2 * (static_cast<std::size_t>(on.shape.cell_count()) + 3);
}

// The board a head names, where its version is one this reads.
const board* board_of(std::span<const int> head) {
  if (head.size() < fixed_head || (head[0] != format_version && head[0] != format_without_facts)) {
    return nullptr;
  }
  return board_numbered(head[1]);
}

// A game may end on a bare board (bombs can clear its last tiles), so a record's end may have no
// tile where its start must be a game the acceptance rule takes; the end is held to what playing
// the record back gives.
bool take_position(std::span<const int> in, const board& on, position& p, bool may_be_bare) {
  p = empty_position(on);
  const auto count = static_cast<std::size_t>(on.shape.cell_count());
  std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(count), p.cells.begin());
  p.score = in[count];
  p.bombs_left = in[count + 1];
  p.magic_left = in[count + 2];
  if (acceptable(p)) {
    return true;
  }
  const bool bare =
      std::all_of(p.cells.begin(), p.cells.end(), [](int value) { return value == 0; });
  if (!may_be_bare || !bare) {
    return false;
  }
  // Every other part of the rule still holds: judge it with one tile standing in.
  position with_a_tile = p;
  with_a_tile.cells[0] = 2;
  return acceptable(with_a_tile);
}

bool half(int value) { return value >= 0 && value <= 0xFFFF; }
bool flag(int value) { return value == 0 || value == 1; }

// A day as 10000 * year + 100 * month + day of the Gregorian calendar, or 0.
bool a_day(int value) {
  if (value == 0) {
    return true;
  }
  const int month = value / 100 % 100;
  const int day = value % 100;
  return value >= 19700101 && value <= 99991231 && month >= 1 && month <= 12 && day >= 1 &&
         day <= 31;
}

// The facts as a record of the earlier format leaves them: what its last board tells.
record_facts facts_from_end(const position& end) {
  record_facts f;
  f.best_score = end.score;
  f.best_tile = largest_tile(end);
  return f;
}

// The record without its actions, from a head of the right length; nothing when a value is out
// of range or a position is no game.
std::optional<record> take_head(std::span<const int> head) {
  const board* on = board_of(head);
  if (on == nullptr || head.size() != head_length(head[0], *on) || !flag(head[2]) ||
      !half(head[3]) || !half(head[4]) || !half(head[5]) || !half(head[6]) || !flag(head[7]) ||
      !flag(head[8])) {
    return std::nullopt;
  }
  record game;
  game.on = on;
  game.source = static_cast<spawn_source>(head[2]);
  game.seed = static_cast<std::uint32_t>(head[3]) | static_cast<std::uint32_t>(head[4]) << 16;
  game.spawns_at_start = static_cast<std::uint32_t>(head[5]) | static_cast<std::uint32_t>(head[6])
                                                                   << 16;
  game.new_game = head[7] == 1;
  game.finished = head[8] == 1;
  const std::size_t facts = facts_of(head[0]);
  const std::size_t position_length = (head.size() - fixed_head - facts) / 2;
  const std::span<const int> positions = head.subspan(fixed_head + facts);
  if (!take_position(positions.first(position_length), *on, game.start, false) ||
      !take_position(positions.subspan(position_length), *on, game.end, true)) {
    return std::nullopt;
  }
  if (facts == 0) {
    game.facts = facts_from_end(game.end);
    return game;
  }
  const std::span<const int> f = head.subspan(fixed_head, facts);
  if (f[0] < -1 || f[1] < game.end.score || !acceptable_tile(f[2]) ||
      f[2] < largest_tile(game.end) || !a_day(f[3]) || !half(f[4]) || !half(f[5])) {
    return std::nullopt;
  }
  game.facts = {f[0], f[1], f[2], f[3],
                static_cast<std::uint32_t>(f[4]) | static_cast<std::uint32_t>(f[5]) << 16};
  return game;
}

constexpr std::string_view code_letters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-_";

}  // namespace

int record::undos() const {
  return static_cast<int>(std::count_if(actions.begin(), actions.end(), [](const action& done) {
    return done.kind == action_kind::undo;
  }));
}

std::vector<int> encode_ints(const record& game) {
  std::vector<int> out = head_of(game);
  const std::vector<int> codes = codes_of(*game.on, game.actions);
  out.push_back(static_cast<int>(codes.size()));
  for (std::size_t at = 0; at < codes.size(); at += codes_per_int) {
    int packed = 0;
    for (std::size_t i = 0; i < codes_per_int && at + i < codes.size(); ++i) {
      packed |= codes[at + i] << (code_bits * static_cast<int>(i));
    }
    out.push_back(packed);
  }
  return out;
}

std::optional<record> decode_ints(std::span<const int> ints) {
  const board* on = board_of(ints);
  if (on == nullptr) {
    return std::nullopt;
  }
  const std::size_t head = head_length(ints[0], *on);
  if (ints.size() <= head) {
    return std::nullopt;
  }
  std::optional<record> game = take_head(ints.first(head));
  const int count = ints[head];
  if (!game || count < 0 || static_cast<std::size_t>(count) > 3 * max_record_actions ||
      ints.size() - head - 1 !=
          (static_cast<std::size_t>(count) + codes_per_int - 1) / codes_per_int) {
    return std::nullopt;
  }
  std::vector<int> codes;
  codes.reserve(static_cast<std::size_t>(count));
  for (std::size_t at = 0; codes.size() < static_cast<std::size_t>(count); ++at) {
    const int packed = ints[head + 1 + at];
    if (packed < 0 || packed >= 1 << (code_bits * codes_per_int)) {
      return std::nullopt;
    }
    for (int i = 0; i < codes_per_int && codes.size() < static_cast<std::size_t>(count); ++i) {
      codes.push_back(packed >> (code_bits * i) & ((1 << code_bits) - 1));
    }
  }
  std::optional<std::vector<action>> actions = actions_of(*on, codes);
  if (!actions || actions->size() > max_record_actions) {
    return std::nullopt;
  }
  game->actions = std::move(*actions);
  return game;
}

std::string encode_line(const record& game) {
  std::string line(line_mark);
  for (const int value : head_of(game)) {
    line += ' ';
    line += std::to_string(value);
  }
  line += ' ';
  line += 'A';  // the actions follow, possibly none
  for (const int code : codes_of(*game.on, game.actions)) {
    line += code_letters[static_cast<std::size_t>(code)];
  }
  return line;
}

std::optional<record> decode_line(std::string_view line) {
  if (!line.starts_with(line_mark)) {
    return std::nullopt;
  }
  line.remove_prefix(line_mark.size());
  std::vector<int> head;
  constexpr std::size_t longest_head =
      fixed_head + facts_length + 2 * static_cast<std::size_t>(max_cells + 3);
  while (line.size() >= 2 && line[0] == ' ' && line[1] != 'A') {
    if (head.size() == longest_head) {
      return std::nullopt;
    }
    int value = 0;
    const char* first = line.data() + 1;
    const auto [end, error] = std::from_chars(first, line.data() + line.size(), value);
    if (error != std::errc{} || end == first) {
      return std::nullopt;
    }
    head.push_back(value);
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
  }
  if (!line.starts_with(" A") || line.size() - 2 > 3 * max_record_actions) {
    return std::nullopt;
  }
  std::optional<record> game = take_head(head);
  if (!game) {
    return std::nullopt;
  }
  std::vector<int> codes;
  codes.reserve(line.size() - 2);
  for (const char letter : line.substr(2)) {
    const std::size_t code = code_letters.find(letter);
    if (code == std::string_view::npos) {
      return std::nullopt;
    }
    codes.push_back(static_cast<int>(code));
  }
  std::optional<std::vector<action>> actions = actions_of(*game->on, codes);
  if (!actions || actions->size() > max_record_actions) {
    return std::nullopt;
  }
  game->actions = std::move(*actions);
  return game;
}

std::optional<record> decode_version_1(const board& on, std::span<const int> ints) {
  // 1, seed, spawns, score, bombs and magic where the board has power-ups, the cells, the number
  // of undo steps and each as the cells, the score, and bombs and magic where the board has
  // them. The steps are checked but not kept.
  const bool power_ups = on.bombs_per_game > 0 || on.magic_per_game > 0;
  const auto cells = static_cast<std::size_t>(on.shape.cell_count());
  const std::size_t counts = power_ups ? 2 : 0;
  const std::size_t first_cell = 4 + counts;
  const std::size_t head = first_cell + cells;
  const std::size_t step = cells + 1 + counts;
  constexpr int most_steps = 100;
  if (ints.size() < head + 1 || ints[0] != 1 || ints[2] < 0) {
    return std::nullopt;
  }
  const int steps = ints[head];
  if (steps < 0 || steps > most_steps ||
      ints.size() != head + 1 + static_cast<std::size_t>(steps) * step) {
    return std::nullopt;
  }
  for (int s = 0; s < steps; ++s) {
    const std::span<const int> p =
        ints.subspan(head + 1 + static_cast<std::size_t>(s) * step, step);
    if (!std::all_of(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(cells), acceptable_tile) ||
        p[cells] < 0) {
      return std::nullopt;
    }
  }
  position now = empty_position(on);
  std::copy(ints.begin() + static_cast<std::ptrdiff_t>(first_cell),
            ints.begin() + static_cast<std::ptrdiff_t>(head), now.cells.begin());
  now.score = ints[3];
  now.bombs_left = power_ups ? ints[4] : 0;
  now.magic_left = power_ups ? ints[5] : 0;
  session resumed(on, spawn_source::per_spawn, static_cast<std::uint32_t>(ints[1]));
  if (!resumed.resume(now, static_cast<std::uint32_t>(ints[2]))) {
    return std::nullopt;
  }
  return resumed.to_record();
}

}  // namespace quon::game
