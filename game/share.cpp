/*
 * Turns a record into a short text for pasting. share_text() takes the figures from the game's
 * summary and words the help through help_words(), then appends the rows that picture() draws from
 * the end position. The picture's height decides whether the heading takes one line or two, which
 * keeps the whole within six lines.
 */
#include "game/share.h"

#include <algorithm>
#include <vector>

#include "game/daily.h"
#include "game/statistics.h"

namespace quon::game {
namespace {

// A tile in at most four characters: "2", "512", "1k", "16k", "1M"; "." for an empty cell.
std::string short_tile(int value) {
  if (value == 0) {
    return ".";
  }
  // The larger unit is tried first, and the shift drops any remainder: 524288 becomes "512k",
  // 1048576 becomes "1M".
  if (value >= 1 << 20) {
    return std::to_string(value >> 20) + "M";
  }
  if (value >= 1 << 10) {
    return std::to_string(value >> 10) + "k";
  }
  return std::to_string(value);
}

std::string counted(int count, const char* one) {
  return std::to_string(count) + ' ' + one + (count == 1 ? "" : "s");
}

// The picture's rows: each cell in four columns, right-aligned; a row stands in by two columns
// for each half cell its geometry shifts it.
std::vector<std::string> picture(const board& on, const position& end) {
  const geometry& shape = on.shape;
  std::vector<std::vector<int>> rows;
  std::vector<int> shifts;
  std::size_t first = 0;
  // The cells lie flat, row after row, so first runs along as the offset of the current row; rows
  // may differ in length.
  for (int r = 0; r < shape.row_count(); ++r) {
    const auto length = static_cast<std::size_t>(shape.row_lengths[static_cast<std::size_t>(r)]);
    rows.emplace_back(end.tiles().begin() + static_cast<std::ptrdiff_t>(first),
                      end.tiles().begin() + static_cast<std::ptrdiff_t>(first + length));
    shifts.push_back(shape.row_shifts[static_cast<std::size_t>(r)]);
    first += length;
  }
  // Five rows are still drawn in full; six shrink to three, and seven or eight to four.
  if (rows.size() > 5) {
    // The largest tile of each 2x2 block (the last row or column alone where they are odd).
    std::vector<std::vector<int>> blocks;
    for (std::size_t r = 0; r < rows.size(); r += 2) {
      std::vector<int> line;
      for (std::size_t c = 0; c < rows[r].size(); c += 2) {
        int largest = 0;
        for (std::size_t dr = 0; dr < 2 && r + dr < rows.size(); ++dr) {
          for (std::size_t dc = 0; dc < 2 && c + dc < rows[r + dr].size(); ++dc) {
            largest = std::max(largest, rows[r + dr][c + dc]);
          }
        }
        line.push_back(largest);
      }
      blocks.push_back(std::move(line));
    }
    rows = std::move(blocks);
    // The block rows are fewer than the board's, so the shifts are made anew, one zero for each.
    shifts.assign(rows.size(), 0);
  }
  std::vector<std::string> lines;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string line(static_cast<std::size_t>(2 * shifts[r]), ' ');
    for (const int value : rows[r]) {
      const std::string tile = short_tile(value);
      // The size is compared before subtracting because it is unsigned: a longer tile would
      // otherwise wrap to a huge padding.
      line += std::string(tile.size() < 4 ? 4 - tile.size() : 0, ' ') + tile;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

std::string help_words(int undos, int hints) {
  // A negative count marks hints that were not recorded; the undos are then left out as well,
  // since they alone would understate the help.
  if (hints < 0) {
    return "help unknown";
  }
  if (undos == 0 && hints == 0) {
    return "no help";
  }
  std::string words;
  if (undos > 0) {
    words = counted(undos, "undo");
  }
  if (hints > 0) {
    words += (words.empty() ? "" : ", ") + counted(hints, "hint");
  }
  return words;
}

std::string share_text(const record& game) {
  const game_summary played = summary_of(game);
  const std::string which = played.day != 0 ? "daily game of " + day_text(played.day)
                                            : "seed " + std::to_string(played.seed);
  const std::string head = "Quon " + std::string(game.on->name) + ", " + which;
  const std::string result =
      std::to_string(played.score) + " points, best tile " + std::to_string(played.best_tile) +
      ", " + counted(played.moves, "move") + ", " + help_words(played.undos, played.hints);
  const std::vector<std::string> lines = picture(*game.on, game.end);
  // Up to four picture rows leave room for two heading lines (2 + 4 = 6); with five, head and
  // result share one line (1 + 5 = 6).
  std::string text = lines.size() <= 4 ? head + '\n' + result + '\n' : head + ": " + result + '\n';
  for (const std::string& line : lines) {
    text += line + '\n';
  }
  return text;
}

}  // namespace quon::game
