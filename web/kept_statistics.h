// What the page keeps of a board's statistics in its storage: the game core's figures of the
// finished games as ints (from -2^31 to 2^31 - 1, exact in any JavaScript number), so that the
// page counts one more game through the core without keeping every game it has finished. The
// ints are read as hostile: every count bounded, every length exact.
#ifndef QUON_WEB_KEPT_STATISTICS_H
#define QUON_WEB_KEPT_STATISTICS_H

#include <optional>
#include <span>
#include <vector>

#include "game/statistics.h"

namespace quon::web {

// A summary in ints: score, best reached, best tile, won, moves, undos, hints, day, seed and
// ended at (these two as the bits of a 32-bit word).
inline constexpr std::size_t summary_ints = 10;
std::vector<int> summary_to_ints(const game::game_summary& game);
std::optional<game::game_summary> summary_of_ints(std::span<const int> ints);

// Version 1: the counts, the total score and the moves in 30-bit halves, the runs, the days
// played, then the best games and the best games without help as summaries. No ints at all are
// the figures of no game.
std::vector<int> statistics_to_ints(const game::statistics& figures);
std::optional<game::statistics> statistics_of_ints(std::span<const int> ints);

}  // namespace quon::web

#endif  // QUON_WEB_KEPT_STATISTICS_H
