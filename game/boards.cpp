#include <algorithm>

#include "game/board.h"
#include "game/board_entries.h"

namespace quon::game {
namespace {

// The order a face lists them in: the 4x4 board first, the default everywhere, then the other
// square sizes, then the boards of other shapes.
constexpr const board* table[] = {
    &entries::square_4x4, &entries::square_3x3, &entries::square_5x5, &entries::square_6x6,
    &entries::square_7x7, &entries::square_8x8, &entries::quadrant,   &entries::hexagon,
};

}  // namespace

std::span<const board* const> boards() { return table; }

const board* board_named(std::string_view name) {
  const auto* const found = std::find_if(std::begin(table), std::end(table),
                                         [name](const board* b) { return b->name == name; });
  return found == std::end(table) ? nullptr : *found;
}

const board* board_numbered(int number) {
  const auto* const found = std::find_if(std::begin(table), std::end(table),
                                         [number](const board* b) { return b->number == number; });
  return found == std::end(table) ? nullptr : *found;
}

const board& first_board() { return entries::square_4x4; }

}  // namespace quon::game
