/*
 * Keeps one saved game per board: a record line that can be replayed and, on boards that have one,
 * the library's own file. Where a board has both, the library file decides whether there is a game
 * and what its tiles and score are. The record is used only if its replay ends on the same tiles
 * and score; otherwise the position alone is resumed. Writing ends by reading back what was
 * stored.
 */
#include "game/saved_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "files/file_io.h"
#include "files/lines.h"
#include "game/record.h"
#include "game/replay.h"

namespace quon::game {
namespace {

// The library's readers report nothing: a value they could not read is simply not stored. So
// every cell and the score start as this, which no complete file leaves behind.
constexpr int unread = -1;

// A record's line is at most its head and three codes an action.
constexpr std::size_t longest_whole_game = 1024 + 3 * max_record_actions;

// Here nothing covers a missing, a blanked and an empty file alike.
enum class library_reading { nothing, damaged, game };

library_reading read_library_file(const board& on, position& stored) {
  // The reader fills in only tiles and score, so the power-up counts stay those of a new game,
  // also when the position is later resumed alone.
  stored = empty_position(on);
  if (access(on.saved_file->name, F_OK) != 0) {
    return library_reading::nothing;
  }
  const std::span<int> tiles = stored.tiles();
  std::fill(tiles.begin(), tiles.end(), unread);
  stored.score = unread;
  on.saved_file->read(tiles, stored.score);
  if (acceptable(stored)) {
    return library_reading::game;
  }
  // The library's blanked form, or an empty file: as far as it was read, nothing but zeros (and
  // where nothing could be read, nothing there).
  const bool no_tile = std::all_of(tiles.begin(), tiles.end(),
                                   [](int value) { return value == 0 || value == unread; });
  struct stat status {};
  const bool empty = stat(on.saved_file->name, &status) == 0 && status.st_size == 0;
  // An empty file leaves every tile and the score at -1 and counts as no game. A file with bytes
  // in it but no readable first tile ends the same way, yet is damaged, because neither
  // read_something nor empty holds.
  const bool read_something = tiles.front() != unread;
  return no_tile && stored.score <= 0 && (read_something || empty) ? library_reading::nothing
                                                                   : library_reading::damaged;
}

// Missing and damaged are kept apart because the player is told which one cost the history.
enum class whole_reading { missing, damaged, game };

whole_reading read_whole_game(const board& on, std::optional<session>& game) {
  std::optional<record> read;
  int lines = 0;
  // Both callbacks count a line, but only the first decodes one. A file with a second line of
  // either kind thus ends with lines at 2 and is refused, whatever read holds by then.
  const int error = files::read_lines(whole_game_file(on).c_str(), longest_whole_game,
                                      {[&](std::string_view line) {
                                         ++lines;
                                         read = decode_line(line);
                                       },
                                       [&] { ++lines; }});
  if (error == ENOENT) {
    return whole_reading::missing;
  }
  // A valid record of another board, say a file copied under this name, is refused too.
  if (error != 0 || lines != 1 || !read || read->on != &on) {
    return whole_reading::damaged;
  }
  game = replay(*read);
  return game ? whole_reading::game : whole_reading::damaged;
}

// Power-up counts are left out, as the library file has none to compare.
bool same_board_and_score(const session& game, const position& stored) {
  return std::ranges::equal(game.cells(), stored.tiles()) && game.score() == stored.score;
}

std::string resumed_alone(std::string_view why) {
  return "Only the board and score were resumed: " + std::string(why) + '.';
}

}  // namespace

// The quadrant board gives SAVED_GAME_quadrant.txt; having no library file, it gets the same name
// from saved_game_file.
std::string whole_game_file(const board& on) {
  return "SAVED_GAME_" + std::string(on.name) + ".txt";
}

std::string saved_game_file(const board& on) {
  return on.saved_file != nullptr ? std::string(on.saved_file->name) : whole_game_file(on);
}

saved_game read_saved_game(const board& on, std::uint32_t seed) {
  saved_game found;
  std::optional<session> whole;
  const whole_reading whole_read = read_whole_game(on, whole);
  if (on.saved_file == nullptr) {
    found.what = whole_read == whole_reading::missing   ? saved_game::found::nothing
                 : whole_read == whole_reading::damaged ? saved_game::found::damaged
                                                        : saved_game::found::game;
    found.game = std::move(whole);
    return found;
  }
  position stored;
  switch (read_library_file(on, stored)) {
    case library_reading::nothing:
      // A readable record is ignored here: without a game in the library file there is none to
      // resume.
      return found;
    case library_reading::damaged:
      found.what = saved_game::found::damaged;
      return found;
    case library_reading::game:
      break;
  }
  found.what = saved_game::found::game;
  if (whole_read == whole_reading::game && whole.has_value() &&
      same_board_and_score(*whole, stored)) {
    found.game = std::move(whole);
    return found;
  }
  // The caller's seed matters only on this path; a replayed game keeps its record's seed.
  found.game.emplace(on, spawn_source::continuous, seed);
  found.game->resume(stored);
  const std::string whole_name = whole_game_file(on);
  // If the record was read as a game, reaching this point means its tiles or score differ from the
  // library file's, hence the last reason.
  found.lost = resumed_alone(whole_read == whole_reading::missing ? whole_name + " is missing"
                             : whole_read == whole_reading::damaged
                                 ? whole_name + " is damaged"
                                 : std::string(on.saved_file->name) + " was changed since");
  return found;
}

bool write_saved_game(const session& game) {
  const board& on = game.on();
  if (on.saved_file != nullptr) {
    on.saved_file->write(game.cells(), game.score());
  }
  const record made = game.to_record();
  const std::string whole_name = whole_game_file(on);
  // No result is looked at here; the reading back below decides what is returned.
  files::replace_file(whole_name.c_str(), encode_line(made) + '\n');
  position stored;
  if (on.saved_file != nullptr && (read_library_file(on, stored) != library_reading::game ||
                                   !same_board_and_score(game, stored))) {
    return false;
  }
  std::optional<record> read;
  const int error = files::read_lines(
      whole_name.c_str(), longest_whole_game,
      {[&](std::string_view line) { read = decode_line(line); }, [&] { read.reset(); }});
  // The line is decoded but not replayed: comparing its end, actions, facts and seed with the
  // record just made is enough to show it was stored.
  return error == 0 && read && read->end == made.end && read->actions == made.actions &&
         read->facts == made.facts && read->seed == made.seed;
}

void blank_saved_game(const board& on) {
  // The library's blanking writes its file whether or not there was one.
  if (on.saved_file != nullptr && access(on.saved_file->name, F_OK) == 0) {
    on.saved_file->blank();
  }
  // When there is no such file unlink fails, and that is ignored.
  unlink(whole_game_file(on).c_str());
}

}  // namespace quon::game
