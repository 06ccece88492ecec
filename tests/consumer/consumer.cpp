// An outside program built against the installed tile_rules: it includes the public header by the
// path users write and plays a few moves, so a broken install (missing header, library or package
// file, a header that needs one of our internal headers) fails to build or to answer right.
#include <cstdio>

#include "rules/tile_rules.h"

namespace {

bool same(tile_rules::board a, tile_rules::board b) { return !tile_rules::check_array(a, b); }

}  // namespace

int main() {
  tile_rules::board b = {{2, 2, 4, 0}, {0, 0, 0, 0}, {4, 0, 4, 4}, {0, 2, 0, 2}};
  int score = 0;

  tile_rules::collapse_l(b);
  tile_rules::merge_l(b, score);
  tile_rules::board after_left = {{4, 4, 0, 0}, {0, 0, 0, 0}, {8, 4, 0, 0}, {4, 0, 0, 0}};
  if (!same(b, after_left) || score != 16) {
    std::puts("left move gave the wrong board or score");
    return 1;
  }

  tile_rules::collapse_d(b);
  tile_rules::merge_d(b, score);
  tile_rules::board after_down = {{0, 0, 0, 0}, {4, 0, 0, 0}, {8, 0, 0, 0}, {4, 8, 0, 0}};
  if (!same(b, after_down) || score != 24) {
    std::puts("down move gave the wrong board or score");
    return 1;
  }

  int free_count = 0;
  tile_rules::filled_mask mask = {};
  tile_rules::free_cell_list free_cells = {};
  tile_rules::reset(&free_count, mask, b, free_cells);
  tile_rules::generate_tile(free_count, mask, b, free_cells);
  int tiles = 0;
  for (const auto& row : b) {
    for (const int cell : row) {
      tiles += cell != 0 ? 1 : 0;
    }
  }
  if (free_count != 12 || tiles != 5) {
    std::puts("reset or generate_tile gave the wrong free cells");
    return 1;
  }
  std::puts("tile_rules consumer: ok");
  return 0;
}
