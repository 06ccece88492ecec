/*
 * Matches the tiles of a moved board to the cells they came from, one line of the move's direction
 * at a time. Each line's cells are gathered and sorted front first, then the tiles after the move
 * are paired in order with those before it.
 */
#include "game/trace.h"

#include <algorithm>
#include <cstddef>

namespace quon::game::detail {

void trace_move(const geometry& shape, int d, std::span<const int> before,
                std::span<const int> moved, trace& out) {
  const int n = shape.cell_count();
  out.source.fill(-1);
  out.merged.fill(false);
  const direction_info& step = shape.directions[static_cast<std::size_t>(d)];
  const auto at = [&](int k) { return shape.cells[static_cast<std::size_t>(k)]; };
  // Cells on one line of the direction share this number; along orders them, front largest.
  const auto line_of = [&](int k) { return step.dx * at(k).y - step.dy * at(k).x; };
  // For left, (-2, 0), the cell at x 2, y 1 has line number -2 and place -4, behind x 0 with place
  // 0.
  const auto along = [&](int k) { return step.dx * at(k).x + step.dy * at(k).y; };
  bool done[max_cells] = {};
  constexpr int longest_line = 8;  // the 8x8 square's
  for (int start = 0; start < n; ++start) {
    if (done[start]) {
      continue;
    }
    int line[longest_line] = {};
    int length = 0;
    for (int k = start; k < n && length < longest_line; ++k) {
      if (line_of(k) == line_of(start)) {
        line[length++] = k;
        done[k] = true;
      }
    }
    std::sort(line, line + length, [&](int p, int q) { return along(p) > along(q); });
    int from[longest_line];
    int from_count = 0;
    for (int i = 0; i < length; ++i) {
      if (before[static_cast<std::size_t>(line[i])] != 0) {
        from[from_count++] = line[i];
      }
    }
    const auto value_before = [&](int i) { return before[static_cast<std::size_t>(from[i])]; };
    int next = 0;
    for (int i = 0; i < length; ++i) {
      const int k = line[i];
      const int now = moved[static_cast<std::size_t>(k)];
      if (now == 0) {
        continue;
      }
      const auto cell = static_cast<std::size_t>(k);
      // From the front, 2 2 4 becoming 4 4: the first 4 differs from 2 but is twice two equal
      // tiles, so it is a merge and next moves to 2; the second 4 then matches the remaining tile
      // unmerged.
      if (next < from_count && value_before(next) == now) {
        out.source[cell] = static_cast<std::int8_t>(from[next++]);
      } else if (next + 1 < from_count && value_before(next) == value_before(next + 1) &&
                 value_before(next) * 2 == now) {
        // The farther tile is the one that travelled into the nearer one.
        out.source[cell] = static_cast<std::int8_t>(from[next + 1]);
        out.merged[cell] = true;
        next += 2;
      } else {
        // The rest of the line keeps the -1 filled in above.
        break;
      }
    }
  }
}

}  // namespace quon::game::detail
