/*
 * Turns finished games into lines of text, reads such a file back as a list ranked by score, and
 * picks one of them to be watched. Writing and reading a line mirror each other through the two
 * leading words, so a change to either side must be made to both. Choosing a game reads the whole
 * file afresh, then plays the record through as a check before it is handed over.
 */
#include "programs/common/finished_games.h"

#include <sys/stat.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "files/file_io.h"
#include "game/replay.h"
#include "programs/common/replay_face.h"

namespace quon::one_player {
namespace {

// The trailing space belongs to the word: once it is removed, the rest of the line is exactly what
// decode_line gets.
constexpr std::string_view player_word = "player ";
constexpr std::string_view computer_word = "computer ";

}  // namespace

std::string finished_game_line(const game::record& game, played_by who) {
  return std::string(who == played_by::computer ? computer_word : player_word) +
         game::encode_line(game) + '\n';
}

bool keep_finished_game(const char* file, const game::session& played, played_by who) {
  std::string line = finished_game_line(played.to_record(), who);
  // The part points into line without copying it, so line must live until append_record returns.
  iovec part{line.data(), line.size()};
  return tile_rules::detail::append_record(file, &part, 1);
}

void keep_game(const char* program, const game::session& played, played_by who) {
  if (!keep_finished_game(finished_games_file, played, who)) {
    std::cerr << program << ": the finished game could not be kept in \"" << finished_games_file
              << "\"\n";
  }
}

// A line is refused for an unknown leading word, a record that does not decode, or one not marked
// finished.
std::optional<finished_game> read_finished_game_line(std::string_view line) {
  finished_game read;
  if (line.starts_with(player_word)) {
    line.remove_prefix(player_word.size());
  } else if (line.starts_with(computer_word)) {
    line.remove_prefix(computer_word.size());
    read.who = played_by::computer;
  } else {
    return std::nullopt;
  }
  std::optional<game::record> record = game::decode_line(line);
  if (!record || !record->finished) {
    return std::nullopt;
  }
  read.record = std::move(*record);
  return read;
}

// A valid game of another board is passed over without counting as skipped; only unreadable lines
// count.
finished_games read_finished_games(const char* file, game::board_kind kind) {
  finished_games read;
  // A folder opens as a stream that simply holds nothing; it is no file of games.
  if (struct stat status{}; stat(file, &status) == 0 && !S_ISREG(status.st_mode)) {
    read.reason = "it is not a regular file";
    return read;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (errno == ENOENT) {
      read.opened = true;
    } else {
      read.reason = std::strerror(errno);
    }
    return read;
  }
  read.opened = true;
  for (std::string line; std::getline(in, line);) {
    std::optional<finished_game> game = read_finished_game_line(line);
    if (!game) {
      ++read.skipped;
    } else if (game->record.kind == kind) {
      // Best first; of equal scores the one kept first stays first.
      auto after = read.best.begin();
      // With 300 and 200 held, a new 200 goes last, while a 250 goes between them.
      while (after != read.best.end() && after->record.end.score >= game->record.end.score) {
        ++after;
      }
      read.best.insert(after, std::move(*game));
    }
  }
  // getline stops alike at the end of the file and on a failed read; bad() tells them apart, so a
  // partial list is not taken for the whole.
  if (in.bad()) {
    read.opened = false;
    read.reason = "a read failed";
  }
  return read;
}

// Returns the reason for refusing, or nothing when chosen is ready to watch. The place counts from
// 1 and must not be less, as place - 1 is the index.
std::optional<std::string> choose_replay(std::size_t place, game::board_kind kind,
                                         finished_game& chosen) {
  const std::string file = '"' + std::string(finished_games_file) + '"';
  const finished_games read = read_finished_games(finished_games_file, kind);
  if (!read.opened) {
    return file + " cannot be read: " + read.reason;
  }
  const std::string damaged = read.skipped > 0
                                  ? " (" + std::to_string(read.skipped) + " damaged line" +
                                        (read.skipped == 1 ? "" : "s") + " skipped)"
                                  : "";
  if (read.best.empty()) {
    return "no finished game of this board is recorded in " + file + " yet" + damaged;
  }
  if (place > read.best.size()) {
    return "only " + std::to_string(read.best.size()) + " finished game" +
           (read.best.size() == 1 ? " is" : "s are") + " recorded in " + file + ", not " +
           std::to_string(place) + damaged;
  }
  chosen = read.best[place - 1];
  // A resumed game's spawns too come from the seed as the run set it before the game.
  std::srand(chosen.record.seed);
  // By now chosen is already overwritten, so it means nothing to the caller when a reason is
  // returned.
  if (!game::replay(chosen.record)) {
    return say::the_nth(place) + " game of " + file + " (score " +
           std::to_string(chosen.record.end.score) +
           ") does not play back to its recorded board and score; it is not shown";
  }
  return std::nullopt;
}

}  // namespace quon::one_player
