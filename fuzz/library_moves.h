// The library's four square moves in the reference rules' direction order (left, right, up,
// down), so that a target can play direction k through the library and through the reference.
#ifndef QUON_FUZZ_LIBRARY_MOVES_H
#define QUON_FUZZ_LIBRARY_MOVES_H

#include "rules/tile_rules.h"

namespace quon::fuzz {

struct square_move {
  void (*slide)(int[4][4]);
  void (*merge)(int[4][4], int&);
};

inline constexpr square_move square_moves[4] = {{tile_rules::collapse_l, tile_rules::merge_l},
                                                {tile_rules::collapse_r, tile_rules::merge_r},
                                                {tile_rules::collapse_u, tile_rules::merge_u},
                                                {tile_rules::collapse_d, tile_rules::merge_d}};

}  // namespace quon::fuzz

#endif  // QUON_FUZZ_LIBRARY_MOVES_H
