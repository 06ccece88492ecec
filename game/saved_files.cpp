#include "game/saved_files.h"

#include <algorithm>

#include "game/board_rules.h"
#include "rules/tile_rules.h"

namespace quon::game {
namespace {

// The readers report nothing: a value they could not read is simply not stored. So every cell
// and the score start as this, which no complete file leaves behind and the acceptance rule
// refuses.
constexpr int unread = -1;

}  // namespace

std::optional<position> read_saved_game(board_kind kind) {
  const geometry& shape = geometry_of(kind);
  position stored{kind, {}, unread, shape.bombs_per_game, shape.magic_per_game};
  std::span<int> board =
      std::span<int>(stored.cells).first(static_cast<std::size_t>(shape.cell_count()));
  std::fill(board.begin(), board.end(), unread);
  if (kind == board_kind::square) {
    detail::square_board rows(board);
    tile_rules::openfile(rows.b, stored.score);
    rows.put(board);
  } else {
    detail::hex_board rows(board);
    tile_rules::openh(rows.r1, rows.r2, rows.r3, rows.r4, rows.r5, stored.score);
    rows.put(board);
  }
  if (!acceptable(stored)) {
    return std::nullopt;
  }
  return stored;
}

void write_saved_game(const position& current) {
  int score = current.score;
  if (current.kind == board_kind::square) {
    detail::square_board rows(current.board());
    tile_rules::save(rows.b, score);
    return;
  }
  detail::hex_board rows(current.board());
  tile_rules::saveh(rows.r1, rows.r2, rows.r3, rows.r4, rows.r5, score);
}

void blank_saved_game(board_kind kind) {
  int score = 0;
  if (kind == board_kind::square) {
    int b[4][4] = {};
    tile_rules::delete_savedgame(b, score);
    return;
  }
  const int empty[max_cells] = {};
  detail::hex_board rows(empty);
  tile_rules::deleteh(rows.r1, rows.r2, rows.r3, rows.r4, rows.r5, score);
}

}  // namespace quon::game
