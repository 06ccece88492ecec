// The computer player's directions as the square games know them: the key that plays each, its
// name for the player, and the rules' move. The engine speaks directions only; this is the one
// place that says which key and which move each one is.
#ifndef QUON_PROGRAMS_COMMON_ENGINE_DIRECTIONS_H
#define QUON_PROGRAMS_COMMON_ENGINE_DIRECTIONS_H

#include <string_view>

#include "engine/engine.h"
#include "programs/common/key_table.h"
#include "programs/common/square_game.h"

namespace quon {

struct direction_word {
  engine::direction direction;
  char key;
  std::string_view name;
};

// In the engine's order of directions, so that a direction indexes its own entry.
inline constexpr direction_word direction_words[] = {
    {engine::direction::left, 'a', "left"},
    {engine::direction::right, 'd', "right"},
    {engine::direction::up, 'w', "up"},
    {engine::direction::down, 's', "down"},
};
static_assert(direction_words[static_cast<int>(engine::direction::left)].direction ==
                  engine::direction::left &&
              direction_words[static_cast<int>(engine::direction::right)].direction ==
                  engine::direction::right &&
              direction_words[static_cast<int>(engine::direction::up)].direction ==
                  engine::direction::up &&
              direction_words[static_cast<int>(engine::direction::down)].direction ==
                  engine::direction::down);

inline const direction_word& word_of(engine::direction d) {
  return direction_words[static_cast<int>(d)];
}

// The rules' slide-then-merge that plays the direction.
inline const square_move& square_move_of(engine::direction d) {
  return *find_key(square_moves, word_of(d).key);
}

}  // namespace quon

#endif  // QUON_PROGRAMS_COMMON_ENGINE_DIRECTIONS_H
