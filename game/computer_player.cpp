#include "game/computer_player.h"

#include <algorithm>
#include <optional>

#include "engine/engine.h"
#include "engine/hex_engine.h"
#include "game/board_rules.h"

namespace quon::game {
namespace {

// The parts of the two engines' decisions that mean the same, whatever the board.
template <class Decision>
choice common_choice(const Decision& d, choice::outcome result) {
  choice made;
  made.result = result;
  made.depth = d.depth;
  made.positions = d.positions;
  // The geometry lists the directions in each engine's order.
  made.direction = static_cast<int>(d.best);
  return made;
}

choice choice_of(const engine::decision& d) {
  switch (d.result) {
    case engine::outcome::move:
      return common_choice(d, choice::outcome::move);
    case engine::outcome::no_move:
      return common_choice(d, choice::outcome::no_move);
    case engine::outcome::unrepresentable:
      break;
  }
  choice made = common_choice(d, choice::outcome::unreadable);
  made.row = d.row + 1;
  made.column = d.column + 1;
  made.largest_readable = 1 << 15;
  return made;
}

choice choice_of(const engine::hex::decision& d) {
  switch (d.result) {
    case engine::hex::outcome::move:
      return common_choice(d, choice::outcome::move);
    case engine::hex::outcome::no_move:
      return common_choice(d, choice::outcome::no_move);
    case engine::hex::outcome::unrepresentable:
      break;
  }
  choice made = common_choice(d, choice::outcome::unreadable);
  const std::span<const int> rows = hex_geometry().row_lengths;
  int first = 0;
  for (const int length : rows) {
    if (d.cell < first + length) {
      break;
    }
    first += length;
    ++made.row;
  }
  ++made.row;
  made.column = d.cell - first + 1;
  made.largest_readable = 1 << engine::hex::highest_exponent;
  return made;
}

}  // namespace

struct computer_player::state {
  // Made at the first decision for their board: their tables are large, and most games never ask.
  std::optional<engine::searcher> square;
  std::optional<engine::hex::searcher> hex;

  engine::searcher& square_searcher() {
    if (!square) {
      square.emplace();
    }
    return *square;
  }
  engine::hex::searcher& hex_searcher() {
    if (!hex) {
      hex.emplace();
    }
    return *hex;
  }

  // Asks the board's searcher, the cells as each engine takes them.
  template <class Ask>
  choice ask(board_kind kind, std::span<const int> cells, Ask&& asked) {
    if (kind == board_kind::square) {
      return choice_of(asked(square_searcher(), detail::square_board(cells).b));
    }
    int hex_cells[engine::hex::cell_count];
    std::copy(cells.begin(), cells.begin() + engine::hex::cell_count, hex_cells);
    return choice_of(asked(hex_searcher(), static_cast<const int*>(hex_cells)));
  }
};

computer_player::computer_player() : state_(std::make_unique<state>()) {}
computer_player::~computer_player() = default;
computer_player::computer_player(computer_player&&) noexcept = default;
computer_player& computer_player::operator=(computer_player&&) noexcept = default;

bool computer_player::plays(board_kind /*kind*/) { return true; }

choice computer_player::decide(board_kind kind, std::span<const int> cells, int depth) {
  return state_->ask(kind, cells, [depth](auto& searcher, const auto& board) {
    return searcher.decide(board, depth);
  });
}

choice computer_player::decide(board_kind kind, std::span<const int> cells) {
  return state_->ask(kind, cells,
                     [](auto& searcher, const auto& board) { return searcher.decide(board); });
}

choice computer_player::hint(board_kind kind, std::span<const int> cells,
                             std::chrono::milliseconds budget) {
  // The budget counts from the question: the first hint of a game also makes its board's
  // searcher, and in a build with a network reads it.
  const auto asked = std::chrono::steady_clock::now();
  return state_->ask(kind, cells, [budget, asked](auto& searcher, const auto& board) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    return searcher.hint(board, std::max(budget - spent, std::chrono::milliseconds(0)));
  });
}

}  // namespace quon::game
