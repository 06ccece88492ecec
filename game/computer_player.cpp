#include "game/computer_player.h"

#include <optional>

#include "engine/engine.h"
#include "game/board_rules.h"

namespace quon::game {
namespace {

choice choice_of(const engine::decision& d) {
  choice made;
  made.depth = d.depth;
  made.positions = d.positions;
  switch (d.result) {
    case engine::outcome::move:
      made.result = choice::outcome::move;
      // The geometry lists the directions in the engine's order.
      made.direction = static_cast<int>(d.best);
      break;
    case engine::outcome::no_move:
      made.result = choice::outcome::no_move;
      break;
    case engine::outcome::unrepresentable:
      made.result = choice::outcome::unreadable;
      made.row = d.row + 1;
      made.column = d.column + 1;
      break;
  }
  return made;
}

}  // namespace

struct computer_player::state {
  // Made at the first decision: its table is large, and most games never ask.
  std::optional<engine::searcher> square;

  engine::searcher& square_searcher() {
    if (!square) {
      square.emplace();
    }
    return *square;
  }
};

computer_player::computer_player() : state_(std::make_unique<state>()) {}
computer_player::~computer_player() = default;
computer_player::computer_player(computer_player&&) noexcept = default;
computer_player& computer_player::operator=(computer_player&&) noexcept = default;

bool computer_player::plays(board_kind kind) { return kind == board_kind::square; }

choice computer_player::decide(board_kind kind, std::span<const int> cells, int depth) {
  if (!plays(kind)) {
    return {};
  }
  return choice_of(state_->square_searcher().decide(detail::square_board(cells).b, depth));
}

choice computer_player::decide(board_kind kind, std::span<const int> cells) {
  if (!plays(kind)) {
    return {};
  }
  return choice_of(state_->square_searcher().decide(detail::square_board(cells).b));
}

choice computer_player::hint(board_kind kind, std::span<const int> cells,
                             std::chrono::milliseconds budget) {
  if (!plays(kind)) {
    return {};
  }
  return choice_of(state_->square_searcher().hint(detail::square_board(cells).b, budget));
}

}  // namespace quon::game
