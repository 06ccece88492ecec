#include <algorithm>

#include "game/board.h"
#include "game/board_entries.h"

namespace quon::game {
namespace {

constexpr const board* table[] = {&entries::square_4x4, &entries::hexagon};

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
