// A game's record: how it started and every action since, enough to play it again exactly, and
// what the game's statistics need of it without playing it again (the help taken, the best
// score and tile, the day, when it ended). The page keeps its current game and its best
// games this way; the terminal keeps its saved and finished games this way. Decoding treats the
// input as hostile: every length bounded, every number checked, and a record that does not play
// back to the position it names is refused.
#ifndef QUON_GAME_RECORD_H
#define QUON_GAME_RECORD_H

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/actions.h"
#include "game/board.h"
#include "game/position.h"

namespace quon::game {

// Where the spawns' random numbers come from.
enum class spawn_source : std::uint8_t {
  // std::rand as the game seeded it once, with std::srand(seed), when it started.
  continuous,
  // std::rand seeded afresh before each spawn from the seed and the number of spawns so far, so
  // that a game resumes exactly from two numbers (the page's games of an earlier version).
  per_spawn,
};

// The most actions a record holds: far past the longest game a board allows.
inline constexpr std::size_t max_record_actions = 1U << 22;

// What the record says of the game as a whole; a record of the earlier format (version 2) knew
// none of it, and reads with what its last board tells.
struct record_facts {
  int hints = -1;      // hints asked; -1 where the record does not know
  int best_score = 0;  // the game's own best score, undone ones too
  int best_tile = 0;   // the largest tile it held: the game is won when it is the goal or more
  int day = 0;         // the day's game: 10000 * year + 100 * month + day (UTC); 0 none
  std::uint32_t ended_at = 0;  // when it was kept, in seconds since 1970 (UTC); 0 unknown

  friend bool operator==(const record_facts&, const record_facts&) = default;
};

struct record {
  const board* on = nullptr;
  spawn_source source = spawn_source::continuous;
  std::uint32_t seed = 0;
  // A new game starts from its own first spawns, which the record's start must equal; a resumed
  // game starts from the stored position, after spawns_at_start spawns.
  bool new_game = true;
  std::uint32_t spawns_at_start = 0;
  position start;
  std::vector<action> actions;
  // Where the actions lead: the board, score and counts when the record was made.
  position end;
  bool finished = false;  // the game was over at the end
  record_facts facts;

  // The undos among the actions.
  int undos() const;
  // Whether the game reached its board's goal tile.
  bool won() const { return facts.best_tile >= on->goal_tile; }
};

// Ints from 0 to INT_MAX (exact in any JavaScript number), version first; the actions packed
// four to an int of 24 bits, each move taking six bits.
std::vector<int> encode_ints(const record& game);
std::optional<record> decode_ints(std::span<const int> ints);

// One line of printable ASCII without a line feed; a move takes one character.
std::string encode_line(const record& game);
std::optional<record> decode_line(std::string_view line);

// The page's stored game of the oldest format (version 1: seed, spawns, score, counts, the
// cells and up to 100 undo steps), taken as a game resumed at its current position: undo reaches
// back to that point and no further. Refused as any damaged record is.
std::optional<record> decode_version_1(const board& on, std::span<const int> ints);

}  // namespace quon::game

#endif  // QUON_GAME_RECORD_H
