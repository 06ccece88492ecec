/*
 * Puts the grid engine behind the board_player interface. make builds a player for one engine
 * board; its three calls run the same searcher and hand the decision to choice_of, which restates
 * it as a choice. The searcher lives as long as the player, so successive decisions share it.
 */
#include "game/grid_player.h"

#include <chrono>
#include <span>

namespace quon::game::grid_player {
namespace {

choice choice_of(engine::grid::board b, const engine::grid::decision& d) {
  choice made;
  made.depth = d.depth;
  made.positions = d.positions;
  made.direction = static_cast<int>(d.best);  // the engine's order is the geometry's
  switch (d.result) {
    case engine::grid::outcome::move:
      made.result = choice::outcome::move;
      return made;
    case engine::grid::outcome::no_move:
      made.result = choice::outcome::no_move;
      return made;
    case engine::grid::outcome::unrepresentable:
      break;
  }
  made.result = choice::outcome::unreadable;
  const int side = engine::grid::side_of(b);
  // d.cell counts from 0 along the rows: with side 5, cell 13 is row 13 / 5 + 1 = 3, column 13 % 5
  // + 1 = 4.
  made.row = d.cell / side + 1;
  made.column = d.cell % side + 1;
  made.largest_readable = engine::grid::largest_tile(b);
  return made;
}

class player final : public board_player {
 public:
  explicit player(engine::grid::board b) : board_(b), searcher_(b) {}

  choice decide(std::span<const int> cells, int depth) override {
    return choice_of(board_, searcher_.decide(cells, depth));
  }
  choice decide(std::span<const int> cells) override {
    return choice_of(board_, searcher_.decide(cells));
  }
  choice hint(std::span<const int> cells, std::chrono::milliseconds budget) override {
    return choice_of(board_, searcher_.hint(cells, budget));
  }

 private:
  engine::grid::board board_;
  engine::grid::searcher searcher_;
};

}  // namespace

std::unique_ptr<board_player> make(engine::grid::board b) { return std::make_unique<player>(b); }

}  // namespace quon::game::grid_player
