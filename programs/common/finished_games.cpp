/*
 * Writes an ended session as one text line and reads such lines back into a ranked list and two
 * sets of figures. The two directions meet in the leading word: finished_game_line puts it before
 * the encoded record, and read_finished_game_line strips it before decoding, so they must change
 * together. Reading is one pass whose callbacks fill a single result, sorting each line into
 * skipped, another board's, or counted and offered for the ranking.
 */
#include "programs/common/finished_games.h"

#include <sys/uio.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <iostream>

#include "files/file_io.h"
#include "files/lines.h"

namespace quon::one_player {
namespace {

constexpr std::string_view player_word = "player ";
constexpr std::string_view computer_word = "computer ";

// A record's line is at most its head and three codes an action.
constexpr std::size_t longest_line = 1024 + 3 * game::max_record_actions;

bool better(const finished_game& a, const finished_game& b) {
  return a.record.end.score > b.record.end.score;
}

}  // namespace

std::string finished_game_line(const game::record& game, played_by who) {
  return std::string(who == played_by::computer ? computer_word : player_word) +
         game::encode_line(game) + '\n';
}

bool keep_finished_game(const char* file, const game::session& played, played_by who) {
  game::record made = played.to_record();
  made.facts.ended_at = static_cast<std::uint32_t>(std::time(nullptr));
  std::string line = finished_game_line(made, who);
  // The part only points into line, which must therefore outlive the append; the line end is
  // already in it, so text and end go in one call.
  iovec part{line.data(), line.size()};
  return files::append_record(file, &part, 1);
}

void keep_game(const char* program, const game::session& played, played_by who) {
  if (!keep_finished_game(finished_games_file, played, who)) {
    std::cerr << program << ": the finished game could not be kept in \"" << finished_games_file
              << "\"\n";
  }
}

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

finished_games read_finished_games(const char* file, const game::board& on, std::size_t keep) {
  finished_games read;
  files::best_kept<finished_game, decltype(&better)> best(keep, better);
  const int error =
      files::read_lines(file, longest_line,
                        {[&](std::string_view line) {
                           std::optional<finished_game> game = read_finished_game_line(line);
                           if (!game) {
                             ++read.skipped;
                             return;
                           }
                           // Boards are compared by address, so on must be the very object that
                           // decoding yields. Another board's game is passed over without counting
                           // as skipped.
                           if (game->record.on != &on) {
                             return;
                           }
                           (game->who == played_by::computer ? read.computer : read.player)
                               .add(game::summary_of(game->record));
                           // This hands the record away, so the summary above has to be taken
                           // first.
                           best.offer(std::move(*game));
                         },
                         [&] { ++read.skipped; }});
  // A missing file falls through to opened with nothing in it. After any other error the figures
  // may hold the lines read so far, while best stays empty.
  if (error != 0 && error != ENOENT) {
    read.reason = error == EISDIR ? "it is not a regular file" : std::strerror(error);
    return read;
  }
  read.opened = true;
  read.best = std::move(best).best();
  return read;
}

}  // namespace quon::one_player
